#pragma once

// The two views of a UTF-16 text that typed offsets count in, as collections addressed by
// those offsets (see IndexOffsetCollection.h for the safe and unguarded operations).
//
// Guarantees:
// - UTF16View: elements are code units; positions are code-unit positions 0...count(); its
//   offsets (UTF16Offset) equal its positions.
// - CharacterView: elements are characters (extended grapheme clusters, Unicode Standard
//   Annex #29); positions are the code-unit positions of character boundaries; its offsets
//   (CharacterOffset) count characters, and converting one walks the text (linear).
// - A view does not own its text: the text must outlive the view and stay unchanged. A view
//   of a slice counts its positions and offsets from the slice's first element, and
//   segments its characters as if the slice were the whole text.
// - Views are plain values; any thread may use them.
//
//   CharacterView chars(u"e\u0301x");
//   endOffset(chars);                               // 2
//   *safeIndex(chars, CharacterOffset(1)).value();  // position 2

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetCollection.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

class UTF16View {
 public:
  using Offset = UTF16Offset;
  using Index = std::size_t;
  using Element = char16_t;

  UTF16View() = default;
  explicit UTF16View(std::u16string_view text) : text_(text) {}

  [[nodiscard]] std::u16string_view text() const { return text_; }

  [[nodiscard]] Index startIndex() const { return 0; }
  [[nodiscard]] Index endIndex() const { return text_.size(); }
  [[nodiscard]] Index indexAfter(Index i) const { return i + 1; }
  [[nodiscard]] Index indexBefore(Index i) const { return i - 1; }
  [[nodiscard]] std::int64_t distance(Index i, Index j) const {
    return static_cast<std::int64_t>(j) - static_cast<std::int64_t>(i);
  }
  [[nodiscard]] Index index(Index i, std::int64_t n) const { return static_cast<Index>(static_cast<std::int64_t>(i) + n); }
  [[nodiscard]] std::int64_t count() const { return static_cast<std::int64_t>(text_.size()); }
  [[nodiscard]] Element element(Index i) const { return text_[i]; }
  [[nodiscard]] UTF16View slice(Index from, Index to) const { return UTF16View(text_.substr(from, to - from)); }
  [[nodiscard]] static const char* typeName() { return "String.UTF16View"; }

  // Unguarded: 0 <= offset < count.
  [[nodiscard]] Element operator[](Offset offset) const { return text_[static_cast<Index>(offset.rawValue())]; }
  // Unguarded: 0 <= lower <= upper <= count.
  [[nodiscard]] UTF16View operator[](const Range<Offset>& range) const {
    return slice(static_cast<Index>(range.lowerBound.rawValue()), static_cast<Index>(range.upperBound.rawValue()));
  }

  friend bool operator==(const UTF16View& a, const UTF16View& b) { return a.text_ == b.text_; }

 private:
  std::u16string_view text_;
};

class CharacterView {
 public:
  using Offset = CharacterOffset;
  using Index = std::size_t;
  using Element = Character;

  CharacterView() = default;
  explicit CharacterView(std::u16string_view text) : text_(text) {}

  [[nodiscard]] std::u16string_view text() const { return text_; }

  [[nodiscard]] Index startIndex() const { return 0; }
  [[nodiscard]] Index endIndex() const { return text_.size(); }
  // The next and previous character boundaries; i must be a boundary.
  [[nodiscard]] Index indexAfter(Index i) const;
  [[nodiscard]] Index indexBefore(Index i) const;
  // Characters from boundary i to boundary j, negative when j is before i.
  [[nodiscard]] std::int64_t distance(Index i, Index j) const;
  // Boundary i moved by n characters; stops at the start or the end.
  [[nodiscard]] Index index(Index i, std::int64_t n) const;
  [[nodiscard]] std::int64_t count() const;
  // The character that starts at boundary i.
  [[nodiscard]] Element element(Index i) const;
  [[nodiscard]] CharacterView slice(Index from, Index to) const { return CharacterView(text_.substr(from, to - from)); }
  [[nodiscard]] static const char* typeName() { return "String"; }

  // Unguarded: 0 <= offset < count.
  [[nodiscard]] Element operator[](Offset offset) const { return element(index(0, offset.rawValue())); }
  // Unguarded: 0 <= lower <= upper <= count.
  [[nodiscard]] CharacterView operator[](const Range<Offset>& range) const;

  friend bool operator==(const CharacterView& a, const CharacterView& b) { return a.text_ == b.text_; }

 private:
  std::u16string_view text_;
};

// Replaces the code units or characters at `range` by `replacement`; unguarded
// (0 <= lower <= upper <= count).
void replaceSubrange(std::u16string& text, const Range<UTF16Offset>& range, std::u16string_view replacement);
void replaceSubrange(std::u16string& text, const Range<CharacterOffset>& range, std::u16string_view replacement);

}  // namespace lx::foundation

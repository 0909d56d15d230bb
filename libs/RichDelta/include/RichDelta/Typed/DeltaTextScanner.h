#pragma once

// GenericDeltaText::Scanner: reads the chunks of a delta text from the front, whole or cut to
// a number of UTF-16 code units, and counts the units passed.
//
// Guarantees:
// - A text chunk is cut only between two whole characters; an embedded object (one unit) is
//   never cut. A refused cut returns SplitByUTF16CodeUnits::SplitError and leaves the current
//   chunk whole and the position unchanged; nothing is thrown.
// - The scanner moves only forward. It is a value: a copy reads on independently (copying is
//   cheap; the text's chunk list is shared).
//
//   DeltaText::Scanner scanner(text);       // chunks "hello" (bold), "world"
//   std::vector<DeltaText::Chunk> read;
//   scanner.readAll(IndexOffset(7), read);  // "hello" (bold), "wo"; position 7
//   scanner.skipUpToLineFeed();             // stops before the next "\n", or at the end

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "RichDelta/Typed/DeltaText.h"
#include "RichDelta/Utility/ChunkSplittingStrategy.h"

namespace lx::delta {

namespace detail {

// Cuts the chunks of a delta text: a text chunk as SplitByUTF16CodeUnits cuts its text, both
// parts keeping the chunk's attributes; an embedded object never.
template <class Traits>
struct SplitChunkByUTF16CodeUnits {
  using Chunk = typename GenericDeltaText<Traits>::Chunk;
  using Size = IndexOffset;
  using SplitError = SplitByUTF16CodeUnits::SplitError;
  using Memo = SplitByUTF16CodeUnits::Memo;

  // UTF-16 code units of a text, 1 for an embedded object.
  [[nodiscard]] Size size(const Chunk& chunk) const { return chunk.content.length(); }

  [[nodiscard]] foundation::Result<std::pair<Chunk, Chunk>> split(const Chunk& chunk, Size prefixSize) const {
    Memo memo;
    return split(chunk, prefixSize, memo);
  }
  [[nodiscard]] foundation::Result<std::pair<Chunk, Chunk>> split(const Chunk& chunk, Size prefixSize,
                                                                  Memo& memo) const {
    const auto* text = chunk.content.textValue();
    if (!text) return SplitError(SplitError::impossible);
    auto parts = stringSplitStrategy.split(*text, prefixSize, memo);
    if (parts.isFailure()) return *parts.error();
    auto& [prefix, suffix] = parts.get();
    using Content = typename GenericDeltaText<Traits>::Content;
    return std::pair(Chunk(Content::text(std::move(prefix)), chunk.attributes),
                     Chunk(Content::text(std::move(suffix)), chunk.attributes));
  }

  SplitByUTF16CodeUnits stringSplitStrategy;
};

// A chunk list shared by a text and its scanners: copying it copies a pointer.
template <class Chunk>
class SharedChunkList {
 public:
  SharedChunkList() : chunks_(std::make_shared<const std::vector<Chunk>>()) {}
  explicit SharedChunkList(std::shared_ptr<const std::vector<Chunk>> chunks) : chunks_(std::move(chunks)) {}

  [[nodiscard]] auto begin() const { return chunks_->begin(); }
  [[nodiscard]] auto end() const { return chunks_->end(); }

 private:
  std::shared_ptr<const std::vector<Chunk>> chunks_;
};

}  // namespace detail

template <class Traits>
class GenericDeltaText<Traits>::Scanner {
 public:
  using SplitError = SplitByUTF16CodeUnits::SplitError;

  // Before the first chunk of the text, position 0.
  explicit Scanner(const GenericDeltaText& text)
      : chunksScanner_(detail::SplitChunkByUTF16CodeUnits<Traits>(),
                       detail::SharedChunkList<Chunk>(text.sharedChunks())) {}

  // Units read or skipped so far.
  [[nodiscard]] IndexOffset position() const { return chunksScanner_.position(); }
  [[nodiscard]] bool isAtEnd() const { return chunksScanner_.isAtEnd(); }
  // The current chunk (possibly the tail of a cut one), or null at the end; valid until the
  // next read.
  [[nodiscard]] const Chunk* peek() const { return chunksScanner_.peek(); }
  [[nodiscard]] std::optional<IndexOffset> peekSize() const { return chunksScanner_.peekSize(); }

  // The current chunk whole, or none at the end.
  std::optional<Chunk> readOne() { return chunksScanner_.readOne(); }
  // At most maxSize units (> 0): the current chunk whole when not larger, else its first
  // maxSize units with the rest staying current. Success with none at the end.
  foundation::Result<std::optional<Chunk>> readOne(IndexOffset maxSize) { return chunksScanner_.readOne(maxSize); }

  // Reads `size` units into `into`. Stops early, with success, at the end of the text; on a
  // refused cut returns the error with the chunks read before it already appended. A size of
  // 0 or less reads nothing.
  foundation::Result<void> readAll(IndexOffset size, std::vector<Chunk>& into) {
    // Saturates: "no limit" (IndexOffset::max()) reads to the end.
    std::int64_t targetRaw = 0;
    if (__builtin_add_overflow(position().rawValue(), size.rawValue(), &targetRaw)) {
      targetRaw = size.rawValue() > 0 ? IndexOffset::max().rawValue() : IndexOffset::min().rawValue();
    }
    const IndexOffset target(targetRaw);
    while (position() < target) {
      auto read = readOne(target - position());
      if (read.isFailure()) return *read.error();
      auto& chunk = read.get();
      if (!chunk) break;
      into.push_back(std::move(*chunk));
    }
    return foundation::Result<void>::success();
  }
  // Appends every remaining chunk, whole, and reaches the end.
  void readAll(std::vector<Chunk>& into) {
    while (auto chunk = readOne()) into.push_back(std::move(*chunk));
  }

  // skipUpTo(u'\n').
  foundation::Result<void> skipUpToLineFeed() { return skipUpTo(u'\n'); }
  // Moves to just before the next occurrence of the code unit (never past it), dropping the
  // chunks passed; at the end when there is none. Fails only when the cut before it is
  // refused; chunks dropped before stay dropped.
  foundation::Result<void> skipUpTo(char16_t codeUnit) {
    while (const Chunk* current = peek()) {
      const auto* text = current->content.textValue();
      const std::size_t found = text ? text->find(codeUnit) : std::u16string::npos;
      if (found == std::u16string::npos) {
        chunksScanner_.skipOne();
        continue;
      }
      if (found == 0) break;
      auto read = readOne(IndexOffset(static_cast<std::int64_t>(found)));
      if (read.isFailure()) return *read.error();
      break;
    }
    return foundation::Result<void>::success();
  }

 private:
  ChunksScanner<detail::SplitChunkByUTF16CodeUnits<Traits>, detail::SharedChunkList<Chunk>> chunksScanner_;
};

}  // namespace lx::delta

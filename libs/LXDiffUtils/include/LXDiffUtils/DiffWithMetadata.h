#pragma once

// DiffWithMetadata: a piece with where it lies in the old and in the new text, and
// DiffWithMetadataSequence, which adds those ranges to each piece of a diff in order.
//
// Guarantees:
// - Ranges count UTF-16 code units. A delete has an empty range in the new text, an insert an
//   empty range in the old text, an equal piece a range of its length in both; a piece of any
//   other operation gets empty ranges at the current positions.
// - The pieces are shared, not copied: DiffWithMetadata::diff is the piece of the diff.
// - The sequence keeps its own copy of the list (or view) it was made from; a view must not
//   outlive what it views. Sequences and iterators are plain values used on one thread.
//
//   for (const DiffWithMetadata& piece : withMetadata(diffs)) ...
//   // equal "ab", delete "c", insert "d"  ->  old 0..<2 new 0..<2, old 2..<3 new 2..<2,
//   //                                          old 3..<3 new 2..<3

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "LXDiffUtils/DiffEngine.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::diff {

using TextOffset = foundation::UTF16Offset;
using TextRange = foundation::Range<foundation::UTF16Offset>;

struct DiffWithMetadata {
  DiffPiecePtr diff;
  TextRange rangeInOldText;
  TextRange rangeInNewText;

  // The UTF-16 length of the piece's text.
  [[nodiscard]] TextOffset editLength() const;

  friend bool operator==(const DiffWithMetadata&, const DiffWithMetadata&) = default;
};

// A range whose elements are pieces.
template <class R>
concept PieceRange = std::ranges::input_range<R> && std::convertible_to<std::ranges::range_reference_t<R>, DiffPiecePtr>;

// The next piece of a type-erased walk over pieces, or none at the end.
using AnyPieceIterator = std::function<std::optional<DiffPiecePtr>()>;

class DiffWithMetadataSequence {
 public:
  class Iterator {
   public:
    // Walks `base` from positions 0.
    explicit Iterator(AnyPieceIterator base) : base(std::move(base)) {}
    // Walks first..last (which must stay valid) from positions 0.
    template <std::input_iterator It, std::sentinel_for<It> S>
    Iterator(It first, S last)
        : base([first = std::move(first), last = std::move(last)]() mutable -> std::optional<DiffPiecePtr> {
            if (first == last) return std::nullopt;
            DiffPiecePtr piece = *first;
            ++first;
            return piece;
          }) {}

    // The next piece with its ranges; the positions move to the ends of those ranges.
    std::optional<DiffWithMetadata> next();

    AnyPieceIterator base;
    TextOffset positionInOldText;
    TextOffset positionInNewText;
  };

  // Range-for over the sequence: an input iterator on top of Iterator.
  class iterator {
   public:
    using value_type = DiffWithMetadata;
    using difference_type = std::ptrdiff_t;
    using reference = const DiffWithMetadata&;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    explicit iterator(Iterator base) : base_(std::make_shared<Iterator>(std::move(base))) { ++*this; }
    reference operator*() const { return *current_; }
    const DiffWithMetadata* operator->() const { return &*current_; }
    iterator& operator++() {
      current_ = base_->next();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.current_; }

   private:
    std::shared_ptr<Iterator> base_;
    std::optional<DiffWithMetadata> current_;
  };

  // The pieces of `pieces`, kept by the sequence (moved in, or copied from an lvalue).
  template <PieceRange R>
    requires(!std::same_as<std::remove_cvref_t<R>, DiffWithMetadataSequence>)
  explicit DiffWithMetadataSequence(R&& pieces) {
    auto kept = std::make_shared<std::remove_cvref_t<R>>(std::forward<R>(pieces));
    base_ = [kept]() -> AnyPieceIterator {
      return [kept, it = std::ranges::begin(*kept), done = false]() mutable -> std::optional<DiffPiecePtr> {
        if (done || it == std::ranges::end(*kept)) {
          done = true;
          return std::nullopt;
        }
        DiffPiecePtr piece = *it;
        ++it;
        return piece;
      };
    };
  }

  // A walk from the first piece, positions 0.
  [[nodiscard]] Iterator makeIterator() const { return Iterator(base_()); }

  [[nodiscard]] iterator begin() const { return iterator(makeIterator()); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

 private:
  std::function<AnyPieceIterator()> base_;
};

// DiffWithMetadataSequence(pieces).
template <PieceRange R>
[[nodiscard]] DiffWithMetadataSequence withMetadata(R&& pieces) {
  return DiffWithMetadataSequence(std::forward<R>(pieces));
}

}  // namespace lx::diff

#pragma once

// GroupedDiffSequence: a collection of pieces cut into runs of one change each. Consecutive
// pieces with the same non-zero group number form one run; every piece of group 0 is a run of
// its own.
//
// Guarantees:
// - Runs are sub-ranges of the collection (no copy), in order, never empty; together they
//   cover the collection exactly once. An empty collection gives no run.
// - `Base` is a borrowed view (std::span, as grouped() makes, or std::ranges::subrange): runs
//   point into the list it views, which must outlive them and not be resized meanwhile.
// - Plain values used on one thread.
//
//   groups 0, 1, 1, 0, 2, 2, 0  ->  [0], [1, 1], [0], [2, 2], [0]
//   for (auto run : grouped(diffs)) ...

#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <utility>

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff {

// A borrowed view of a collection whose elements are pieces.
template <class C>
concept PieceCollection = std::ranges::forward_range<const C> && std::ranges::common_range<const C> &&
                          std::ranges::borrowed_range<const C> &&
                          std::convertible_to<std::ranges::range_reference_t<const C>, const DiffPiecePtr&>;

template <PieceCollection Base>
class GroupedDiffSequence {
 public:
  using Index = std::ranges::iterator_t<const Base>;
  // A run: a stretch of the collection.
  using SubSequence = std::ranges::subrange<Index>;

  class Iterator {
   public:
    explicit Iterator(const Base& base)
        : base(base), endIndex(std::ranges::end(this->base)), nextIndex(std::ranges::begin(this->base)) {}

    // The next run, or none at the end.
    std::optional<SubSequence> next() {
      const Index start = nextIndex;
      while (nextIndex != endIndex) {
        const DiffPiecePtr& piece = *nextIndex;
        const std::int64_t groupID = piece ? piece->groupID : 0;
        if (groupID != currentGroupID) {
          currentGroupID = groupID;
          if (start != nextIndex) return SubSequence(start, nextIndex);
        }
        ++nextIndex;
        if (nextIndex == endIndex) return SubSequence(start, endIndex);
        if (groupID == 0) {
          currentGroupID = 0;
          return SubSequence(start, nextIndex);
        }
      }
      return std::nullopt;
    }

    const Base base;
    const Index endIndex;
    Index nextIndex;
    std::int64_t currentGroupID = 0;
  };

  // Range-for over the runs.
  class iterator {
   public:
    using value_type = SubSequence;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    explicit iterator(const Base& base) : runs_(std::make_shared<Iterator>(base)) { ++*this; }
    const SubSequence& operator*() const { return *current_; }
    iterator& operator++() {
      current_ = runs_->next();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.current_; }

   private:
    std::shared_ptr<Iterator> runs_;
    std::optional<SubSequence> current_;
  };

  explicit GroupedDiffSequence(Base base) : base(std::move(base)) {}

  // A walk over the whole collection.
  [[nodiscard]] Iterator makeIterator() const { return Iterator(base); }

  [[nodiscard]] iterator begin() const { return iterator(base); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

  const Base base;
};

// The runs of a list of pieces, viewed in place: the list must outlive the sequence.
[[nodiscard]] inline GroupedDiffSequence<std::span<const DiffPiecePtr>> grouped(const DiffList& pieces) {
  return GroupedDiffSequence<std::span<const DiffPiecePtr>>(std::span<const DiffPiecePtr>(pieces));
}
// The runs of any collection of pieces, held as given.
template <PieceCollection Base>
[[nodiscard]] GroupedDiffSequence<Base> grouped(Base base) {
  return GroupedDiffSequence<Base>(std::move(base));
}

}  // namespace lx::diff

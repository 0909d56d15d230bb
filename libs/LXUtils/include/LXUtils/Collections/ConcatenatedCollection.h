#pragma once

// A collection of collections seen as one flat collection with integer positions.
//
// Guarantees:
// - A value: copying one copies the joined collections.
// - Reading at a position takes constant time: a table holds the (outer, inner) offsets of
//   every inner element, rebuilt in full whenever the joined collections change.
// - Positions run from startIndex() (0) to endIndex() (the number of inner elements); reading
//   at a position outside them is a programming error that stops the process.
//
//   ConcatenatedCollection<std::vector<std::vector<int>>> joined({{1, 2}, {}, {3}});
//   joined.endIndex();   // 3
//   joined[2];           // 3

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::utils {

template <class Outer>
  requires std::ranges::random_access_range<const Outer> &&
           std::ranges::random_access_range<const std::ranges::range_value_t<Outer>>
class ConcatenatedCollection {
  using Inner = std::ranges::range_value_t<Outer>;

 public:
  using Element = std::ranges::range_value_t<const Inner>;
  using Reference = std::ranges::range_reference_t<const Inner>;
  class Iterator;

  explicit ConcatenatedCollection(Outer subcollections) : subcollections_(std::move(subcollections)) {
    rebuildIndices();
  }

  [[nodiscard]] const Outer& subcollections() const { return subcollections_; }
  void setSubcollections(Outer subcollections) {
    subcollections_ = std::move(subcollections);
    rebuildIndices();
  }
  // Changes the joined collections in place, then rebuilds the position table.
  template <class Change>
  void modifySubcollections(Change&& change) {
    std::forward<Change>(change)(subcollections_);
    rebuildIndices();
  }

  [[nodiscard]] std::int64_t startIndex() const { return 0; }
  [[nodiscard]] std::int64_t endIndex() const { return static_cast<std::int64_t>(subcollectionIndices_.size()); }
  [[nodiscard]] std::int64_t count() const { return endIndex(); }
  [[nodiscard]] bool isEmpty() const { return subcollectionIndices_.empty(); }

  // The inner element at `position`.
  [[nodiscard]] Reference operator[](std::int64_t position) const {
    if (position < 0 || position >= endIndex()) foundation::fatalError("Index out of range");
    const auto [outer, inner] = subcollectionIndices_[static_cast<std::size_t>(position)];
    return std::ranges::begin(std::ranges::begin(subcollections_)[outer])[inner];
  }

  [[nodiscard]] Iterator begin() const { return Iterator(this, startIndex()); }
  [[nodiscard]] Iterator end() const { return Iterator(this, endIndex()); }

  // A random-access iterator over positions; the collection must outlive it.
  class Iterator {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = Reference;

    Iterator() = default;

    reference operator*() const { return (*collection_)[position_]; }
    reference operator[](difference_type n) const { return (*collection_)[position_ + n]; }
    Iterator& operator++() { return *this += 1; }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++*this;
      return copy;
    }
    Iterator& operator--() { return *this -= 1; }
    Iterator operator--(int) {
      Iterator copy = *this;
      --*this;
      return copy;
    }
    Iterator& operator+=(difference_type n) {
      position_ += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) {
      position_ -= n;
      return *this;
    }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.position_ - b.position_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }
    friend std::strong_ordering operator<=>(const Iterator& a, const Iterator& b) { return a.position_ <=> b.position_; }

   private:
    friend class ConcatenatedCollection;
    Iterator(const ConcatenatedCollection* collection, std::int64_t position)
        : collection_(collection), position_(position) {}

    const ConcatenatedCollection* collection_ = nullptr;
    std::int64_t position_ = 0;
  };

 private:
  void rebuildIndices() {
    subcollectionIndices_.clear();
    std::ptrdiff_t outer = 0;
    for (const auto& inner : subcollections_) {
      const auto innerCount = static_cast<std::ptrdiff_t>(std::ranges::distance(inner));
      for (std::ptrdiff_t position = 0; position < innerCount; ++position) {
        subcollectionIndices_.emplace_back(outer, position);
      }
      ++outer;
    }
  }

  // (outer offset, inner offset) of every inner element, in order.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> subcollectionIndices_;
  Outer subcollections_;
};

}  // namespace lx::utils

#pragma once

// A multimap kept as two parallel arrays sorted by key, with a binary-search lookup of all
// values of one key.
//
// Guarantees:
// - A value: copying one copies its contents.
// - Keys stay sorted by their operator<; among equal keys, values keep their insertion
//   order (a new value goes after every value already stored under its key).
// - A lookup costs two binary searches and copies nothing: it gives a slice of the stored
//   values that keeps their positions in the whole array. The slice is valid until the next
//   insertion.
// - An insertion costs one binary search and the shifting of both arrays (linear).
// - There is no removal.
//
//   SortedArrayMultimap<std::string, int> plugins;
//   plugins.insert(1, "b"); plugins.insert(2, "a"); plugins.insert(3, "b");
//   plugins.values("b");   // 1, 3 at positions 1 and 2

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Collection.h"

namespace lx::utils {

template <class Key, class Value>
class SortedArrayMultimap {
 public:
  // A run of the stored values; its positions are those of the whole array.
  class Slice {
   public:
    using iterator = typename std::span<const Value>::iterator;

    [[nodiscard]] iterator begin() const { return values_.begin(); }
    [[nodiscard]] iterator end() const { return values_.end(); }
    [[nodiscard]] std::ptrdiff_t startIndex() const { return startIndex_; }
    [[nodiscard]] std::ptrdiff_t endIndex() const { return startIndex_ + count(); }
    [[nodiscard]] std::ptrdiff_t count() const { return static_cast<std::ptrdiff_t>(values_.size()); }
    [[nodiscard]] bool isEmpty() const { return values_.empty(); }

    // The value at `position` of the whole array, which must lie within the slice.
    [[nodiscard]] const Value& operator[](std::ptrdiff_t position) const {
      if (position < startIndex() || position >= endIndex()) foundation::fatalError("Index out of range");
      return values_[static_cast<std::size_t>(position - startIndex_)];
    }

   private:
    friend class SortedArrayMultimap;
    Slice(std::span<const Value> values, std::ptrdiff_t startIndex) : values_(values), startIndex_(startIndex) {}

    std::span<const Value> values_;
    std::ptrdiff_t startIndex_;
  };

  SortedArrayMultimap() = default;

  [[nodiscard]] bool isEmpty() const { return values_.empty(); }

  // Stores `value` under `key`, after the values the key has already.
  void insert(Value value, Key key) {
    const std::ptrdiff_t position = foundation::upperBound(keys_, key);
    keys_.insert(keys_.begin() + position, std::move(key));
    try {
      values_.insert(values_.begin() + position, std::move(value));
    } catch (...) {
      keys_.erase(keys_.begin() + position);  // keep both arrays the same length
      throw;
    }
  }

  // The values of `key` in insertion order; an empty slice when it has none.
  [[nodiscard]] Slice values(const Key& key) const {
    const std::ptrdiff_t lower = foundation::lowerBound(keys_, key);
    const std::ptrdiff_t upper = foundation::upperBound(keys_, key);
    if (upper < lower) foundation::fatalError("SortedArrayMultimap keys out of order");
    return Slice(std::span<const Value>(values_).subspan(static_cast<std::size_t>(lower),
                                                         static_cast<std::size_t>(upper - lower)),
                 lower);
  }

 private:
  // Sorted ascending, one key per stored value; values_[i] belongs to keys_[i].
  std::vector<Key> keys_;
  std::vector<Value> values_;
};

}  // namespace lx::utils

#pragma once

// Bisection for the first element that satisfies a predicate, and insertion into a sorted
// random-access collection.
//
// Guarantees:
// - Positions are offsets from the start; the end position is the element count.
// - findFirst asks the predicate about log2(count) + 1 times; the collection must be
//   partitioned by it (every element that fails it before every element that satisfies it).
// - A value is inserted after the elements equal to it, so equal elements keep the order in
//   which they were inserted.
//
//   std::vector<int> v{1, 5, 5, 7};
//   insertionIndex(v, 5, std::less<>()) == 3
//   insert(v, 6, std::less<>()) == 3      // v is {1, 5, 5, 6, 7}

#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

namespace lx::foundation {

// The position of the first element that satisfies `predicate`, or the end when none does.
template <std::ranges::random_access_range C, class Predicate>
[[nodiscard]] std::ptrdiff_t findFirst(const C& collection, Predicate&& predicate) {
  const auto first = std::ranges::begin(collection);
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  while (low < high) {
    const std::ptrdiff_t mid = low + (high - low) / 2;
    if (std::invoke(predicate, first[mid])) {
      high = mid;
    } else if (low == mid) {
      break;
    } else {
      low = mid;
    }
  }
  return high;
}

// The position after every element that `value` does not come before (`sortedBy(a, b)`: a
// comes before b).
template <std::ranges::random_access_range C, class V, class Ordering>
[[nodiscard]] std::ptrdiff_t insertionIndex(const C& collection, const V& value, Ordering&& sortedBy) {
  return findFirst(collection, [&](const auto& element) { return std::invoke(sortedBy, value, element); });
}

// Inserts `value` at insertionIndex and gives that position.
template <std::ranges::random_access_range C, class V, class Ordering>
std::ptrdiff_t insert(C& collection, V&& value, Ordering&& sortedBy) {
  const std::ptrdiff_t position = insertionIndex(collection, value, std::forward<Ordering>(sortedBy));
  collection.insert(std::ranges::begin(collection) + position, std::forward<V>(value));
  return position;
}

}  // namespace lx::foundation

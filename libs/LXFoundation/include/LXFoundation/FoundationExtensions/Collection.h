#pragma once

// Generic algorithms over collections (C++ ranges): bisection, safe access, sub-sequence
// search, runs of equal elements, Cartesian products, index-element pairs, access through
// a set of positions, trimming by a predicate.
//
// Guarantees:
// - A position is an element's offset from the start of the collection (std::ptrdiff_t);
//   the end position is the element count. A slice is a std::ranges::subrange over the
//   collection's own iterators; the collection must outlive it.
// - Everything is pure and runs on the caller's thread; the collection must not change
//   while an operation runs.
// - A predicate that throws ends the operation at once and its exception reaches the caller
//   unchanged; no result is given.
// - partitionPoint, lowerBound and upperBound call the predicate at most about
//   log2(count) + 1 times on random-access collections.
//
//   std::vector<int> v{1, 2, 2, 3};
//   lowerBound(v, 2) == 1;  upperBound(v, 2) == 3
//   firstRange(std::vector{1, 2, 3, 2, 3}, std::vector{2, 3}) == Range(1, 3)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ranges>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Range.h"

namespace lx::foundation {

template <class C>
using ElementOf = std::ranges::range_value_t<C>;

// Bisection (the collection must be partitioned: every element that satisfies the predicate
// before every element that does not).

// The first position whose element does not satisfy `predicate`; the end when all do.
template <std::ranges::random_access_range C, class Predicate>
[[nodiscard]] std::ptrdiff_t partitionPoint(const C& collection, Predicate&& predicate) {
  auto first = std::ranges::begin(collection);
  std::ptrdiff_t low = 0;
  std::ptrdiff_t n = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  while (n > 0) {
    const std::ptrdiff_t half = n / 2;
    const std::ptrdiff_t mid = low + half;
    if (std::invoke(predicate, first[mid])) {
      low = mid + 1;
      n = n - half - 1;
    } else {
      n = half;
    }
  }
  return low;
}

// The first element not less than `value` (the collection sorted ascending).
template <std::ranges::random_access_range C, class V>
[[nodiscard]] std::ptrdiff_t lowerBound(const C& collection, const V& value) {
  return partitionPoint(collection, [&](const auto& element) { return element < value; });
}

// The first element greater than `value` (the collection sorted ascending).
template <std::ranges::random_access_range C, class V>
[[nodiscard]] std::ptrdiff_t upperBound(const C& collection, const V& value) {
  return partitionPoint(collection, [&](const auto& element) { return !(value < element); });
}

// Safe access.

// The element at `position`, or none when it is not an element position (the end is not).
template <std::ranges::forward_range C>
[[nodiscard]] std::optional<ElementOf<C>> subscriptSafe(const C& collection, std::ptrdiff_t position) {
  if (position < 0) return std::nullopt;
  if constexpr (std::ranges::random_access_range<C>) {
    if (position >= static_cast<std::ptrdiff_t>(std::ranges::distance(collection))) return std::nullopt;
    return std::ranges::begin(collection)[position];
  } else {
    auto it = std::ranges::begin(collection);
    const auto end = std::ranges::end(collection);
    for (std::ptrdiff_t i = 0; it != end; ++it, ++i) {
      if (i == position) return *it;
    }
    return std::nullopt;
  }
}

namespace detail {
template <class C>
auto slice(C& collection, std::ptrdiff_t lower, std::ptrdiff_t upper) {
  auto first = std::ranges::begin(collection);
  return std::ranges::subrange(std::ranges::next(first, lower), std::ranges::next(first, upper));
}
}  // namespace detail

// The slice lower..<upper when 0 <= lower and upper <= count, otherwise none.
template <std::ranges::forward_range C>
[[nodiscard]] auto subscriptSafe(C& collection, const Range<std::ptrdiff_t>& range)
    -> std::optional<decltype(detail::slice(collection, 0, 0))> {
  const auto count = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  if (range.lowerBound < 0 || range.upperBound > count) return std::nullopt;
  return detail::slice(collection, range.lowerBound, range.upperBound);
}

// The slice lower...upper when 0 <= lower and upper < count, otherwise none.
template <std::ranges::forward_range C>
[[nodiscard]] auto subscriptSafe(C& collection, const ClosedRange<std::ptrdiff_t>& range)
    -> std::optional<decltype(detail::slice(collection, 0, 0))> {
  const auto count = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  if (range.lowerBound < 0 || range.upperBound >= count) return std::nullopt;
  return detail::slice(collection, range.lowerBound, range.upperBound + 1);
}

// The whole collection as a slice (a slice stays itself).
template <std::ranges::forward_range C>
[[nodiscard]] auto asSubSequence(C& collection) {
  return std::ranges::subrange(collection);
}

// The collection, or none when it is empty.
template <std::ranges::forward_range C>
[[nodiscard]] std::optional<std::remove_cvref_t<C>> nonEmptyOrNil(C&& collection) {
  if (std::ranges::empty(collection)) return std::nullopt;
  return std::forward<C>(collection);
}

namespace detail {
template <class C>
std::optional<ElementOf<C>> elementAfterSkipping(const C& collection, std::ptrdiff_t skipped) {
  auto it = std::ranges::begin(collection);
  const auto end = std::ranges::end(collection);
  for (std::ptrdiff_t i = 0; i < skipped; ++i, ++it) {
    if (it == end) return std::nullopt;
  }
  if (it == end) return std::nullopt;
  return *it;
}
}  // namespace detail

template <std::ranges::input_range C>
[[nodiscard]] std::optional<ElementOf<C>> second(const C& collection) {
  return detail::elementAfterSkipping(collection, 1);
}
template <std::ranges::input_range C>
[[nodiscard]] std::optional<ElementOf<C>> third(const C& collection) {
  return detail::elementAfterSkipping(collection, 2);
}
template <std::ranges::input_range C>
[[nodiscard]] std::optional<ElementOf<C>> fourth(const C& collection) {
  return detail::elementAfterSkipping(collection, 3);
}
template <std::ranges::input_range C>
[[nodiscard]] std::optional<ElementOf<C>> fifth(const C& collection) {
  return detail::elementAfterSkipping(collection, 4);
}

// Sub-sequence search: plain scans, count(collection) x count(other) comparisons at worst.

namespace detail {
// Whether the elements from `from` onward begin with the elements of `other`.
template <class It, class End, class Other>
bool startsWith(It from, End end, const Other& other) {
  for (const auto& expected : other) {
    if (from == end || !(*from == expected)) return false;
    ++from;
  }
  return true;
}
}  // namespace detail

// The first range whose elements equal `other`'s, at or after position `since`; since..<since
// when `other` is empty; none when there is no such range.
template <std::ranges::forward_range C, std::ranges::forward_range Other>
[[nodiscard]] std::optional<Range<std::ptrdiff_t>> firstRange(const C& collection, const Other& other,
                                                              std::ptrdiff_t since) {
  const auto otherCount = static_cast<std::ptrdiff_t>(std::ranges::distance(other));
  if (otherCount == 0) return Range<std::ptrdiff_t>(since, since);
  auto it = std::ranges::begin(collection);
  const auto end = std::ranges::end(collection);
  for (std::ptrdiff_t p = 0; it != end; ++it, ++p) {
    if (p < since) continue;
    if (detail::startsWith(it, end, other)) return Range<std::ptrdiff_t>(p, p + otherCount);
  }
  return std::nullopt;
}

// The first range whose elements equal `other`'s; 0..<0 when `other` is empty.
template <std::ranges::forward_range C, std::ranges::forward_range Other>
[[nodiscard]] std::optional<Range<std::ptrdiff_t>> firstRange(const C& collection, const Other& other) {
  return firstRange(collection, other, 0);
}

// The last range whose elements equal `other`'s; end..<end when `other` is empty.
template <std::ranges::bidirectional_range C, std::ranges::forward_range Other>
  requires std::ranges::common_range<C>
[[nodiscard]] std::optional<Range<std::ptrdiff_t>> lastRange(const C& collection, const Other& other) {
  const auto count = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  const auto otherCount = static_cast<std::ptrdiff_t>(std::ranges::distance(other));
  if (otherCount == 0) return Range<std::ptrdiff_t>(count, count);
  const auto first = std::ranges::begin(collection);
  const auto end = std::ranges::end(collection);
  auto it = end;
  for (std::ptrdiff_t p = count; it != first;) {
    --it;
    --p;
    if (detail::startsWith(it, end, other)) return Range<std::ptrdiff_t>(p, p + otherCount);
  }
  return std::nullopt;
}

// Runs and equality.

// How many elements from the start equal `value`, up to the first that does not.
template <std::ranges::input_range C, class V>
[[nodiscard]] std::ptrdiff_t countLeading(const C& collection, const V& value) {
  std::ptrdiff_t count = 0;
  for (const auto& element : collection) {
    if (!(element == value)) break;
    ++count;
  }
  return count;
}

// How many elements from the end equal `value`, up to the first that does not.
template <std::ranges::bidirectional_range C, class V>
  requires std::ranges::common_range<C>
[[nodiscard]] std::ptrdiff_t countTrailing(const C& collection, const V& value) {
  return countLeading(std::ranges::reverse_view(std::views::all(collection)), value);
}

// True for an empty collection; otherwise whether every element equals the first.
template <std::ranges::forward_range C>
[[nodiscard]] bool allElementsAreEqual(const C& collection) {
  auto it = std::ranges::begin(collection);
  const auto end = std::ranges::end(collection);
  if (it == end) return true;
  const auto& first = *it;
  for (; it != end; ++it) {
    if (!(*it == first)) return false;
  }
  return true;
}

// The first element when all elements are equal; none for an empty collection or otherwise.
template <std::ranges::forward_range C>
[[nodiscard]] std::optional<ElementOf<C>> anyElementIfAllAreEqual(const C& collection) {
  if (std::ranges::empty(collection) || !allElementsAreEqual(collection)) return std::nullopt;
  return *std::ranges::begin(collection);
}

// Products.

namespace detail {
template <class... Cs>
std::size_t productCount(const Cs&... collections) {
  std::size_t product = 1;
  bool overflow = false;
  (
      [&] {
        const auto count = static_cast<std::size_t>(std::ranges::distance(collections));
        if (count != 0 && product > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()) / count) {
          overflow = true;
        }
        product *= count;
      }(),
      ...);
  if (overflow) fatalError("combinations: the number of combinations overflows");
  return product;
}
}  // namespace detail

// Every pair (a, b): for each element a in order, for each element b of `other` in order.
template <std::ranges::forward_range A, std::ranges::forward_range B>
[[nodiscard]] std::vector<std::pair<ElementOf<A>, ElementOf<B>>> combinations(const A& a, const B& b) {
  std::vector<std::pair<ElementOf<A>, ElementOf<B>>> result;
  result.reserve(detail::productCount(a, b));
  for (const auto& x : a) {
    for (const auto& y : b) result.emplace_back(x, y);
  }
  return result;
}

// Triples in the order of nested loops over a (outermost), b and c (innermost).
template <std::ranges::forward_range A, std::ranges::forward_range B, std::ranges::forward_range C>
[[nodiscard]] std::vector<std::tuple<ElementOf<A>, ElementOf<B>, ElementOf<C>>> combinations(const A& a, const B& b,
                                                                                             const C& c) {
  std::vector<std::tuple<ElementOf<A>, ElementOf<B>, ElementOf<C>>> result;
  result.reserve(detail::productCount(a, b, c));
  for (const auto& x : a) {
    for (const auto& [y, z] : combinations(b, c)) result.emplace_back(x, y, z);
  }
  return result;
}

// Quadruples in the order of nested loops over a, b, c and d.
template <std::ranges::forward_range A, std::ranges::forward_range B, std::ranges::forward_range C,
          std::ranges::forward_range D>
[[nodiscard]] std::vector<std::tuple<ElementOf<A>, ElementOf<B>, ElementOf<C>, ElementOf<D>>> combinations(
    const A& a, const B& b, const C& c, const D& d) {
  std::vector<std::tuple<ElementOf<A>, ElementOf<B>, ElementOf<C>, ElementOf<D>>> result;
  result.reserve(detail::productCount(a, b, c, d));
  const auto cd = combinations(c, d);
  for (const auto& [w, x] : combinations(a, b)) {
    for (const auto& [y, z] : cd) result.emplace_back(w, x, y, z);
  }
  return result;
}

// Index-element pairs.

// One element of indexed(): its position and a reference to it.
template <class Reference>
struct Indexed {
  std::ptrdiff_t index;
  Reference element;
};

// A lazy view of (index, element) pairs over a collection, made while it is iterated.
template <std::ranges::view V>
class IndexedView : public std::ranges::view_interface<IndexedView<V>> {
 public:
  IndexedView() = default;
  explicit IndexedView(V base) : base_(std::move(base)) {}

  class Sentinel;
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = Indexed<std::ranges::range_reference_t<V>>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(std::ranges::iterator_t<V> current, std::ptrdiff_t index) : current_(std::move(current)), index_(index) {}

    value_type operator*() const { return value_type{index_, *current_}; }
    Iterator& operator++() {
      ++current_;
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++*this;
      return copy;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.current_ == b.current_; }
    [[nodiscard]] const std::ranges::iterator_t<V>& base() const { return current_; }

   private:
    std::ranges::iterator_t<V> current_{};
    std::ptrdiff_t index_ = 0;
  };
  class Sentinel {
   public:
    Sentinel() = default;
    explicit Sentinel(std::ranges::sentinel_t<V> end) : end_(std::move(end)) {}
    friend bool operator==(const Iterator& it, const Sentinel& s) { return it.base() == s.end_; }

   private:
    std::ranges::sentinel_t<V> end_{};
  };

  Iterator begin() { return Iterator(std::ranges::begin(base_), 0); }
  Sentinel end() { return Sentinel(std::ranges::end(base_)); }

 private:
  V base_{};
};

// The collection's (index, element) pairs, lazily.
template <std::ranges::viewable_range C>
[[nodiscard]] auto indexed(C&& collection) {
  return IndexedView<std::views::all_t<C>>(std::views::all(std::forward<C>(collection)));
}

// Access through a set of positions.

// The elements at the positions of `positions` in ascending order, taken run by run. Every
// position must be an element position; one that is not stops the process.
template <std::ranges::random_access_range C>
[[nodiscard]] std::vector<ElementOf<C>> subscript(const C& collection, const std::set<std::ptrdiff_t>& positions) {
  std::vector<ElementOf<C>> result;
  result.reserve(positions.size());
  const auto count = static_cast<std::ptrdiff_t>(std::ranges::distance(collection));
  const auto first = std::ranges::begin(collection);
  for (auto it = positions.begin(); it != positions.end();) {
    const std::ptrdiff_t runStart = *it;
    std::ptrdiff_t runEnd = runStart + 1;
    for (++it; it != positions.end() && *it == runEnd; ++it) ++runEnd;
    if (runStart < 0 || runEnd > count) fatalError("Index set position out of range");
    result.insert(result.end(), first + runStart, first + runEnd);
  }
  return result;
}

// Trimming.

// The slice without the longest run of trailing elements that satisfy `predicate`; the empty
// slice at the start when all do.
template <std::ranges::forward_range C, class Predicate>
[[nodiscard]] auto dropLast(C& collection, Predicate&& predicate) {
  const auto first = std::ranges::begin(collection);
  if constexpr (std::ranges::bidirectional_range<C> && std::ranges::common_range<C>) {
    auto it = std::ranges::end(collection);
    while (it != first) {
      auto previous = std::ranges::prev(it);
      if (!std::invoke(predicate, *previous)) break;
      it = previous;
    }
    return std::ranges::subrange(first, it);
  } else {
    std::vector<std::ranges::iterator_t<C>> positions;
    for (auto it = first; it != std::ranges::end(collection); ++it) positions.push_back(it);
    auto keptEnd = first;
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
      if (!std::invoke(predicate, **position)) {
        keptEnd = std::ranges::next(*position);
        break;
      }
    }
    return std::ranges::subrange(first, keptEnd);
  }
}

// The slice without the leading and then the trailing elements that satisfy `predicate`.
template <std::ranges::forward_range C, class Predicate>
[[nodiscard]] auto trimming(C& collection, Predicate&& predicate) {
  auto start = std::ranges::begin(collection);
  const auto end = std::ranges::end(collection);
  while (start != end && std::invoke(predicate, *start)) ++start;
  auto rest = std::ranges::subrange(start, end);
  return dropLast(rest, std::forward<Predicate>(predicate));
}

}  // namespace lx::foundation

#pragma once

// Small operations on sequences (C++ input ranges): filtering by type, order and partition
// tests, uniqueness, grouping, dictionaries, keyed sorting, keyed minimum and maximum, and
// the lazy joining of three or four sequences.
//
// Guarantees:
// - Every operation walks the sequence once, in order, on the caller's thread, and builds a
//   new container; zip is lazy and computes its tuples while it is walked.
// - A callback that throws ends the walk at once; the exception reaches the caller unchanged.
// - Keys and projections are anything std::invoke takes: member pointers, KeyPath values,
//   callables.
// - sorted(sequence, key, order) is stable: equal keys keep their order.
//
//   uniquePreservingOrder(std::vector{3, 1, 3, 2, 1}) == std::vector{3, 1, 2}
//   for (auto [n, c, b] : zip(numbers, letters, flags)) ...

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "LXFoundation/FoundationExtensions/Cast.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::foundation {

template <class S>
using SequenceElement = std::ranges::range_value_t<S>;

// The elements that are of type T (tryCast's rules), as T, in order.
template <class T, std::ranges::input_range S>
[[nodiscard]] std::vector<T> compactMap(const S& sequence) {
  std::vector<T> result;
  for (const auto& element : sequence) {
    if (auto cast = tryCast<T>(element)) result.push_back(std::move(*cast));
  }
  return result;
}

// The first element that is of type T, as T, or none.
template <class T, std::ranges::input_range S>
[[nodiscard]] std::optional<T> first(const S& sequence) {
  for (const auto& element : sequence) {
    if (auto cast = tryCast<T>(element)) return cast;
  }
  return std::nullopt;
}

// The present values of a sequence of optionals (or non-null pointers), in order.
template <std::ranges::input_range S>
  requires MaybeValue<SequenceElement<S>>
[[nodiscard]] std::vector<UnwrappedType<SequenceElement<S>>> compact(const S& sequence) {
  std::vector<UnwrappedType<SequenceElement<S>>> result;
  for (const auto& element : sequence) {
    if (element) result.push_back(detail::unwrapped(element));
  }
  return result;
}

// The elements for which `predicate` is false, in order.
template <std::ranges::input_range S, class Predicate>
[[nodiscard]] std::vector<SequenceElement<S>> filterNot(const S& sequence, Predicate&& predicate) {
  std::vector<SequenceElement<S>> result;
  for (const auto& element : sequence) {
    if (!std::invoke(predicate, element)) result.push_back(element);
  }
  return result;
}

template <std::ranges::input_range S>
[[nodiscard]] std::vector<SequenceElement<S>> toArray(const S& sequence) {
  return std::vector<SequenceElement<S>>(std::ranges::begin(sequence), std::ranges::end(sequence));
}

// Calls `body` on every element in order, then gives the sequence itself (a temporary is
// moved into the result).
template <std::ranges::input_range S, class Body>
auto performOnEach(S&& sequence, Body&& body)
    -> std::conditional_t<std::is_lvalue_reference_v<S>, S, std::remove_cvref_t<S>> {
  for (auto&& element : sequence) std::invoke(body, element);
  return std::forward<S>(sequence);
}

// Whether every two neighbours a, b satisfy `areInIncreasingOrder(a, b)`; true for fewer
// than two elements. With a strict predicate (less-than) equal neighbours give false.
template <std::ranges::forward_range S, class Predicate>
[[nodiscard]] bool isSortedBy(const S& sequence, Predicate&& areInIncreasingOrder) {
  auto it = std::ranges::begin(sequence);
  const auto end = std::ranges::end(sequence);
  if (it == end) return true;
  for (auto next = std::ranges::next(it); next != end; ++it, ++next) {
    if (!std::invoke(areInIncreasingOrder, *it, *next)) return false;
  }
  return true;
}

// Whether no element that satisfies `predicate` is followed by one that does not (every
// failing element comes first).
template <std::ranges::input_range S, class Predicate>
[[nodiscard]] bool isPartitioned(const S& sequence, Predicate&& predicate) {
  bool seenSatisfying = false;
  for (const auto& element : sequence) {
    const bool satisfies = std::invoke(predicate, element);
    if (seenSatisfying && !satisfies) return false;
    seenSatisfying = seenSatisfying || satisfies;
  }
  return true;
}

// The elements sorted by `key`, ordered by `order` on keys (std::less<>() for ascending).
template <std::ranges::input_range S, class Key, class Order>
[[nodiscard]] std::vector<SequenceElement<S>> sorted(const S& sequence, Key&& key, Order&& order) {
  auto result = toArray(sequence);
  std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
    return std::invoke(order, std::invoke(key, a), std::invoke(key, b));
  });
  return result;
}

// The element with the smallest key (less-than), the first of equal ones; none when empty.
template <std::ranges::input_range S, class Key>
  requires std::invocable<Key&, const SequenceElement<S>&>
[[nodiscard]] std::optional<SequenceElement<S>> min(const S& sequence, Key&& key) {
  std::optional<SequenceElement<S>> best;
  for (const auto& element : sequence) {
    if (!best || std::invoke(key, element) < std::invoke(key, *best)) best = element;
  }
  return best;
}

// The element with the largest key (less-than), the first of equal ones; none when empty.
template <std::ranges::input_range S, class Key>
  requires std::invocable<Key&, const SequenceElement<S>&>
[[nodiscard]] std::optional<SequenceElement<S>> max(const S& sequence, Key&& key) {
  std::optional<SequenceElement<S>> best;
  for (const auto& element : sequence) {
    if (!best || std::invoke(key, *best) < std::invoke(key, element)) best = element;
  }
  return best;
}

// The set of the elements.
template <std::ranges::input_range S>
[[nodiscard]] std::unordered_set<SequenceElement<S>> unique(const S& sequence) {
  return std::unordered_set<SequenceElement<S>>(std::ranges::begin(sequence), std::ranges::end(sequence));
}

// The elements without repeats, each at the place of its first occurrence.
template <std::ranges::input_range S>
[[nodiscard]] std::vector<SequenceElement<S>> uniquePreservingOrder(const S& sequence) {
  std::unordered_set<SequenceElement<S>> seen;
  std::vector<SequenceElement<S>> result;
  for (const auto& element : sequence) {
    if (seen.insert(element).second) result.push_back(element);
  }
  return result;
}

// The elements grouped by key, each group in sequence order.
template <std::ranges::input_range S, class Key>
[[nodiscard]] auto grouped(const S& sequence, Key&& key) {
  using K = std::remove_cvref_t<std::invoke_result_t<Key&, const SequenceElement<S>&>>;
  std::unordered_map<K, std::vector<SequenceElement<S>>> groups;
  for (const auto& element : sequence) groups[std::invoke(key, element)].push_back(element);
  return groups;
}

// A dictionary from a sequence of (key, value) pairs; `combine(present, new)` gives the value
// of a repeated key.
template <std::ranges::input_range S, class Combine>
[[nodiscard]] auto toDictionary(const S& sequence, Combine&& combine) {
  using Pair = SequenceElement<S>;
  using K = std::remove_cvref_t<std::tuple_element_t<0, Pair>>;
  using V = std::remove_cvref_t<std::tuple_element_t<1, Pair>>;
  std::unordered_map<K, V> dictionary;
  for (const auto& pair : sequence) {
    const auto& key = std::get<0>(pair);
    if (auto found = dictionary.find(key); found != dictionary.end()) {
      found->second = std::invoke(combine, found->second, std::get<1>(pair));
    } else {
      dictionary.emplace(key, std::get<1>(pair));
    }
  }
  return dictionary;
}

// A dictionary from a sequence of (key, value) pairs; the later value of a repeated key wins.
template <std::ranges::input_range S>
[[nodiscard]] auto toDictionary(const S& sequence) {
  return toDictionary(sequence, [](const auto&, const auto& newValue) { return newValue; });
}

// A lazy view of the tuples of elements at the same place in several sequences, as long as
// the shortest of them.
template <std::ranges::view... Views>
class ZipView : public std::ranges::view_interface<ZipView<Views...>> {
 public:
  ZipView() = default;
  explicit ZipView(Views... views) : views_(std::move(views)...) {}

  class Sentinel;
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = std::tuple<std::ranges::range_reference_t<Views>...>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(std::tuple<std::ranges::iterator_t<Views>...> current) : current_(std::move(current)) {}

    value_type operator*() const {
      return std::apply([](const auto&... it) { return value_type(*it...); }, current_);
    }
    Iterator& operator++() {
      std::apply([](auto&... it) { (++it, ...); }, current_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++*this;
      return copy;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.current_ == b.current_; }
    [[nodiscard]] const std::tuple<std::ranges::iterator_t<Views>...>& base() const { return current_; }

   private:
    std::tuple<std::ranges::iterator_t<Views>...> current_;
  };

  class Sentinel {
   public:
    Sentinel() = default;
    explicit Sentinel(std::tuple<std::ranges::sentinel_t<Views>...> end) : end_(std::move(end)) {}
    // The walk ends when any sequence ends.
    friend bool operator==(const Iterator& it, const Sentinel& s) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((std::get<I>(it.base()) == std::get<I>(s.end_)) || ...);
      }(std::index_sequence_for<Views...>());
    }

   private:
    std::tuple<std::ranges::sentinel_t<Views>...> end_;
  };

  Iterator begin() {
    return Iterator(std::apply([](auto&... view) { return std::tuple(std::ranges::begin(view)...); }, views_));
  }
  Sentinel end() {
    return Sentinel(std::apply([](auto&... view) { return std::tuple(std::ranges::end(view)...); }, views_));
  }

 private:
  std::tuple<Views...> views_;
};

// Triples of the elements at the same place in three sequences, lazily.
template <std::ranges::viewable_range A, std::ranges::viewable_range B, std::ranges::viewable_range C>
[[nodiscard]] auto zip(A&& a, B&& b, C&& c) {
  return ZipView<std::views::all_t<A>, std::views::all_t<B>, std::views::all_t<C>>(
      std::views::all(std::forward<A>(a)), std::views::all(std::forward<B>(b)), std::views::all(std::forward<C>(c)));
}

// Quadruples of the elements at the same place in four sequences, lazily.
template <std::ranges::viewable_range A, std::ranges::viewable_range B, std::ranges::viewable_range C,
          std::ranges::viewable_range D>
[[nodiscard]] auto zip(A&& a, B&& b, C&& c, D&& d) {
  return ZipView<std::views::all_t<A>, std::views::all_t<B>, std::views::all_t<C>, std::views::all_t<D>>(
      std::views::all(std::forward<A>(a)), std::views::all(std::forward<B>(b)), std::views::all(std::forward<C>(c)),
      std::views::all(std::forward<D>(d)));
}

}  // namespace lx::foundation

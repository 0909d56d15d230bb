#pragma once

// Operations on arrays (std::vector): construction with reserved room or from a maker,
// filling up to an index, conditional appends, removal that does not fail on an empty
// array, and removal of duplicates by a key.
//
// Guarantees:
// - Every operation works on the caller's array only and keeps the order of the elements.
// - A negative count or index is a programming error and stops the process.
// - removingDuplicates keeps the first element of each key.
//
//   std::vector<int> v{1};
//   set(v, 9, 3, 0);                                   // {1, 0, 0, 9}
//   removingDuplicates(words, [](auto& w) { return w.front(); });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// An empty array with room for `capacity` elements.
template <class E>
[[nodiscard]] std::vector<E> makeArray(std::size_t capacity) {
  std::vector<E> array;
  array.reserve(capacity);
  return array;
}

// `count` elements, each made by one call of `maker`, in order. `maker` returns an element
// or a Result of one; the first failure (or Error thrown) is the result and no array is made.
template <class F>
[[nodiscard]] auto makeArray(std::int64_t count, F&& maker) {
  using Made = std::remove_cvref_t<std::invoke_result_t<F&>>;
  using E = typename std::conditional_t<ResultProtocol<Made>, Made, Result<Made>>::Success;
  using Array = std::vector<E>;
  if (count < 0) fatalError("Array count must not be negative");
  return Result<Array>::materializeAsResult([&] {
    Array array;
    array.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
      if constexpr (ResultProtocol<Made>) {
        array.push_back(maker().get());
      } else {
        array.push_back(maker());
      }
    }
    return array;
  });
}

// Empties the array keeping its storage, then makes room for `capacity` when it has less.
template <class E>
void prepare(std::vector<E>& array, std::size_t keepingCapacity) {
  array.clear();
  if (array.capacity() < keepingCapacity) array.reserve(keepingCapacity);
}

// Pads with `padWith` until `index` is a valid index (index + 1 elements); nothing when it
// already is.
template <class E>
void ensureCount(std::vector<E>& array, std::int64_t index, const std::type_identity_t<E>& padWith) {
  if (index < 0 || static_cast<std::uint64_t>(index) < array.size()) return;
  array.resize(static_cast<std::size_t>(index) + 1, padWith);
}

// ensureCount(index, padWith), then replaces the element at `index`.
template <class E>
void set(std::vector<E>& array, std::type_identity_t<E> element, std::int64_t at, const std::type_identity_t<E>& padWith) {
  if (at < 0) fatalError("Array index must not be negative");
  ensureCount(array, at, padWith);
  array[static_cast<std::size_t>(at)] = std::move(element);
}

// The first (last) element, removed; none, and no change, when the array is empty.
template <class E>
std::optional<E> removeFirstIfNotEmpty(std::vector<E>& array) {
  if (array.empty()) return std::nullopt;
  std::optional<E> first(std::move(array.front()));
  array.erase(array.begin());
  return first;
}
template <class E>
std::optional<E> removeLastIfNotEmpty(std::vector<E>& array) {
  if (array.empty()) return std::nullopt;
  std::optional<E> last(std::move(array.back()));
  array.pop_back();
  return last;
}

// Appends the element (the sequence's elements) when `condition` holds.
template <class E>
void append(std::vector<E>& array, std::type_identity_t<E> element, bool condition) {
  if (condition) array.push_back(std::move(element));
}
template <class E, class Sequence>
void appendContentsOf(std::vector<E>& array, const Sequence& contentsOf, bool condition) {
  if (condition) array.insert(array.end(), std::begin(contentsOf), std::end(contentsOf));
}
// The same on a copy.
template <class E>
[[nodiscard]] std::vector<E> appending(std::vector<E> array, std::type_identity_t<E> element, bool condition) {
  append(array, std::move(element), condition);
  return array;
}
template <class E, class Sequence>
[[nodiscard]] std::vector<E> appendingContentsOf(std::vector<E> array, const Sequence& contentsOf, bool condition) {
  appendContentsOf(array, contentsOf, condition);
  return array;
}

// Keeps, in order, the first element of each key (`by` is a member pointer or a callable
// giving a hashable key) and drops later elements whose key was seen.
template <class E, class Key>
void removeDuplicates(std::vector<E>& array, Key&& by) {
  using K = std::remove_cvref_t<std::invoke_result_t<Key&, const E&>>;
  std::unordered_set<K> seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (!seen.insert(std::invoke(by, std::as_const(array[i]))).second) continue;
    if (kept != i) array[kept] = std::move(array[i]);
    ++kept;
  }
  array.erase(array.begin() + static_cast<std::ptrdiff_t>(kept), array.end());
}
template <class E, class Key>
[[nodiscard]] std::vector<E> removingDuplicates(std::vector<E> array, Key&& by) {
  removeDuplicates(array, std::forward<Key>(by));
  return array;
}
// With the element itself as the key.
template <class E>
void removeDuplicates(std::vector<E>& array) {
  removeDuplicates(array, [](const E& element) -> const E& { return element; });
}
template <class E>
[[nodiscard]] std::vector<E> removingDuplicates(std::vector<E> array) {
  removeDuplicates(array);
  return array;
}

}  // namespace lx::foundation

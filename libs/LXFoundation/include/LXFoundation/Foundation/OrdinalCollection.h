#pragma once

// Element access by position counted from the start of a collection, and by a two-level
// index path (section, item) in a collection of collections.
//
// Guarantees:
// - OrdinalCollection: a sized random-access collection that can be made empty (std::vector,
//   std::span, std::ranges::subrange and the slices of Collection.h). MutableOrdinalCollection
//   also lets its elements be replaced.
// - subscriptOffset(c, 0) is the first element, also of a slice that starts inside its base;
//   the result is a reference, so writing through it replaces that element in place.
// - An offset outside the collection stops the process (a programming error), as the plain
//   subscript does; use subscriptSafe (Collection.h) for positions from outside.
//
//   std::vector<int> v{0, 1, 2, 3, 4};
//   subscriptOffset(std::span(v).subspan(2, 3), 0) == 2
//   subscriptIndexPath(grid, IndexPath{1, 2}) = 7;     // grid[1][2] = 7

#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <source_location>
#include <type_traits>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

template <class C>
concept OrdinalCollection = std::ranges::random_access_range<C> && std::ranges::sized_range<C> &&
                            std::default_initializable<std::remove_cvref_t<C>>;

template <class C>
concept MutableOrdinalCollection =
    OrdinalCollection<C> &&
    std::indirectly_writable<std::ranges::iterator_t<C>, std::ranges::range_value_t<C>>;

// A position in a collection of collections: the outer offset and the inner offset.
struct IndexPath {
  std::ptrdiff_t section = 0;
  std::ptrdiff_t item = 0;
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// The element at `offset` from the start; a reference into the collection.
template <class C>
  requires OrdinalCollection<std::remove_reference_t<C>> &&
           (std::is_lvalue_reference_v<C> || std::ranges::borrowed_range<C>)
[[nodiscard]] decltype(auto) subscriptOffset(C&& collection, std::ptrdiff_t offset,
                                             std::source_location location = std::source_location::current()) {
  if (offset < 0 || offset >= static_cast<std::ptrdiff_t>(std::ranges::size(collection))) {
    fatalError("Index out of range", location);
  }
  return *(std::ranges::begin(collection) + offset);
}

// The element at offset `path.item` of the element at offset `path.section`.
template <class C>
  requires OrdinalCollection<std::remove_reference_t<C>> &&
           (std::is_lvalue_reference_v<C> || std::ranges::borrowed_range<C>)
[[nodiscard]] decltype(auto) subscriptIndexPath(C&& collection, IndexPath path,
                                                std::source_location location = std::source_location::current()) {
  return subscriptOffset(subscriptOffset(collection, path.section, location), path.item, location);
}

}  // namespace lx::foundation

#pragma once

// Positions and typed offsets of collections.
//
// Guarantees:
// - The safe operations never stop the process and never read outside a collection: a step
//   or an offset that would leave it fails with CollectionIndexError::indexOutOfBounds
//   (carrying the position the step started from and the requested step), before any
//   arithmetic that could overflow. The most negative step always fails.
// - The unguarded operations (index, the subscripts of the views, replaceSubrange, prefix,
//   suffix) are the fast forms for offsets already known to be valid; the caller guarantees
//   0 <= offset <= count (and offset < count for an element).
// - Everything is pure and may run on any thread; the collection must not change while an
//   operation runs. Nothing is cached between calls.
//
// Collections: random-access ranges (std::vector, std::u16string, ...) whose positions are
// offsets from the start (std::ptrdiff_t, as in Collection.h), and the text views of
// StringViews.h, which name their offset type (CollectionWithTypedIndexOffset).
//
//   UTF16View units(u"abc");
//   safeRange(units, Range(UTF16Offset(1), UTF16Offset(3)));   // "bc"
//   safeRange(units, Range(UTF16Offset(2), UTF16Offset(4)));   // indexOutOfBounds(_, 0, 4)

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Cast.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// How the operations below see a collection: its positions, stepping and name.
template <class C>
struct CollectionTraits;

// A collection that states its own positions (the text views): members startIndex(),
// endIndex(), indexAfter(i), indexBefore(i), distance(i, j), index(i, n), count(),
// element(i) and a static typeName().
template <class C>
concept SelfDescribingCollection = requires(const C& c, typename C::Index i, std::int64_t n) {
  typename C::Element;
  { c.startIndex() } -> std::same_as<typename C::Index>;
  { c.endIndex() } -> std::same_as<typename C::Index>;
  { c.indexAfter(i) } -> std::same_as<typename C::Index>;
  { c.indexBefore(i) } -> std::same_as<typename C::Index>;
  { c.distance(i, i) } -> std::same_as<std::int64_t>;
  { c.index(i, n) } -> std::same_as<typename C::Index>;
  { c.count() } -> std::same_as<std::int64_t>;
  { c.element(i) } -> std::convertible_to<typename C::Element>;
  { C::typeName() } -> std::convertible_to<std::string>;
};

template <SelfDescribingCollection C>
struct CollectionTraits<C> {
  using Index = typename C::Index;
  using Element = typename C::Element;
  static Index startIndex(const C& c) { return c.startIndex(); }
  static Index endIndex(const C& c) { return c.endIndex(); }
  static Index indexAfter(const C& c, Index i) { return c.indexAfter(i); }
  static Index indexBefore(const C& c, Index i) { return c.indexBefore(i); }
  static std::int64_t distance(const C& c, Index i, Index j) { return c.distance(i, j); }
  static Index index(const C& c, Index i, std::int64_t n) { return c.index(i, n); }
  static std::string typeName() { return std::string(C::typeName()); }
  static std::string describe(Index i) { return std::to_string(i); }
};

template <class C>
  requires(!SelfDescribingCollection<C> && std::ranges::random_access_range<const C> && std::ranges::sized_range<const C>)
struct CollectionTraits<C> {
  using Index = std::ptrdiff_t;
  using Element = std::ranges::range_value_t<const C>;
  static Index startIndex(const C&) { return 0; }
  static Index endIndex(const C& c) { return static_cast<Index>(std::ranges::size(c)); }
  static Index indexAfter(const C&, Index i) { return i + 1; }
  static Index indexBefore(const C&, Index i) { return i - 1; }
  static std::int64_t distance(const C&, Index i, Index j) { return static_cast<std::int64_t>(j) - static_cast<std::int64_t>(i); }
  static Index index(const C&, Index i, std::int64_t n) { return i + static_cast<Index>(n); }
  static std::string typeName() { return lx::foundation::typeName<C>(); }
  static std::string describe(Index i) { return std::to_string(i); }
};

template <class C>
concept IndexableCollection = requires { typename CollectionTraits<std::remove_cvref_t<C>>::Index; };

template <IndexableCollection C>
using CollectionIndex = typename CollectionTraits<std::remove_cvref_t<C>>::Index;

// A step or offset that leaves a collection of type C.
template <IndexableCollection C>
class CollectionIndexError final : public ErrorBase {
 public:
  using Index = CollectionIndex<C>;

  // The collection itself is not kept: it may be a whole document, and the error's text
  // prints "_" in its place.
  [[nodiscard]] static CollectionIndexError indexOutOfBounds(const C&, Index index, std::int64_t offset) {
    return CollectionIndexError(index, offset);
  }

  // The position the failed step started from, and the step that was asked for.
  Index index;
  std::int64_t offset;

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.CollectionIndexError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 0; }
  [[nodiscard]] std::string typeName() const override {
    return "CollectionIndexError<" + CollectionTraits<C>::typeName() + ">";
  }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override { return ErrorCase{"indexOutOfBounds", {}}; }
  [[nodiscard]] std::string debugDescription() const override { return description(); }

  // "CollectionIndexError<String.UTF16View>.indexOutOfBounds(_, 0, 5)"
  [[nodiscard]] std::string description() const {
    return typeName() + ".indexOutOfBounds(_, " + CollectionTraits<C>::describe(index) + ", " + std::to_string(offset) + ")";
  }

  friend bool operator==(const CollectionIndexError& a, const CollectionIndexError& b) {
    return a.index == b.index && a.offset == b.offset;
  }

 private:
  CollectionIndexError(Index index, std::int64_t offset) : index(index), offset(offset) {}
};

// Safe stepping of any collection. A failure leaves an in-place position unchanged.

// The position after i; fails with (i, 1) at the end. i must be a position of c.
template <IndexableCollection C>
[[nodiscard]] Result<CollectionIndex<C>> safeIndexAfter(const C& c, CollectionIndex<C> i) {
  using Traits = CollectionTraits<C>;
  if (i == Traits::endIndex(c)) return CollectionIndexError<C>::indexOutOfBounds(c, i, 1);
  return Traits::indexAfter(c, i);
}

template <IndexableCollection C>
[[nodiscard]] Result<void> safeFormIndexAfter(const C& c, CollectionIndex<C>& i) {
  auto next = safeIndexAfter(c, i);
  if (!next) return *next.error();
  i = *next.value();
  return {};
}

// The position before i; fails with (i, -1) at the start.
template <IndexableCollection C>
[[nodiscard]] Result<CollectionIndex<C>> safeIndexBefore(const C& c, CollectionIndex<C> i) {
  using Traits = CollectionTraits<C>;
  if (i == Traits::startIndex(c)) return CollectionIndexError<C>::indexOutOfBounds(c, i, -1);
  return Traits::indexBefore(c, i);
}

template <IndexableCollection C>
[[nodiscard]] Result<void> safeFormIndexBefore(const C& c, CollectionIndex<C>& i) {
  auto previous = safeIndexBefore(c, i);
  if (!previous) return *previous.error();
  i = *previous.value();
  return {};
}

// i moved by n steps when that stays inside the collection (its end included); otherwise
// fails with (i, n). n = 0 gives i without a test.
template <IndexableCollection C>
[[nodiscard]] Result<CollectionIndex<C>> safeIndex(const C& c, CollectionIndex<C> i, std::int64_t n) {
  using Traits = CollectionTraits<C>;
  if (n == 0) return i;
  if (n > 0) {
    if (Traits::distance(c, i, Traits::endIndex(c)) >= n) return Traits::index(c, i, n);
  } else if (n != std::numeric_limits<std::int64_t>::min()) {
    if (Traits::distance(c, Traits::startIndex(c), i) >= -n) return Traits::index(c, i, n);
  }
  return CollectionIndexError<C>::indexOutOfBounds(c, i, n);
}

template <IndexableCollection C>
[[nodiscard]] Result<void> safeFormIndex(const C& c, CollectionIndex<C>& i, std::int64_t n) {
  auto moved = safeIndex(c, i, n);
  if (!moved) return *moved.error();
  i = *moved.value();
  return {};
}

// Collections addressed by typed offsets: the text views.
template <class C>
concept CollectionWithTypedIndexOffset =
    SelfDescribingCollection<C> && IndexOffsetProtocol<typename C::Offset> &&
    requires(const C& c, typename C::Index i) {
      { c.slice(i, i) } -> std::same_as<C>;
    };

template <CollectionWithTypedIndexOffset C>
[[nodiscard]] typename C::Offset startOffset(const C&) {
  return typename C::Offset(0);
}

template <CollectionWithTypedIndexOffset C>
[[nodiscard]] typename C::Offset endOffset(const C& c) {
  return typename C::Offset(c.count());
}

// The number of steps from i to j, negative when j comes before i (offset(from:to:)).
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] typename C::Offset offset(const C& c, typename C::Index i, typename C::Index j) {
  return typename C::Offset(c.distance(i, j));
}

// The offset of position i (offset(for:)).
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] typename C::Offset offset(const C& c, typename C::Index i) {
  return offset(c, c.startIndex(), i);
}

template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Range<typename C::Offset> offsetRange(const C& c, const Range<typename C::Index>& range) {
  const auto lower = offset(c, range.lowerBound);
  return Range<typename C::Offset>(lower, lower.advanced(c.distance(range.lowerBound, range.upperBound)));
}

// i moved by o; unguarded.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] typename C::Index index(const C& c, typename C::Index i, typename C::Offset o) {
  return c.index(i, o.rawValue());
}

// i moved by o, or none when the step would pass `limit` (reaching it is allowed; a limit
// behind i in the direction of the step has no effect).
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] std::optional<typename C::Index> index(const C& c, typename C::Index i, typename C::Offset o,
                                                     typename C::Index limit) {
  const std::int64_t n = o.rawValue();
  if (n > 0 && !(limit < i) && c.distance(i, limit) < n) return std::nullopt;
  if (n < 0 && !(i < limit) && (n == std::numeric_limits<std::int64_t>::min() || c.distance(limit, i) < -n)) {
    return std::nullopt;
  }
  return c.index(i, n);
}

// i moved by o when that stays inside the collection; otherwise indexOutOfBounds(i, o).
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Result<typename C::Index> safeIndex(const C& c, typename C::Index i, typename C::Offset o) {
  const std::int64_t n = o.rawValue();
  if (n == 0) return i;
  if (n > 0) {
    if (c.distance(i, c.endIndex()) >= n) return c.index(i, n);
  } else if (n != std::numeric_limits<std::int64_t>::min()) {
    if (c.distance(c.startIndex(), i) >= -n) return c.index(i, n);
  }
  return CollectionIndexError<C>::indexOutOfBounds(c, i, n);
}

// The position at offset o from the start.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Result<typename C::Index> safeIndex(const C& c, typename C::Offset o) {
  return safeIndex(c, c.startIndex(), o);
}

// The element at offset o; at the end offset fails with OptionalError::unexpectedNilError.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Result<typename C::Element> safeElementAt(const C& c, typename C::Offset o) {
  auto position = safeIndex(c, o);
  if (!position) return *position.error();
  if (*position.value() == c.endIndex()) return OptionalError<typename C::Element>::unexpectedNilError();
  return typename C::Element(c.element(*position.value()));
}

// The slice lower..<upper when 0 <= lower and upper <= count, otherwise none.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] std::optional<C> subscriptSafe(const C& c, const Range<typename C::Offset>& range) {
  if (range.lowerBound.rawValue() < 0) return std::nullopt;
  auto upper = safeIndex(c, range.upperBound);
  if (!upper) return std::nullopt;
  return c.slice(c.index(c.startIndex(), range.lowerBound.rawValue()), *upper.value());
}

// The slice lower..<upper; fails for the lower bound first.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Result<C> safeRange(const C& c, const Range<typename C::Offset>& range) {
  auto lower = safeIndex(c, range.lowerBound);
  if (!lower) return *lower.error();
  auto upper = safeIndex(c, range.upperBound);
  if (!upper) return *upper.error();
  return c.slice(*lower.value(), *upper.value());
}

// The slices start..<lower, lower..<upper and upper..<end.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] Result<std::array<C, 3>> safeSplitRange(const C& c, const Range<typename C::Offset>& range) {
  auto lower = safeIndex(c, range.lowerBound);
  if (!lower) return *lower.error();
  auto upper = safeIndex(c, range.upperBound);
  if (!upper) return *upper.error();
  return std::array<C, 3>{c.slice(c.startIndex(), *lower.value()), c.slice(*lower.value(), *upper.value()),
                          c.slice(*upper.value(), c.endIndex())};
}

// The first o elements, all of them when there are fewer. o must not be negative.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] C prefix(const C& c, typename C::Offset o) {
  auto end = index(c, c.startIndex(), o, c.endIndex());
  return c.slice(c.startIndex(), end.value_or(c.endIndex()));
}

// The last o elements, all of them when there are fewer. o must not be negative.
template <CollectionWithTypedIndexOffset C>
[[nodiscard]] C suffix(const C& c, typename C::Offset o) {
  auto start = index(c, c.endIndex(), -o, c.startIndex());
  return c.slice(start.value_or(c.startIndex()), c.endIndex());
}

// The offsets of the first run of elements equal to `elements`; 0..<0 for no elements; none
// when they do not occur.
template <CollectionWithTypedIndexOffset C, std::ranges::forward_range Elements>
[[nodiscard]] std::optional<Range<typename C::Offset>> firstOffsetRange(const C& c, const Elements& elements) {
  using Offset = typename C::Offset;
  const auto wanted = static_cast<std::int64_t>(std::ranges::distance(elements));
  if (wanted == 0) return Range<Offset>(Offset(0), Offset(0));
  std::int64_t offset = 0;
  for (auto i = c.startIndex(); i != c.endIndex(); i = c.indexAfter(i), ++offset) {
    auto j = i;
    bool matches = true;
    for (const auto& expected : elements) {
      if (j == c.endIndex() || !(typename C::Element(c.element(j)) == expected)) {
        matches = false;
        break;
      }
      j = c.indexAfter(j);
    }
    if (matches) return Range<Offset>(Offset(offset), Offset(offset + wanted));
  }
  return std::nullopt;
}

// The offsets of the last such run; endOffset..<endOffset for no elements.
template <CollectionWithTypedIndexOffset C, std::ranges::forward_range Elements>
[[nodiscard]] std::optional<Range<typename C::Offset>> lastOffsetRange(const C& c, const Elements& elements) {
  using Offset = typename C::Offset;
  const auto wanted = static_cast<std::int64_t>(std::ranges::distance(elements));
  const std::int64_t count = c.count();
  if (wanted == 0) return Range<Offset>(Offset(count), Offset(count));
  std::int64_t offset = count;
  for (auto i = c.endIndex(); i != c.startIndex();) {
    i = c.indexBefore(i);
    --offset;
    auto j = i;
    bool matches = true;
    for (const auto& expected : elements) {
      if (j == c.endIndex() || !(typename C::Element(c.element(j)) == expected)) {
        matches = false;
        break;
      }
      j = c.indexAfter(j);
    }
    if (matches) return Range<Offset>(Offset(offset), Offset(offset + wanted));
  }
  return std::nullopt;
}

}  // namespace lx::foundation

#pragma once

// Arithmetic on Range<Bound> (half-open, lowerBound..<upperBound) and ClosedRange<Bound>
// (lowerBound...upperBound), and checked construction from outside bounds.
//
// Guarantees:
// - The types (IndexOffsetRange.h) keep lowerBound <= upperBound and stop the process when
//   asked for anything else; makeRange/makeClosedRange are the checked forms for bounds that
//   come from outside.
// - Every operation here is pure and allocation-free; none of them builds a range whose lower
//   bound exceeds its upper bound.
//
//   Range<int> a(0, 3), b(3, 5);
//   intersection(a, b, false)        // none: the ranges only touch
//   intersection(a, b, true)         // 3..<3
//   distance(Range<int>(0, 3), Range<int>(5, 9))   // 2

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// Why a range could not be built from outside bounds.
class RangeError final : public CaseError {
 public:
  enum class Case {
    // The lower bound lies above the upper bound.
    invalidBounds,
    // An end (location plus length) lies outside the signed 64-bit range.
    boundOverflow,
  };
  explicit RangeError(Case value) : CaseError(table(), static_cast<int>(value)) {}
  static RangeError invalidBounds() { return RangeError(Case::invalidBounds); }
  static RangeError boundOverflow() { return RangeError(Case::boundOverflow); }
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }

 private:
  static const Table& table();
};

// A range over an ordered bound type with lowerBound and upperBound: Range and ClosedRange.
template <class R>
concept AnyRange = requires(const R& range) {
  range.lowerBound;
  range.upperBound;
  requires std::same_as<std::remove_cvref_t<decltype(range.lowerBound)>, std::remove_cvref_t<decltype(range.upperBound)>>;
};
template <AnyRange R>
using RangeBound = std::remove_cvref_t<decltype(std::declval<const R&>().lowerBound)>;

// Checked construction for bounds from outside: invalidBounds when lower > upper (or the
// bounds are unordered, as NaN is).
template <class Bound>
[[nodiscard]] Result<Range<Bound>> makeRange(Bound lower, Bound upper) {
  if (!(lower < upper) && !(lower == upper)) return RangeError::invalidBounds();
  return Range<Bound>(std::move(lower), std::move(upper));
}
template <class Bound>
[[nodiscard]] Result<ClosedRange<Bound>> makeClosedRange(Bound lower, Bound upper) {
  if (!(lower < upper) && !(lower == upper)) return RangeError::invalidBounds();
  return ClosedRange<Bound>(std::move(lower), std::move(upper));
}

namespace detail {
template <class R>
struct RangeKind;
template <class B>
struct RangeKind<Range<B>> {
  static constexpr bool closed = false;
};
template <class B>
struct RangeKind<ClosedRange<B>> {
  static constexpr bool closed = true;
};
}  // namespace detail

// Range or ClosedRange.
template <class R>
concept HalfOpenOrClosedRange = requires { detail::RangeKind<R>::closed; };

// The empty range from 0 to 0 (Range.zero).
template <class Bound>
[[nodiscard]] constexpr Range<Bound> zeroRange() {
  return Range<Bound>(Bound(0), Bound(0));
}

// upper - lower, for both kinds: the closed range 1...3 has length 2.
template <HalfOpenOrClosedRange R>
[[nodiscard]] auto length(const R& range) {
  return range.upperBound - range.lowerBound;
}

// (lower + upper) * 0.5.
template <HalfOpenOrClosedRange R>
  requires std::floating_point<RangeBound<R>>
[[nodiscard]] RangeBound<R> mid(const R& range) {
  return (range.lowerBound + range.upperBound) * RangeBound<R>(0.5);
}

// Moves both bounds by `amount`.
template <HalfOpenOrClosedRange R, class Amount>
[[nodiscard]] R translating(const R& range, const Amount& amount) {
  return R(range.lowerBound + amount, range.upperBound + amount);
}
template <HalfOpenOrClosedRange R, class Amount>
void translate(R& range, const Amount& amount) {
  range = translating(range, amount);
}

// The smallest range that covers both (and the gap between them).
template <class Bound>
void formUnion(Range<Bound>& range, const Range<Bound>& other) {
  range = Range<Bound>(std::min(range.lowerBound, other.lowerBound),
                       std::max(range.upperBound, other.upperBound));
}
template <class Bound>
[[nodiscard]] Range<Bound> union_(Range<Bound> range, const Range<Bound>& other) {
  formUnion(range, other);
  return range;
}

// The overlap of two half-open ranges, or none.
//
// With allowZeroLengthIntersection, these give an empty range first, in this order: this
// range ends where the other starts (u..<u); the other ends where this starts (l..<l); the
// other is empty and lies within this one, ends included (the other); this one is empty and
// lies within the other, ends included (this one). Otherwise ranges that only touch give
// none, and the result runs from the larger lower bound to the smaller upper bound.
//   intersection(0..<3, 3..<5, false) == none;  intersection(0..<3, 3..<5, true) == 3..<3
//   intersection(0..<5, 2..<2, false) == 2..<2
template <class Bound>
[[nodiscard]] std::optional<Range<Bound>> intersection(const Range<Bound>& range, const Range<Bound>& other,
                                                       bool allowZeroLengthIntersection) {
  const Bound& l = range.lowerBound;
  const Bound& u = range.upperBound;
  const Bound& p = other.lowerBound;
  const Bound& q = other.upperBound;
  if (allowZeroLengthIntersection) {
    if (u == p) return Range<Bound>(u, u);
    if (q == l) return Range<Bound>(l, l);
    if (other.isEmpty() && !(p < l) && !(u < p)) return other;
    if (range.isEmpty() && !(l < p) && !(q < l)) return range;
  }
  if (!(p < u) || !(l < q)) return std::nullopt;  // u <= p or q <= l
  return Range<Bound>(std::clamp(l, p, q), std::clamp(u, p, q));
}

// Whether `other` lies within `range`: an empty range at the upper bound is contained.
template <class Bound>
[[nodiscard]] bool contains(const Range<Bound>& range, const Range<Bound>& other) {
  return !(other.lowerBound < range.lowerBound) && !(range.upperBound < other.upperBound);
}

// The gap between two ranges: 0 when they overlap or touch, or one holds an empty range
// inside the other; otherwise from the earlier's upper bound to the later's lower bound.
//   distance(0..<3, 5..<9) == 2 == distance(5..<9, 0..<3)
template <class Bound>
[[nodiscard]] auto distance(const Range<Bound>& range, const Range<Bound>& other) -> decltype(Bound() - Bound()) {
  using Distance = decltype(Bound() - Bound());
  if (intersection(range, other, false)) return Distance(0);
  if (range.upperBound < other.lowerBound) return other.lowerBound - range.upperBound;
  if (other.upperBound < range.lowerBound) return range.lowerBound - other.upperBound;
  return Distance(0);
}

}  // namespace lx::foundation

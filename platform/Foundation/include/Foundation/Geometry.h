#pragma once

// The platform's geometry values: CGFloat, CGPoint, CGSize and CGRect, with the rectangle
// accessors and standardisation.
//
// Guarantees:
// - A rectangle may be stored with a negative width or height; the accessors read its
//   standardised form (non-negative size, origin at the minimum corner).
// - CGRectNull is the rectangle at (+infinity, +infinity) with a zero size; CGRectIsNull is
//   true for any rectangle whose origin has an infinite x or y. The null rectangle's minimum,
//   middle and maximum are +infinity; standardising it gives it back.
// - Plain values: every function is pure and may run on any thread.

#include <cmath>
#include <limits>

namespace platform::foundation {

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
  friend bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  friend bool operator==(const CGRect&, const CGRect&) = default;
};

inline constexpr CGRect CGRectNull{{std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()},
                                   {0, 0}};

[[nodiscard]] constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }
[[nodiscard]] constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) { return CGSize{width, height}; }
[[nodiscard]] constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return CGRect{{x, y}, {width, height}};
}

[[nodiscard]] bool CGRectIsNull(const CGRect& rect);
// The same rectangle with a non-negative width and height.
[[nodiscard]] CGRect CGRectStandardize(const CGRect& rect);

[[nodiscard]] CGFloat CGRectGetMinX(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetMidX(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetMaxX(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetMinY(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetMidY(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetMaxY(const CGRect& rect);
// The standardised width and height (never negative).
[[nodiscard]] CGFloat CGRectGetWidth(const CGRect& rect);
[[nodiscard]] CGFloat CGRectGetHeight(const CGRect& rect);

}  // namespace platform::foundation

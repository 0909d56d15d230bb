#pragma once

// Rounding of points, sizes and rectangles to a step, so that frames land on whole points
// or pixels, and clamping a point into a rectangle.
//
// Guarantees:
// - FloatingPointRoundable: CGPoint, CGSize and CGRect, with CGFloat as PrecisionType;
//   rounded(value, rule, step) is a rounded copy and round(value, rule, step) rounds in
//   place, with the rules of rounded() in Rounding.h for each coordinate.
// - A rectangle's edges are rounded, not its size: the origin and the opposite edges are
//   rounded and the size is their difference, so a rectangle stored with a negative width or
//   height keeps that orientation. The null rectangle is returned unchanged.
// - clamp(point, rect) is the nearest point inside the rectangle; a NaN coordinate stays NaN.
//   A rectangle whose edges are NaN stops the process (a programming error); checkedClamp is
//   the form for rectangles from outside and fails with InvalidRectangleError instead.
//
//   rounded(CGRectMake(0.4, 0.4, 10.2, 10.2), FloatingPointRoundingRule::toNearestOrAwayFromZero, 1.0)
//       == CGRectMake(0, 0, 11, 11)

#include <source_location>

#include "Foundation/Geometry.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Rounding.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

using platform::foundation::CGFloat;
using platform::foundation::CGPoint;
using platform::foundation::CGRect;
using platform::foundation::CGSize;

template <class T>
struct FloatingPointRoundableTraits;
template <>
struct FloatingPointRoundableTraits<CGPoint> {
  using PrecisionType = CGFloat;
};
template <>
struct FloatingPointRoundableTraits<CGSize> {
  using PrecisionType = CGFloat;
};
template <>
struct FloatingPointRoundableTraits<CGRect> {
  using PrecisionType = CGFloat;
};

template <class T>
concept FloatingPointRoundable = requires(const T& value, FloatingPointRoundingRule rule,
                                          typename FloatingPointRoundableTraits<T>::PrecisionType step) {
  { rounded(value, rule, step) } -> std::same_as<T>;
};

[[nodiscard]] CGPoint rounded(const CGPoint& point, FloatingPointRoundingRule rule, CGFloat step);
[[nodiscard]] CGSize rounded(const CGSize& size, FloatingPointRoundingRule rule, CGFloat step);
[[nodiscard]] CGRect rounded(const CGRect& rect, FloatingPointRoundingRule rule, CGFloat step);

// value becomes rounded(value, rule, step).
template <FloatingPointRoundable T>
void round(T& value, FloatingPointRoundingRule rule, typename FloatingPointRoundableTraits<T>::PrecisionType step) {
  value = rounded(value, rule, step);
}

// A rectangle whose edges are not numbers.
class InvalidRectangleError final : public CaseError {
 public:
  enum class Case { edgeIsNotANumber };
  explicit InvalidRectangleError(Case value = Case::edgeIsNotANumber) : CaseError(table(), static_cast<int>(value)) {}

 private:
  static const Table& table();
};

// The nearest point inside `rect`.
[[nodiscard]] CGPoint clamp(const CGPoint& point, const CGRect& rect,
                            std::source_location location = std::source_location::current());
[[nodiscard]] Result<CGPoint> checkedClamp(const CGPoint& point, const CGRect& rect);

}  // namespace lx::foundation

#include "LXFoundation/FoundationExtensions/GeometryExtensions.h"

#include <array>
#include <cmath>
#include <string_view>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

using namespace platform::foundation;

CGPoint rounded(const CGPoint& point, FloatingPointRoundingRule rule, CGFloat step) {
  return CGPoint{rounded(point.x, rule, step), rounded(point.y, rule, step)};
}

CGSize rounded(const CGSize& size, FloatingPointRoundingRule rule, CGFloat step) {
  return CGSize{rounded(size.width, rule, step), rounded(size.height, rule, step)};
}

CGRect rounded(const CGRect& rect, FloatingPointRoundingRule rule, CGFloat step) {
  if (CGRectIsNull(rect)) return rect;
  // The edge opposite the origin: the maximum when the origin is the minimum, otherwise
  // (a negative width or height) the minimum.
  const CGFloat farX = rect.origin.x == CGRectGetMinX(rect) ? CGRectGetMaxX(rect) : CGRectGetMinX(rect);
  const CGFloat farY = rect.origin.y == CGRectGetMinY(rect) ? CGRectGetMaxY(rect) : CGRectGetMinY(rect);
  const CGPoint origin = rounded(rect.origin, rule, step);
  const CGFloat roundedFarX = rounded(farX, rule, step);
  const CGFloat roundedFarY = rounded(farY, rule, step);
  return CGRect{origin, CGSize{roundedFarX - origin.x, roundedFarY - origin.y}};
}

const CaseError::Table& InvalidRectangleError::table() {
  static constexpr std::array<std::string_view, 1> names = {"edgeIsNotANumber"};
  static const Table table{"LXFoundation.InvalidRectangleError", "InvalidRectangleError", names};
  return table;
}

Result<CGPoint> checkedClamp(const CGPoint& point, const CGRect& rect) {
  const CGFloat minX = CGRectGetMinX(rect);
  const CGFloat maxX = CGRectGetMaxX(rect);
  const CGFloat minY = CGRectGetMinY(rect);
  const CGFloat maxY = CGRectGetMaxY(rect);
  if (std::isnan(minX) || std::isnan(maxX) || std::isnan(minY) || std::isnan(maxY)) return InvalidRectangleError();
  // min(max(v, low), high), keeping a NaN coordinate.
  const auto clampValue = [](CGFloat v, CGFloat low, CGFloat high) {
    const CGFloat raised = v < low ? low : v;
    return high < raised ? high : raised;
  };
  return CGPoint{clampValue(point.x, minX, maxX), clampValue(point.y, minY, maxY)};
}

CGPoint clamp(const CGPoint& point, const CGRect& rect, std::source_location location) {
  Result<CGPoint> result = checkedClamp(point, rect);
  if (result.isFailure()) fatalError("Cannot clamp a point into a rectangle whose edges are not numbers", location);
  return *result.value();
}

}  // namespace lx::foundation

#include "Foundation/Geometry.h"

namespace platform::foundation {

bool CGRectIsNull(const CGRect& rect) {
  return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

CGRect CGRectStandardize(const CGRect& rect) {
  if (CGRectIsNull(rect)) return rect;
  CGRect result = rect;
  if (result.size.width < 0) {
    result.origin.x += result.size.width;
    result.size.width = -result.size.width;
  }
  if (result.size.height < 0) {
    result.origin.y += result.size.height;
    result.size.height = -result.size.height;
  }
  return result;
}

CGFloat CGRectGetMinX(const CGRect& rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(const CGRect& rect) { return CGRectStandardize(rect).origin.y; }

CGFloat CGRectGetMidX(const CGRect& rect) {
  const CGRect r = CGRectStandardize(rect);
  return r.origin.x + r.size.width / 2;
}
CGFloat CGRectGetMidY(const CGRect& rect) {
  const CGRect r = CGRectStandardize(rect);
  return r.origin.y + r.size.height / 2;
}

CGFloat CGRectGetMaxX(const CGRect& rect) {
  const CGRect r = CGRectStandardize(rect);
  return r.origin.x + r.size.width;
}
CGFloat CGRectGetMaxY(const CGRect& rect) {
  const CGRect r = CGRectStandardize(rect);
  return r.origin.y + r.size.height;
}

CGFloat CGRectGetWidth(const CGRect& rect) { return CGRectStandardize(rect).size.width; }
CGFloat CGRectGetHeight(const CGRect& rect) { return CGRectStandardize(rect).size.height; }

}  // namespace platform::foundation

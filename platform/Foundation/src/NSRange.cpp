#include "Foundation/NSRange.h"

#include <algorithm>

namespace platform::foundation {

NSRange NSIntersectionRange(NSRange a, NSRange b) {
  const NSInteger start = std::max(a.location, b.location);
  const NSInteger end = std::min(NSMaxRange(a), NSMaxRange(b));
  if (end <= start) return NSRange{0, 0};
  return NSRange{start, end - start};
}

NSRange NSUnionRange(NSRange a, NSRange b) {
  const NSInteger start = std::min(a.location, b.location);
  const NSInteger end = std::max(NSMaxRange(a), NSMaxRange(b));
  return NSRange{start, end - start};
}

}  // namespace platform::foundation

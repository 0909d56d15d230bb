#include "LXFoundation/FoundationExtensions/NSRangeExtensions.h"

#include <algorithm>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

using platform::foundation::NSInteger;
using platform::foundation::NSRange;

namespace {

std::optional<NSInteger> endOf(const NSRange& range) {
  NSInteger end = 0;
  if (__builtin_add_overflow(range.location, range.length, &end)) return std::nullopt;
  return end;
}

NSInteger requireEnd(const NSRange& range, std::source_location location) {
  const auto end = endOf(range);
  if (!end) fatalError("Range end exceeds the largest signed 64-bit integer", location);
  return *end;
}

}  // namespace

NSRange nsRange(const Range<UTF16Offset>& range) {
  return NSRange{range.lowerBound.rawValue(), (range.upperBound - range.lowerBound).rawValue()};
}

Result<Range<UTF16Offset>> checkedUTF16ViewRange(const NSRange& range) {
  if (range.length < 0) return RangeError::invalidBounds();
  const auto end = endOf(range);
  if (!end) return RangeError::boundOverflow();
  return Range<UTF16Offset>(UTF16Offset(range.location), UTF16Offset(*end));
}

Range<UTF16Offset> utf16ViewRange(const NSRange& range, std::source_location location) {
  const NSInteger end = requireEnd(range, location);
  if (range.length < 0) fatalError("Range requires a non-negative length", location);
  return Range<UTF16Offset>(UTF16Offset(range.location), UTF16Offset(end));
}

std::optional<NSRange> intersection(const NSRange& range, const NSRange& other, bool allowZeroLengthIntersection,
                                    std::source_location location) {
  const NSInteger end = requireEnd(range, location);
  const NSInteger otherEnd = requireEnd(other, location);
  const auto within = [](NSInteger point, NSInteger start, NSInteger stop) { return start <= point && point <= stop; };
  if (allowZeroLengthIntersection) {
    if (end == other.location) return NSRange{other.location, 0};
    if (otherEnd == range.location) return NSRange{range.location, 0};
    if (other.length == 0 && within(other.location, range.location, end)) return NSRange{other.location, 0};
    if (range.length == 0 && within(range.location, other.location, otherEnd)) return NSRange{range.location, 0};
    const NSRange overlap = platform::foundation::NSIntersectionRange(range, other);
    if (overlap.length == 0) return std::nullopt;
    return overlap;
  }
  NSInteger start = 0;
  if (other.location <= range.location && range.location < otherEnd) {
    start = range.location;
  } else if (range.location <= other.location && other.location < end) {
    start = other.location;
  } else {
    return std::nullopt;
  }
  return NSRange{start, std::min(end, otherEnd) - start};
}

std::optional<NSRange> strictUnion(const NSRange& range, const NSRange& other, std::source_location location) {
  const NSInteger end = requireEnd(range, location);
  const NSInteger otherEnd = requireEnd(other, location);
  const bool overlaps = platform::foundation::NSIntersectionRange(range, other).length > 0;
  if (!overlaps && end != other.location && otherEnd != range.location) return std::nullopt;
  return platform::foundation::NSUnionRange(range, other);
}

}  // namespace lx::foundation

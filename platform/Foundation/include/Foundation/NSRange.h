#pragma once

// The platform's range of text: a location and a length in UTF-16 code units, and
// NSNotFound, the location of a range that was not found.
//
// Guarantees:
// - Plain values; the functions are pure and may run on any thread.
// - NSMaxRange, NSIntersectionRange and NSUnionRange compute ends as location + length;
//   callers keep those ends inside the signed 64-bit range.
// - NSIntersectionRange of ranges that do not overlap has length 0 (its location is then
//   meaningless: 0).

#include <cstdint>
#include <limits>

namespace platform::foundation {

using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;

inline constexpr NSInteger NSNotFound = std::numeric_limits<NSInteger>::max();

struct NSRange {
  NSInteger location = 0;
  NSInteger length = 0;
  friend bool operator==(const NSRange&, const NSRange&) = default;
};

[[nodiscard]] constexpr NSRange NSMakeRange(NSInteger location, NSInteger length) { return NSRange{location, length}; }
[[nodiscard]] constexpr NSInteger NSMaxRange(NSRange range) { return range.location + range.length; }
// Whether location lies in [range.location, NSMaxRange(range)).
[[nodiscard]] constexpr bool NSLocationInRange(NSInteger location, NSRange range) {
  return location >= range.location && location - range.location < range.length;
}
// The overlap; length 0 when there is none.
[[nodiscard]] NSRange NSIntersectionRange(NSRange a, NSRange b);
// From the smaller location to the larger end.
[[nodiscard]] NSRange NSUnionRange(NSRange a, NSRange b);

}  // namespace platform::foundation

#pragma once

// Operations on text ranges (Foundation/NSRange.h, a location and a length in UTF-16 code
// units) and their conversion to and from ranges of UTF-16 offsets.
//
// Guarantees:
// - Pure functions, any thread.
// - An end (location + length) beyond the largest signed 64-bit integer, or a range that is
//   not a valid half-open range (negative length), stops the process in the plain forms (a
//   programming error); checkedUTF16ViewRange is the form for ranges from outside and fails
//   with RangeError instead.
//
//   intersection(NSMakeRange(0, 5), NSMakeRange(5, 3), false) == none
//   intersection(NSMakeRange(0, 5), NSMakeRange(5, 3), true) == NSMakeRange(5, 0)
//   strictUnion(NSMakeRange(0, 5), NSMakeRange(5, 3)) == NSMakeRange(0, 8)

#include <optional>
#include <source_location>

#include "Foundation/NSRange.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/Range.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The range lower..<upper as a location and a length.
[[nodiscard]] platform::foundation::NSRange nsRange(const Range<UTF16Offset>& range);

// location ..< location + length (also the range made from a text range).
[[nodiscard]] Range<UTF16Offset> utf16ViewRange(const platform::foundation::NSRange& range,
                                                std::source_location location = std::source_location::current());
// The same for ranges from outside: boundOverflow when the end leaves the signed 64-bit range,
// invalidBounds for a negative length.
[[nodiscard]] Result<Range<UTF16Offset>> checkedUTF16ViewRange(const platform::foundation::NSRange& range);

// Whether the length is zero.
[[nodiscard]] constexpr bool isEmpty(const platform::foundation::NSRange& range) { return range.length == 0; }

// The common part of two ranges, or none.
//
// Without allowZeroLengthIntersection: the result starts at the receiver's location when it
// lies in [other.location, other's end), else at the other's location when that lies in
// [location, end), else there is none; it ends at the smaller end. So an empty range inside
// the other, or at its start, gives an empty result at its location; ranges that only touch
// give none.
// With it, in this order: the receiver ends where the other starts (empty at the other's
// location); the other ends where the receiver starts (empty at the receiver's location); the
// other is empty and lies within the receiver, ends included (empty there); the receiver is
// empty and lies within the other, ends included (empty there); otherwise the overlap, none
// when it is empty.
[[nodiscard]] std::optional<platform::foundation::NSRange> intersection(
    const platform::foundation::NSRange& range, const platform::foundation::NSRange& other,
    bool allowZeroLengthIntersection, std::source_location location = std::source_location::current());

// The union when the ranges overlap or touch, otherwise none.
[[nodiscard]] std::optional<platform::foundation::NSRange> strictUnion(
    const platform::foundation::NSRange& range, const platform::foundation::NSRange& other,
    std::source_location location = std::source_location::current());

}  // namespace lx::foundation

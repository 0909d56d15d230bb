#include "LXFoundation/FoundationExtensions/NSRangeExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

namespace platform::foundation {
// How the assertions below print a range.
std::ostream& operator<<(std::ostream& out, const NSRange& r);
std::ostream& operator<<(std::ostream& out, const NSRange& r) {
  return out << "(" << r.location << ", " << r.length << ")";
}
}  // namespace platform::foundation

namespace lx::foundation {
namespace {

using platform::foundation::NSMakeRange;
using platform::foundation::NSNotFound;
using platform::foundation::NSRange;

TEST(NSRangeExtensionsTest, IntersectionInBothModes) {
  struct Case {
    NSRange a;
    NSRange b;
    std::optional<NSRange> strict;
    std::optional<NSRange> allowingEmpty;
  };
  const Case cases[] = {
      {NSMakeRange(0, 5), NSMakeRange(5, 3), std::nullopt, NSMakeRange(5, 0)},  // touching
      {NSMakeRange(5, 3), NSMakeRange(0, 5), std::nullopt, NSMakeRange(5, 0)},
      {NSMakeRange(0, 5), NSMakeRange(2, 10), NSMakeRange(2, 3), NSMakeRange(2, 3)},
      {NSMakeRange(2, 10), NSMakeRange(0, 5), NSMakeRange(2, 3), NSMakeRange(2, 3)},
      {NSMakeRange(3, 0), NSMakeRange(0, 5), NSMakeRange(3, 0), NSMakeRange(3, 0)},  // empty inside
      {NSMakeRange(0, 5), NSMakeRange(3, 0), NSMakeRange(3, 0), NSMakeRange(3, 0)},
      {NSMakeRange(0, 5), NSMakeRange(0, 0), NSMakeRange(0, 0), NSMakeRange(0, 0)},  // empty at the start
      {NSMakeRange(5, 0), NSMakeRange(0, 5), std::nullopt, NSMakeRange(5, 0)},      // empty at the end
      {NSMakeRange(0, 2), NSMakeRange(4, 3), std::nullopt, std::nullopt},
      {NSMakeRange(1, 8), NSMakeRange(3, 2), NSMakeRange(3, 2), NSMakeRange(3, 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intersection(c.a, c.b, false), c.strict) << c.a << " " << c.b;
    EXPECT_EQ(intersection(c.a, c.b, true), c.allowingEmpty) << c.a << " " << c.b;
  }
}

TEST(NSRangeExtensionsTest, StrictUnionNeedsOverlapOrContact) {
  EXPECT_EQ(strictUnion(NSMakeRange(0, 5), NSMakeRange(5, 3)), NSMakeRange(0, 8));
  EXPECT_EQ(strictUnion(NSMakeRange(5, 3), NSMakeRange(0, 5)), NSMakeRange(0, 8));
  EXPECT_EQ(strictUnion(NSMakeRange(0, 5), NSMakeRange(2, 10)), NSMakeRange(0, 12));
  EXPECT_EQ(strictUnion(NSMakeRange(0, 5), NSMakeRange(6, 1)), std::nullopt);
  EXPECT_EQ(strictUnion(NSMakeRange(0, 5), NSMakeRange(2, 0)), std::nullopt);  // nothing in common
}

TEST(NSRangeExtensionsTest, ConversionToAndFromOffsetRanges) {
  const Range<UTF16Offset> range(UTF16Offset(3), UTF16Offset(10));
  EXPECT_EQ(nsRange(range), NSMakeRange(3, 7));
  EXPECT_EQ(utf16ViewRange(NSMakeRange(3, 7)), range);
  EXPECT_TRUE(isEmpty(NSMakeRange(4, 0)));
  EXPECT_FALSE(isEmpty(NSMakeRange(4, 1)));

  const auto overflow = checkedUTF16ViewRange(NSMakeRange(NSNotFound, 1));
  EXPECT_TRUE(overflow.error()->matches(RangeError::boundOverflow()));
  EXPECT_TRUE(checkedUTF16ViewRange(NSMakeRange(2, -1)).error()->matches(RangeError::invalidBounds()));
  EXPECT_EQ(checkedUTF16ViewRange(NSMakeRange(NSNotFound, 0)).value(),
            Range<UTF16Offset>(UTF16Offset::notFound(), UTF16Offset::notFound()));
}

TEST(NSRangeExtensionsDeathTest, EndsBeyondTheSigned64BitRangeStop) {
  EXPECT_DEATH((void)intersection(NSMakeRange(NSNotFound, 1), NSMakeRange(0, 1), false), "exceeds the largest");
  EXPECT_DEATH((void)strictUnion(NSMakeRange(0, 1), NSMakeRange(1, NSNotFound)), "exceeds the largest");
  EXPECT_DEATH((void)utf16ViewRange(NSMakeRange(NSNotFound, 1)), "exceeds the largest");
}

}  // namespace
}  // namespace lx::foundation

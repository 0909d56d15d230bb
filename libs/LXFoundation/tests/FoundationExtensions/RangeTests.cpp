#include "LXFoundation/FoundationExtensions/Range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace lx::foundation {
namespace {

using R = Range<int>;

TEST(RangeIntersectionTest, WithAndWithoutZeroLengthResults) {
  struct Case {
    R a;
    R b;
    std::optional<R> strict;
    std::optional<R> allowingEmpty;
  };
  const Case cases[] = {
      {R(0, 3), R(3, 5), std::nullopt, R(3, 3)},      // touching
      {R(3, 5), R(0, 3), std::nullopt, R(3, 3)},      // touching, other order
      {R(0, 5), R(2, 2), R(2, 2), R(2, 2)},           // empty range strictly inside
      {R(2, 2), R(0, 5), R(2, 2), R(2, 2)},           // this one empty, inside the other
      {R(0, 5), R(2, 9), R(2, 5), R(2, 5)},           // overlap
      {R(0, 5), R(0, 0), std::nullopt, R(0, 0)},      // empty range at the start
      {R(0, 5), R(5, 5), std::nullopt, R(5, 5)},      // empty range at the end
      {R(0, 2), R(4, 6), std::nullopt, std::nullopt}, // apart
      {R(1, 8), R(3, 4), R(3, 4), R(3, 4)},           // contained
      {R(4, 4), R(4, 4), std::nullopt, R(4, 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intersection(c.a, c.b, false), c.strict) << c.a << " " << c.b;
    EXPECT_EQ(intersection(c.a, c.b, true), c.allowingEmpty) << c.a << " " << c.b;
  }
}

TEST(RangeArithmeticTest, DistanceUnionContainmentAndLength) {
  EXPECT_EQ(distance(R(0, 3), R(5, 9)), 2);
  EXPECT_EQ(distance(R(5, 9), R(0, 3)), 2);
  EXPECT_EQ(distance(R(0, 3), R(3, 9)), 0);
  EXPECT_EQ(distance(R(0, 9), R(3, 4)), 0);
  EXPECT_EQ(distance(R(0, 5), R(2, 2)), 0);

  R range(0, 2);
  formUnion(range, R(5, 9));
  EXPECT_EQ(range, R(0, 9));
  EXPECT_EQ(union_(R(5, 9), R(0, 2)), R(0, 9));

  EXPECT_TRUE(contains(R(0, 5), R(5, 5)));
  EXPECT_TRUE(contains(R(0, 5), R(0, 5)));
  EXPECT_FALSE(contains(R(0, 5), R(4, 6)));

  EXPECT_EQ(length(R(2, 7)), 5);
  EXPECT_EQ(length(ClosedRange<int>(2, 2)), 0);
  EXPECT_EQ(length(ClosedRange<int>(1, 3)), 2);
  EXPECT_DOUBLE_EQ(mid(Range<double>(1.0, 4.0)), 2.5);
  EXPECT_DOUBLE_EQ(mid(ClosedRange<double>(-2.0, 2.0)), 0.0);
  EXPECT_EQ(zeroRange<int>(), R(0, 0));
}

TEST(RangeArithmeticTest, TranslationMovesBothBounds) {
  R range(2, 5);
  translate(range, 3);
  EXPECT_EQ(range, R(5, 8));
  EXPECT_EQ(translating(range, -5), R(0, 3));
  EXPECT_EQ(translating(ClosedRange<int>(1, 2), 10), ClosedRange<int>(11, 12));
}

TEST(RangeCheckedTest, OutsideBoundsFailInsteadOfStopping) {
  EXPECT_EQ(makeRange(1, 4).value(), R(1, 4));
  EXPECT_TRUE(makeRange(4, 4).isSuccess());
  EXPECT_TRUE(makeRange(5, 4).error()->matches(RangeError::invalidBounds()));
  EXPECT_TRUE(makeClosedRange(std::nan(""), 1.0).error()->matches(RangeError::invalidBounds()));
  EXPECT_EQ(makeRange(5, 4).error()->sanitizedDescription(),
            "{Domain=LXFoundation.RangeError, Code=0, Case=invalidBounds}");
}

}  // namespace
}  // namespace lx::foundation

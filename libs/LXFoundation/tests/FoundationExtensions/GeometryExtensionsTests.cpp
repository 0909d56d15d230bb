#include "LXFoundation/FoundationExtensions/GeometryExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lx::foundation {
namespace {

using enum FloatingPointRoundingRule;
using platform::foundation::CGPointMake;
using platform::foundation::CGRectMake;
using platform::foundation::CGRectNull;
using platform::foundation::CGSizeMake;

TEST(GeometryRoundingTest, PointsAndSizesRoundEachCoordinate) {
  static_assert(FloatingPointRoundable<CGPoint> && FloatingPointRoundable<CGSize> && FloatingPointRoundable<CGRect>);
  EXPECT_EQ(rounded(CGPointMake(1.3, -1.3), toNearestOrAwayFromZero, 0.5), CGPointMake(1.5, -1.5));
  EXPECT_EQ(rounded(CGSizeMake(10.2, 0.1), up, 1.0), CGSizeMake(11, 1));
  CGSize size = CGSizeMake(2.25, 2.75);
  round(size, toNearestOrEven, 0.5);
  EXPECT_EQ(size, CGSizeMake(2.0, 3.0));
}

TEST(GeometryRoundingTest, RectanglesRoundTheirEdgesNotTheirSize) {
  EXPECT_EQ(rounded(CGRectMake(0.4, 0.4, 10.2, 10.2), toNearestOrAwayFromZero, 1.0), CGRectMake(0, 0, 11, 11));
  // Rounding the size alone would give 10; the far edge 10.7 rounds to 11.
  EXPECT_EQ(rounded(CGRectMake(0.5, 0.0, 10.2, 1.0), down, 1.0), CGRectMake(0, 0, 10, 1));
  EXPECT_EQ(rounded(CGRectMake(0.6, 0.0, 10.2, 1.0), toNearestOrAwayFromZero, 1.0), CGRectMake(1, 0, 10, 1));
  // A negative width keeps its orientation: the far edge is the minimum.
  EXPECT_EQ(rounded(CGRectMake(10.4, 5.0, -4.2, -2.6), toNearestOrAwayFromZero, 1.0), CGRectMake(10, 5, -4, -3));
  // Half-pixel steps.
  EXPECT_EQ(rounded(CGRectMake(0.3, 0.3, 1.0, 1.0), toNearestOrAwayFromZero, 0.5), CGRectMake(0.5, 0.5, 1.0, 1.0));
  // The null rectangle is returned unchanged.
  const CGRect null = rounded(CGRectNull, up, 1.0);
  EXPECT_TRUE(platform::foundation::CGRectIsNull(null));
  CGRect rect = CGRectMake(0.4, 0.4, 10.2, 10.2);
  round(rect, toNearestOrAwayFromZero, 1.0);
  EXPECT_EQ(rect, CGRectMake(0, 0, 11, 11));
}

TEST(GeometryClampTest, NearestPointInside) {
  const CGRect rect = CGRectMake(0, 0, 10, 5);
  EXPECT_EQ(clamp(CGPointMake(-3, 7), rect), CGPointMake(0, 5));
  EXPECT_EQ(clamp(CGPointMake(4, 2), rect), CGPointMake(4, 2));
  EXPECT_EQ(clamp(CGPointMake(12, -1), CGRectMake(10, 5, -10, -5)), CGPointMake(10, 0));  // not standardised
  const CGPoint nanPoint = clamp(CGPointMake(std::nan(""), 20), rect);
  EXPECT_TRUE(std::isnan(nanPoint.x));
  EXPECT_EQ(nanPoint.y, 5);
}

TEST(GeometryClampTest, RectanglesWithNaNEdgesFailOrStop) {
  const CGRect broken = CGRectMake(std::nan(""), 0, 10, 10);
  EXPECT_TRUE(checkedClamp(CGPointMake(1, 1), broken).error()->is<InvalidRectangleError>());
  EXPECT_EQ(checkedClamp(CGPointMake(1, 1), CGRectMake(0, 0, 2, 2)).value(), CGPointMake(1, 1));
  EXPECT_DEATH((void)clamp(CGPointMake(1, 1), broken), "edges are not numbers");
}

}  // namespace
}  // namespace lx::foundation

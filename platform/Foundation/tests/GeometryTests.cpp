#include "Foundation/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::foundation {
namespace {

TEST(GeometryTest, AccessorsReadTheStandardisedRectangle) {
  const CGRect rect = CGRectMake(10, 20, -4, -6);
  EXPECT_EQ(CGRectStandardize(rect), CGRectMake(6, 14, 4, 6));
  EXPECT_EQ(CGRectGetMinX(rect), 6);
  EXPECT_EQ(CGRectGetMidX(rect), 8);
  EXPECT_EQ(CGRectGetMaxX(rect), 10);
  EXPECT_EQ(CGRectGetMinY(rect), 14);
  EXPECT_EQ(CGRectGetMidY(rect), 17);
  EXPECT_EQ(CGRectGetMaxY(rect), 20);
  EXPECT_EQ(CGRectGetWidth(rect), 4);
  EXPECT_EQ(CGRectGetHeight(rect), 6);
  EXPECT_EQ(CGRectGetMaxX(CGRectMake(1, 2, 3, 4)), 4);
}

TEST(GeometryTest, NullRectangle) {
  EXPECT_TRUE(CGRectIsNull(CGRectNull));
  EXPECT_TRUE(CGRectIsNull(CGRectMake(INFINITY, 0, 5, 5)));
  EXPECT_FALSE(CGRectIsNull(CGRectMake(0, 0, 0, 0)));
  EXPECT_EQ(CGRectStandardize(CGRectNull), CGRectNull);
  EXPECT_TRUE(std::isinf(CGRectGetMinX(CGRectNull)));
}

}  // namespace
}  // namespace platform::foundation

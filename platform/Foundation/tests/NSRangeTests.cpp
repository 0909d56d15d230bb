#include "Foundation/NSRange.h"

#include <gtest/gtest.h>

namespace platform::foundation {
namespace {

TEST(NSRangeTest, IntersectionUnionAndMembership) {
  EXPECT_EQ(NSIntersectionRange(NSMakeRange(0, 5), NSMakeRange(2, 10)), NSMakeRange(2, 3));
  EXPECT_EQ(NSIntersectionRange(NSMakeRange(0, 5), NSMakeRange(5, 3)).length, 0);
  EXPECT_EQ(NSIntersectionRange(NSMakeRange(0, 5), NSMakeRange(7, 3)), NSMakeRange(0, 0));
  EXPECT_EQ(NSUnionRange(NSMakeRange(0, 2), NSMakeRange(5, 3)), NSMakeRange(0, 8));
  EXPECT_EQ(NSMaxRange(NSMakeRange(3, 4)), 7);
  EXPECT_TRUE(NSLocationInRange(3, NSMakeRange(3, 4)));
  EXPECT_TRUE(NSLocationInRange(6, NSMakeRange(3, 4)));
  EXPECT_FALSE(NSLocationInRange(7, NSMakeRange(3, 4)));
  EXPECT_FALSE(NSLocationInRange(3, NSMakeRange(3, 0)));
  EXPECT_EQ(NSNotFound, INT64_MAX);
}

}  // namespace
}  // namespace platform::foundation

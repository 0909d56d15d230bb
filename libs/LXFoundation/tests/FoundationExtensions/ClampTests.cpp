#include "LXFoundation/FoundationExtensions/Clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lx::foundation {
namespace {

TEST(ClampingTest, LimitsOnlyLaterAssignments) {
  Clamping<int> clamped(15, 0, 10);
  EXPECT_EQ(clamped.wrappedValue(), 15);  // stored unchanged
  clamped = 12;
  EXPECT_EQ(clamped.wrappedValue(), 10);
  clamped = -1;
  EXPECT_EQ(clamped.wrappedValue(), 0);
  clamped += 4;
  EXPECT_EQ(clamped.wrappedValue(), 4);
  clamped -= 9;
  EXPECT_EQ(clamped.wrappedValue(), 0);

  Clamping<double> fromRange(0.5, ClosedRange<double>(0, 1));
  fromRange = 2.0;
  EXPECT_EQ(fromRange.wrappedValue(), 1.0);
  fromRange = std::nan("");
  EXPECT_TRUE(std::isnan(fromRange.wrappedValue()));  // NaN stays NaN
}

TEST(ClampingTest, OneSidedLimits) {
  ClampingThrough<int> through(20, 10);
  EXPECT_EQ(through.wrappedValue(), 20);
  through = 10;
  EXPECT_EQ(through.wrappedValue(), 10);
  through = 11;
  EXPECT_EQ(through.wrappedValue(), 10);
  through = -4;
  EXPECT_EQ(through.wrappedValue(), -4);

  ClampingFrom<int> from(-9, 0);
  EXPECT_EQ(from.wrappedValue(), -9);
  from = -5;
  EXPECT_EQ(from.wrappedValue(), 0);
  from += 3;
  EXPECT_EQ(from.wrappedValue(), 3);

  // NaN stores the limit.
  ClampingThrough<double> doubleThrough(0, 1.5);
  doubleThrough = std::nan("");
  EXPECT_EQ(doubleThrough.wrappedValue(), 1.5);
  ClampingFrom<double> doubleFrom(0, -1.5);
  doubleFrom = std::nan("");
  EXPECT_EQ(doubleFrom.wrappedValue(), -1.5);
  doubleFrom = std::numeric_limits<double>::infinity();
  EXPECT_EQ(doubleFrom.wrappedValue(), std::numeric_limits<double>::infinity());
}

TEST(ClampingTest, InvalidLimitsFailWhenCheckedAndStopOtherwise) {
  EXPECT_TRUE(Clamping<int>::checked(5, 10, 0).error()->matches(RangeError::invalidBounds()));
  EXPECT_TRUE(Clamping<double>::checked(5, std::nan(""), 1).isFailure());
  auto valid = Clamping<double>::checked(5, 0, 1);
  ASSERT_TRUE(valid.isSuccess());
  valid.get() = 1e308;
  EXPECT_EQ(valid.get().wrappedValue(), 1.0);

  Clamping<int> inverted(5, 10, 0);  // construction does not check
  EXPECT_EQ(inverted.wrappedValue(), 5);
  EXPECT_DEATH(inverted = 3, "Clamping requires min <= max");
}

}  // namespace
}  // namespace lx::foundation

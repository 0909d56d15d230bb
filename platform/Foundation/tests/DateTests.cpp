#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"

namespace platform::foundation {
namespace {

TEST(DateTest, ReferenceDateArithmetic) {
  const Date referenceDate = Date::fromTimeIntervalSinceReferenceDate(0);
  EXPECT_DOUBLE_EQ(referenceDate.timeIntervalSince1970(), 978307200.0);
  EXPECT_EQ(Date::fromTimeIntervalSince1970(978307200.0), referenceDate);
  EXPECT_DOUBLE_EQ((referenceDate + 60).timeIntervalSince(referenceDate), 60.0);
  EXPECT_LT(referenceDate, referenceDate + 1);
  EXPECT_LT(Date::distantPast(), referenceDate);
  EXPECT_GT(Date::distantFuture(), Date());
}

TEST(DateTest, NowFollowsTheInstalledClock) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const Date before = Date::now();
  clock.advance(std::chrono::hours(1));
  EXPECT_NEAR(Date::now().timeIntervalSince(before), 3600.0, 1e-6);
  EXPECT_NEAR(before.timeIntervalSinceNow(), -3600.0, 1e-6);
  EXPECT_NEAR(Date::fromSystemTime(before.systemTime()).timeIntervalSince(before), 0.0, 1e-6);
}

}  // namespace
}  // namespace platform::foundation

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/OpaqueTimestamp.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;

TEST(OpaqueTimestampTest, MeasuresTheInstalledClocksTime) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  const OpaqueTimestamp start;
  EXPECT_EQ(start.timeIntervalUntilNow(), 0.0);

  clock.advance(1500ms);
  EXPECT_NEAR(start.timeIntervalUntilNow(), 1.5, 1e-6);
  EXPECT_NEAR(start.timeIntervalSinceNow(), -1.5, 1e-6);
  EXPECT_NEAR(LXCurrentMonotonicTime() - start.milliseconds() / 1000, 1.5, 1e-6);

  const OpaqueTimestamp copy = start;
  EXPECT_EQ(copy, start);
  EXPECT_FALSE(OpaqueTimestamp() == start);
}

TEST(OpaqueTimestampTest, ReadingsAgreeWithTheClockAndAcrossThreads) {
  const double before = LXCurrentMonotonicTime();
  const OpaqueTimestamp stamp;
  double fromThread = 0;
  std::thread([&] { fromThread = LXCurrentMonotonicTime(); }).join();
  EXPECT_GE(stamp.milliseconds(), before * 1000);
  EXPECT_GE(fromThread * 1000, stamp.milliseconds());
  EXPECT_GE(stamp.timeIntervalUntilNow(), 0.0);
  EXPECT_NEAR(
      before,
      std::chrono::duration<double>(platform::foundation::MonotonicClock::now().time_since_epoch()).count(), 1.0);
}

TEST(OpaqueTimestampTest, SystemUptimeIsTheMachinesClockEvenUnderAVirtualOne) {
  const double realUptime = LXCurrentSystemUptime();
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  clock.advance(std::chrono::hours(24 * 365));
  EXPECT_GT(realUptime, 0.0);
  EXPECT_LT(LXCurrentSystemUptime() - realUptime, 60.0);
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "Foundation/Clock.h"
#include "Foundation/DispatchSemaphore.h"

namespace platform::foundation {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, DurationFromSecondsIsSafeForAnyInput) {
  struct Case {
    double seconds;
    std::chrono::nanoseconds expected;
  };
  const Case cases[] = {
      {0.5, 500ms},
      {2.0, 2s},
      {0.0, 0ns},
      {-1.0, 0ns},
      {std::numeric_limits<double>::quiet_NaN(), 0ns},
      {std::numeric_limits<double>::infinity(), std::chrono::nanoseconds::max()},
      {1e300, std::chrono::nanoseconds::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(durationFromSeconds(c.seconds), c.expected) << c.seconds;
}

TEST(ClockTest, AddSaturatingStopsAtDistantFuture) {
  const MonotonicTime nearEnd = distantFuture - 1s;
  EXPECT_EQ(addSaturating(nearEnd, 2s), distantFuture);
  EXPECT_EQ(addSaturating(MonotonicTime(10s), 5s), MonotonicTime(15s));
  EXPECT_EQ(addSaturating(MonotonicTime(10s), -5s), MonotonicTime(10s));
}

TEST(ClockTest, RealClockMovesForward) {
  const auto first = MonotonicClock::now();
  const auto second = MonotonicClock::now();
  EXPECT_LE(first, second);
  EXPECT_GT(first.time_since_epoch().count(), 0);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenAdvanced) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const auto monotonic = MonotonicClock::now();
  const auto wall = WallClock::now();
  EXPECT_EQ(MonotonicClock::now(), monotonic);

  clock.advance(std::chrono::minutes(5));
  EXPECT_EQ(MonotonicClock::now() - monotonic, std::chrono::minutes(5));
  EXPECT_EQ(WallClock::now() - wall, std::chrono::minutes(5));

  clock.advance(-3s);
  clock.advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(MonotonicClock::now() - monotonic, std::chrono::minutes(5));
}

TEST(ClockTest, ScopedClockRestoresThePreviousClock) {
  const auto before = MonotonicClock::now();
  {
    VirtualClock clock;
    ScopedClock scope(clock);
    clock.advance(std::chrono::hours(24 * 365));
    EXPECT_GT(MonotonicClock::now() - before, std::chrono::hours(24 * 364));
  }
  EXPECT_LT(MonotonicClock::now() - before, std::chrono::hours(1));
}

TEST(ClockTest, TimedWaitEndsWhenVirtualTimeReachesTheDeadline) {
  VirtualClock clock;
  ScopedClock scope(clock);
  DispatchSemaphore semaphore(0);
  std::atomic<bool> timedOut{false};
  const auto deadline = DispatchTime::now() + 300.0;
  std::thread waiter([&] { timedOut = semaphore.wait(deadline) == DispatchTimeoutResult::timedOut; });
  // Whether or not the waiter is already blocked, it must see the deadline pass.
  clock.advance(std::chrono::minutes(5));
  waiter.join();
  EXPECT_TRUE(timedOut);
}

TEST(ClockTest, WaitersMoveToTheRealClockWhenTheVirtualOneIsRemoved) {
  DispatchSemaphore semaphore(0);
  DispatchSemaphore waiting(0);
  std::thread waiter;
  std::atomic<bool> acquired{false};
  // The clock outlives its scope: the waiter may have read it as current just before the
  // scope ended, and must find it alive to learn that it was replaced.
  VirtualClock clock;
  {
    ScopedClock scope(clock);
    waiter = std::thread([&] {
      waiting.signal();
      acquired = semaphore.wait(DispatchTime::now() + 3600.0) == DispatchTimeoutResult::success;
    });
    waiting.wait();
  }
  semaphore.signal();
  waiter.join();
  EXPECT_TRUE(acquired);
}

}  // namespace
}  // namespace platform::foundation

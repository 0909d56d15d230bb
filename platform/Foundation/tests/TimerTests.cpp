#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

using namespace std::chrono_literals;

// Timers on the main run loop, driven by a virtual clock.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (loop.runPending() > 0) {
    }
  }
  void advance(std::chrono::nanoseconds delta) {
    clock.advance(delta);
    loop.runPending();
  }

  VirtualClock clock;
  ScopedClock scope{clock};
  RunLoop& loop = RunLoop::main();
};

TEST_F(TimerTest, OneShotTimerFiresOnceAtItsDateAndEnds) {
  int fired = 0;
  auto timer = Timer::make(10.0, false, [&](Timer& t) {
    EXPECT_TRUE(t.isValid());  // still valid inside its handler
    ++fired;
  });
  loop.addTimer(timer, RunLoopMode::default_);

  advance(9999ms);
  EXPECT_EQ(fired, 0);
  advance(1ms);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
  advance(1h);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RepeatingTimerFiresOncePerIntervalAndKeepsItsSchedule) {
  const auto start = MonotonicClock::now();
  int fired = 0;
  auto timer = Timer::scheduled(10.0, true, [&](Timer&) { ++fired; });
  EXPECT_DOUBLE_EQ(timer->timeInterval(), 10.0);

  advance(10s);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timer->fireDate(), start + 20s);

  // Processed late, within the interval: the next date stays on the grid.
  advance(12s);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(timer->fireDate(), start + 30s);

  // Three intervals missed at once fire once.
  advance(35s);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(timer->fireDate(), start + 60s);
  timer->invalidate();
}

TEST_F(TimerTest, InvalidatedTimerNeverFiresAgain) {
  int fired = 0;
  auto timer = Timer::scheduled(1.0, true, [&](Timer& t) {
    if (++fired == 3) t.invalidate();
  });
  for (int i = 0; i < 6; ++i) advance(1s);
  EXPECT_EQ(fired, 3);

  int other = 0;
  auto second = Timer::scheduled(1.0, true, [&](Timer&) { ++other; });
  second->invalidate();
  advance(5s);
  EXPECT_EQ(other, 0);
}

TEST_F(TimerTest, InvalidationReleasesTheHandler) {
  auto captured = std::make_shared<int>(0);
  auto timer = Timer::scheduled(1.0, true, [captured](Timer&) {});
  EXPECT_EQ(captured.use_count(), 2);
  timer->invalidate();
  EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(TimerTest, FireRunsAtOnceAndKeepsTheSchedule) {
  int fired = 0;
  auto repeating = Timer::scheduled(5.0, true, [&](Timer&) { ++fired; });
  const auto date = repeating->fireDate();
  repeating->fire();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(repeating->isValid());
  EXPECT_EQ(repeating->fireDate(), date);
  repeating->invalidate();

  auto once = Timer::scheduled(5.0, false, [&](Timer&) { ++fired; });
  once->fire();
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(once->isValid());
  advance(10s);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, HandlerThatMovesItsFireDateKeepsAOneShotTimerAlive) {
  int fired = 0;
  auto timer = Timer::scheduled(1.0, false, [&](Timer& t) {
    if (++fired == 1) t.setFireDate(MonotonicClock::now() + 1s);
  });
  advance(1s);
  EXPECT_TRUE(timer->isValid());
  advance(1s);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, TimersFireOnlyInTheirModes) {
  int inDefault = 0;
  int inCommon = 0;
  auto defaultTimer = Timer::make(1.0, true, [&](Timer&) { ++inDefault; });
  auto commonTimer = Timer::make(1.0, true, [&](Timer&) { ++inCommon; });
  loop.addTimer(defaultTimer, RunLoopMode::default_);
  loop.addTimer(commonTimer, RunLoopMode::common);

  clock.advance(1s);
  loop.runPending(RunLoopMode::eventTracking);
  EXPECT_EQ(inDefault, 0);
  EXPECT_EQ(inCommon, 1);
  loop.runPending(RunLoopMode::default_);
  EXPECT_EQ(inDefault, 1);
  defaultTimer->invalidate();
  commonTimer->invalidate();
}

TEST_F(TimerTest, ToleranceLetsTheLoopWakeOnceForNearbyTimers) {
  struct Case {
    double firstTolerance;
    std::chrono::seconds expectedWake;  // after now
  };
  // A first timer due in 10 s, a second due in 12 s without tolerance.
  const Case cases[] = {{0.0, 10s}, {1.0, 11s}, {5.0, 12s}};
  for (const auto& c : cases) {
    const RunLoopMode mode{"TimerToleranceTestMode"};
    const auto now = MonotonicClock::now();
    auto first = Timer::make(10.0, false, [](Timer&) {});
    auto second = Timer::make(12.0, false, [](Timer&) {});
    first->setTolerance(c.firstTolerance);
    loop.addTimer(first, mode);
    loop.addTimer(second, mode);
    EXPECT_EQ(loop.limitDate(mode), now + c.expectedWake) << c.firstTolerance;
    first->invalidate();
    second->invalidate();
    EXPECT_EQ(loop.limitDate(mode), std::nullopt);
  }
}

TEST_F(TimerTest, TimersDueTogetherFireInDateOrder) {
  std::vector<int> order;
  auto late = Timer::scheduled(3.0, false, [&](Timer&) { order.push_back(3); });
  auto early = Timer::scheduled(1.0, false, [&](Timer&) { order.push_back(1); });
  auto middle = Timer::scheduled(2.0, false, [&](Timer&) { order.push_back(2); });
  advance(5s);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerTest, RepeatingIntervalOfZeroBecomesTheShortestInterval) {
  auto timer = Timer::make(0.0, true, [](Timer&) {});
  EXPECT_DOUBLE_EQ(timer->timeInterval(), 0.0001);
  EXPECT_DOUBLE_EQ(Timer::make(5.0, false, [](Timer&) {})->timeInterval(), 0.0);
}

TEST_F(TimerTest, ThrowingHandlerIsReportedAndTheTimerGoesOn) {
  testing::LogCapture log;
  int fired = 0;
  auto timer = Timer::scheduled(1.0, true, [&](Timer&) {
    ++fired;
    throw std::runtime_error("timer failure");
  });
  advance(1s);
  advance(1s);
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(log.contains("timer failure"));
  timer->invalidate();
}

TEST_F(TimerTest, ATimerBelongsToOneRunLoop) {
  testing::LogCapture log;
  int fired = 0;
  auto timer = Timer::scheduled(1.0, false, [&](Timer&) { ++fired; });
  std::thread([&] { RunLoop::current().addTimer(timer, RunLoopMode::default_); }).join();
  EXPECT_TRUE(log.contains("another run loop"));
  advance(1s);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace platform::foundation

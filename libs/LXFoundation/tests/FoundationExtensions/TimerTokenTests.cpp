#include <gtest/gtest.h>

#include <chrono>
#include <any>
#include <memory>
#include <string>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/FoundationExtensions/TimerToken.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;

// Timers on the main run loop, driven by a virtual clock.
class TimerTokenTest : public ::testing::Test {
 protected:
  void advance(std::chrono::milliseconds delta) {
    clock.advance(delta);
    RunLoop::main().runPending();
  }

  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  int fired = 0;
};

TEST_F(TimerTokenTest, ARepeatingTimerWhoseTokenIsDroppedAtOnceNeverFires) {
  (void)scheduledTimerToken(1.0, true, [&](Timer&) { ++fired; });
  advance(5s);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerTokenTest, ARepeatingTimerFiresUntilItsTokenGoes) {
  auto token = scheduledTimerToken(1.0, true, [&](Timer&) { ++fired; });
  advance(1s);
  advance(1s);
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(token->isValid());
  EXPECT_DOUBLE_EQ(token->timeInterval(), 1.0);
  token.reset();
  advance(5s);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTokenTest, ANonRepeatingTimerFiresOnceAndEnds) {
  auto token = scheduledTimerToken(0.5, false, [&](Timer&) { ++fired; });
  advance(500ms);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(token->isValid());
  token->invalidate();
  token->fire();
  advance(5s);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTokenTest, FireOnARepeatingTimerRunsAtOnceAndKeepsTheSchedule) {
  auto token = scheduledTimerToken(10.0, true, [&](Timer&) { ++fired; });
  const auto fireDate = token->fireDate();
  advance(3s);
  token->fire();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(token->fireDate(), fireDate);
  advance(7s);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTokenTest, TimersOnAGivenRunLoopFireInTheirModeOnly) {
  auto token = scheduledTimerToken(1.0, false, RunLoop::main(), RunLoopMode::eventTracking, [&](Timer&) { ++fired; });
  clock.advance(1s);
  RunLoop::main().runPending(RunLoopMode::default_);
  EXPECT_EQ(fired, 0);
  RunLoop::main().runPending(RunLoopMode::eventTracking);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTokenTest, AutoInvalidateTakesOwnershipOfAnExistingTimer) {
  auto timer = scheduledTimer(1.0, true, RunLoop::main(), RunLoopMode::default_, [&](Timer&) { ++fired; });
  advance(1s);
  EXPECT_EQ(fired, 1);
  {
    auto token = autoInvalidate(timer);
    EXPECT_EQ(&token->timer(), timer.get());
  }
  EXPECT_FALSE(timer->isValid());
  advance(5s);
  EXPECT_EQ(fired, 1);
}

struct Heartbeat {
  int beats = 0;
  std::string lastInfo;
  void beat(Timer&) { ++beats; }
  void beatWithInfo(Timer&, const std::any& info) {
    ++beats;
    lastInfo = std::any_cast<std::string>(info);
  }
};

TEST_F(TimerTokenTest, WeakTimerReachesItsTargetWithoutKeepingItAlive) {
  auto target = std::make_shared<Heartbeat>();
  auto timer = weakScheduledTimer(1.0, target, &Heartbeat::beatWithInfo, std::string("info"), true);
  advance(1s);
  advance(1s);
  EXPECT_EQ(target->beats, 2);
  EXPECT_EQ(target->lastInfo, "info");
  EXPECT_EQ(target.use_count(), 1);

  target.reset();
  advance(1s);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTokenTest, WeakTimerWithATimerOnlySelectorFiresOnce) {
  auto target = std::make_shared<Heartbeat>();
  auto timer = weakScheduledTimer(0.5, target, &Heartbeat::beat, std::any(), false);
  advance(1s);
  advance(1s);
  EXPECT_EQ(target->beats, 1);
  EXPECT_FALSE(timer->isValid());
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/Throttler.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;
using platform::foundation::RunLoop;

// The throttler's timers on the main run loop, driven by a virtual clock.
class ThrottlerTest : public ::testing::Test {
 protected:
  void advance(std::chrono::milliseconds delta) {
    clock.advance(delta);
    RunLoop::main().runPending();
  }

  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  int runs = 0;
};

TEST_F(ThrottlerTest, ABurstRunsOnceAndTheFirstCallAfterTheWindowRunsAgain) {
  Throttler throttler(1.0);
  for (int i = 0; i < 5; ++i) {
    throttler.throttle([&] { ++runs; });
    advance(100ms);
  }
  EXPECT_EQ(runs, 1);

  advance(499ms);  // 999 ms after the first run
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 1);

  advance(1ms);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(ThrottlerTest, TheWindowStartsWhenTheBlockEnds) {
  Throttler throttler(1.0);
  throttler.throttle([&] {
    ++runs;
    clock.advance(2s);  // a slow block
  });
  advance(999ms);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  advance(1ms);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(ThrottlerTest, ANewIntervalAppliesToTheNextWindow) {
  Throttler throttler(1.0);
  throttler.throttle([&] { ++runs; });
  throttler.setTimeInterval(5.0);
  EXPECT_DOUBLE_EQ(throttler.timeInterval(), 5.0);
  advance(1s);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  advance(4s);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  advance(1s);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 3);
}

TEST_F(ThrottlerTest, InvalidatingAnOpenWindowKeepsItOpenForever) {
  Throttler throttler(1.0);
  throttler.invalidate();  // no window yet: nothing happens
  throttler.throttle([&] { ++runs; });
  throttler.invalidate();
  advance(1h);
  throttler.throttle([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(ThrottlerTest, DestroyingTheThrottlerEndsItsTimer) {
  const auto before = RunLoop::main().limitDate();
  std::optional<Throttler> throttler(std::in_place, 1.0);
  throttler->throttle([&] { ++runs; });
  EXPECT_NE(RunLoop::main().limitDate(), before);
  throttler.reset();
  EXPECT_EQ(RunLoop::main().limitDate(), before);
  advance(2s);  // nothing left to fire
}

TEST_F(ThrottlerTest, OnAThreadWithoutARunningLoopOnlyTheFirstBlockRuns) {
  std::thread([&] {
    Throttler throttler(0.001);
    throttler.throttle([&] { ++runs; });
    clock.advance(1s);
    throttler.throttle([&] { ++runs; });
  }).join();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace lx::foundation

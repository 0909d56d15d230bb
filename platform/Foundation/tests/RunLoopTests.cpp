#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchSemaphore.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

using namespace std::chrono_literals;

// Runs a thread with its own run loop; `body` runs on it and gets the loop.
class LoopThread {
 public:
  explicit LoopThread(std::function<void(RunLoop&)> body) {
    std::promise<RunLoop*> made;
    auto future = made.get_future();
    thread_ = std::thread([body = std::move(body), &made] {
      RunLoop& loop = RunLoop::current();
      made.set_value(&loop);
      body(loop);
    });
    loop_ = future.get();
  }
  ~LoopThread() {
    if (thread_.joinable()) thread_.join();
  }
  RunLoop& loop() { return *loop_; }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
  RunLoop* loop_ = nullptr;
};

// Leaves nothing from earlier tests in the calling thread's loop.
void drain(RunLoop& loop) {
  while (loop.runPending() > 0) {
  }
}

TEST(RunLoopTest, MainLoopBelongsToTheMainThread) {
  EXPECT_TRUE(isMainThread());
  EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
  EXPECT_TRUE(RunLoop::main().isCurrent());
  std::thread([] {
    EXPECT_FALSE(isMainThread());
    EXPECT_NE(&RunLoop::current(), &RunLoop::main());
    EXPECT_FALSE(RunLoop::main().isCurrent());
  }).join();
}

TEST(RunLoopTest, PerformBlocksRunInOrderAndLaterAdditionsWaitForTheNextPass) {
  RunLoop& loop = RunLoop::current();
  drain(loop);
  std::vector<int> ran;
  loop.perform([&] {
    ran.push_back(1);
    loop.perform([&] { ran.push_back(3); });
  });
  loop.perform([&] { ran.push_back(2); });

  EXPECT_EQ(loop.runPending(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(loop.runPending(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(loop.runPending(), 0u);
}

TEST(RunLoopTest, BlocksRunOnlyInTheModesTheyName) {
  RunLoop& loop = RunLoop::current();
  std::vector<std::string> ran;
  loop.perform({RunLoopMode::eventTracking}, [&] { ran.push_back("tracking"); });
  loop.perform({RunLoopMode::common}, [&] { ran.push_back("common"); });
  loop.perform({RunLoopMode::default_}, [&] { ran.push_back("default"); });

  loop.runPending(RunLoopMode::default_);
  EXPECT_EQ(ran, (std::vector<std::string>{"common", "default"}));
  loop.runPending(RunLoopMode::eventTracking);
  EXPECT_EQ(ran, (std::vector<std::string>{"common", "default", "tracking"}));
}

TEST(RunLoopTest, RunModeReportsWhyItReturned) {
  RunLoop& loop = RunLoop::current();
  loop.perform([] {});
  EXPECT_EQ(loop.runMode(RunLoopMode::default_, distantFuture), RunLoop::RunResult::handledSource);

  const RunLoopMode unused{"RunLoopTestUnusedMode"};
  EXPECT_EQ(loop.runMode(unused, distantFuture), RunLoop::RunResult::finished);

  VirtualClock clock;
  ScopedClock scope(clock);
  auto timer = Timer::make(3600.0, false, [](Timer&) {});
  loop.addTimer(timer, unused);
  EXPECT_EQ(loop.runMode(unused, MonotonicClock::now()), RunLoop::RunResult::timedOut);

  loop.stop();
  EXPECT_EQ(loop.runMode(unused, distantFuture), RunLoop::RunResult::stopped);
  timer->invalidate();
}

TEST(RunLoopTest, StopFromAnotherThreadEndsAWaitingRun) {
  std::atomic<RunLoop::RunResult> result{RunLoop::RunResult::finished};
  DispatchSemaphore running(0);
  LoopThread worker([&](RunLoop& loop) {
    auto keepAlive = Timer::make(distantFuture, 0, false, [](Timer&) {});
    loop.addTimer(keepAlive, RunLoopMode::default_);
    loop.perform([&] { running.signal(); });
    loop.runMode(RunLoopMode::default_, distantFuture);  // runs the block above
    result = loop.runMode(RunLoopMode::default_, distantFuture);
  });
  running.wait();
  worker.loop().stop();
  worker.join();
  EXPECT_EQ(result, RunLoop::RunResult::stopped);
}

TEST(RunLoopTest, ABlockFromAnotherThreadWakesTheLoop) {
  std::atomic<bool> ran{false};
  LoopThread worker([&](RunLoop& loop) {
    auto keepAlive = Timer::make(distantFuture, 0, false, [](Timer&) {});
    loop.addTimer(keepAlive, RunLoopMode::default_);
    loop.runMode(RunLoopMode::default_, distantFuture);
  });
  worker.loop().perform([&] { ran = true; });
  worker.join();
  EXPECT_TRUE(ran);
}

TEST(RunLoopTest, SourceRunsOnceForSeveralSignalsAndNeverAfterInvalidation) {
  RunLoop& loop = RunLoop::current();
  drain(loop);
  int runs = 0;
  auto source = std::make_shared<RunLoopSource>([&] { ++runs; });
  loop.addSource(source, RunLoopMode::default_);

  EXPECT_EQ(loop.runPending(), 0u);
  source->signal();
  source->signal();
  source->signal();
  loop.runPending();
  EXPECT_EQ(runs, 1);

  source->signal();
  source->invalidate();
  loop.runPending();
  EXPECT_EQ(runs, 1);
  loop.removeSource(source, RunLoopMode::default_);
}

TEST(RunLoopTest, ABackgroundLoopWakesForItsTimerWhenVirtualTimeAdvances) {
  VirtualClock clock;
  ScopedClock scope(clock);
  std::atomic<int> fired{0};
  DispatchSemaphore scheduled(0);
  LoopThread worker([&](RunLoop& loop) {
    Timer::scheduled(60.0, false, [&](Timer&) {
      ++fired;
      RunLoop::current().stop();
    });
    scheduled.signal();
    loop.runMode(RunLoopMode::default_, distantFuture);
  });
  scheduled.wait();
  EXPECT_EQ(fired, 0);
  clock.advance(std::chrono::minutes(1));
  worker.join();
  EXPECT_EQ(fired, 1);
}

TEST(RunLoopTest, RunUntilPumpsUntilTheConditionHolds) {
  std::atomic<bool> done{false};
  std::thread producer([&] { RunLoop::main().perform([&] { done = true; }); });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
  producer.join();

  // A condition that never holds gives up after the real-time guard.
  EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 20ms));
}

TEST(RunLoopTest, RunUntilNoticesWorkFinishedOffTheLoop) {
  std::atomic<bool> done{false};
  std::thread worker([&] { done = true; });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
  worker.join();
}

TEST(RunLoopTest, AThrowingBlockIsReportedAndTheLoopGoesOn) {
  testing::LogCapture log;
  RunLoop& loop = RunLoop::current();
  bool after = false;
  loop.perform([] { throw std::runtime_error("broken block"); });
  loop.perform([&] { after = true; });
  loop.runPending();
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.contains("broken block"));
}

TEST(RunLoopTest, BlocksLeftWhenAThreadEndsAreReported) {
  testing::LogCapture log;
  std::shared_ptr<RunLoop> loop;
  std::thread([&] {
    RunLoop& own = RunLoop::current();
    loop = own.shared_from_this();
    own.perform([] {});
    own.perform([] {});
  }).join();
  EXPECT_TRUE(log.contains("2 perform block(s)"));

  // The loop object outlives its thread; what reaches it now is reported too.
  loop->perform([] {});
  EXPECT_TRUE(log.contains("thread that has ended"));
}

TEST(RunLoopTest, WakeUpHandlerHearsOfWorkFromOtherThreads) {
  std::atomic<int> wakes{0};
  std::shared_ptr<RunLoop> loop;
  DispatchSemaphore ready(0);
  DispatchSemaphore finish(0);
  std::thread owner([&] {
    loop = RunLoop::current().shared_from_this();
    loop->setWakeUpHandler([&] { ++wakes; });
    ready.signal();
    finish.wait();
    loop->runPending();
  });
  ready.wait();
  loop->perform([] {});
  EXPECT_EQ(wakes, 1);
  loop->wakeUp();
  EXPECT_EQ(wakes, 2);
  finish.signal();
  owner.join();
}

TEST(RunLoopDeathTest, OnlyTheOwningThreadRunsALoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { RunLoop::main().runPending(); }).join(), "does not own the run loop");
}

}  // namespace
}  // namespace platform::foundation

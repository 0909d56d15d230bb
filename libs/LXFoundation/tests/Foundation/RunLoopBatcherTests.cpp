#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/RunLoopBatcher.h"

namespace lx::foundation {
namespace {

using platform::foundation::RunLoop;
using platform::foundation::RunLoopMode;

class RunLoopBatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (RunLoop::main().runPending() > 0) {
    }
  }
  int runs = 0;
};

TEST_F(RunLoopBatcherTest, RequestsOfOneTurnRunTheActionOnce) {
  RunLoopBatcher batcher(RunLoop::main(), {RunLoopMode::default_}, [&] { ++runs; });
  for (int i = 0; i < 10; ++i) batcher.setNeedsPerformAction();
  EXPECT_EQ(runs, 0);
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 1);
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 1);

  batcher.setNeedsPerformAction();
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 2);
}

TEST_F(RunLoopBatcherTest, CancelledRequestsRunNothing) {
  RunLoopBatcher batcher(RunLoop::main(), {RunLoopMode::default_}, [&] { ++runs; });
  batcher.setNeedsPerformAction();
  batcher.setNeedsPerformAction();
  batcher.cancelAction();
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 0);
}

TEST_F(RunLoopBatcherTest, RunsOnlyInItsModes) {
  RunLoopBatcher batcher(RunLoop::main(), {RunLoopMode::eventTracking}, [&] { ++runs; });
  EXPECT_EQ(batcher.runLoopPerformModes(), std::vector<RunLoopMode>{RunLoopMode::eventTracking});
  batcher.setNeedsPerformAction();
  RunLoop::main().runPending(RunLoopMode::default_);
  EXPECT_EQ(runs, 0);
  RunLoop::main().runPending(RunLoopMode::eventTracking);
  EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopBatcherTest, ARequestFromInsideTheActionIsLost) {
  std::optional<RunLoopBatcher> batcher;
  batcher.emplace(RunLoop::main(), std::vector{RunLoopMode::default_}, [&] {
    ++runs;
    batcher->setNeedsPerformAction();
  });
  batcher->setNeedsPerformAction();
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 1);
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopBatcherTest, ExplicitPerformsCallTheActionAndClearThePendingRun) {
  RunLoopBatcher batcher(RunLoop::main(), {RunLoopMode::default_}, [&] { ++runs; });
  batcher.performActionIfNeeded();
  EXPECT_EQ(runs, 0);
  batcher.performAction();
  EXPECT_EQ(runs, 1);

  batcher.setNeedsPerformAction();
  batcher.performActionIfNeeded();
  EXPECT_EQ(runs, 2);
  RunLoop::main().runPending();  // the scheduled block finds nothing pending
  EXPECT_EQ(runs, 2);
}

TEST_F(RunLoopBatcherTest, ABlockThatRunsAfterTheBatcherEndedDoesNothing) {
  {
    RunLoopBatcher batcher(RunLoop::main(), {RunLoopMode::default_}, [&] { ++runs; });
    batcher.setNeedsPerformAction();
  }
  RunLoop::main().runPending();
  EXPECT_EQ(runs, 0);
}

TEST_F(RunLoopBatcherTest, WithItsRunLoopGoneNothingIsScheduledAndTheRequestStaysPending) {
  std::unique_ptr<RunLoopBatcher> batcher;
  std::thread([&] {
    batcher = std::make_unique<RunLoopBatcher>(RunLoop::current(), std::vector{RunLoopMode::default_},
                                               [&] { ++runs; });
  }).join();  // the thread's run loop ends with the thread

  batcher->setNeedsPerformAction();
  batcher->performActionIfNeeded();
  EXPECT_EQ(runs, 1);
  batcher->performActionIfNeeded();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace lx::foundation

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "TaskTestSupport.h"

namespace lx::foundation {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::DispatchSemaphore;
using platform::foundation::QualityOfService;
using platform::foundation::RunLoop;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using testing::isTaskError;
using testing::isTestError;
using testing::pumpUntilFinished;
using testing::TestError;
using Key = Operation::Key;
using Change = Operation::Change;

OperationQueue workQueue() {
  static OperationQueue queue("LXTaskTests", QualityOfService::utility, -1);
  return queue;
}

TEST(LXTaskErrorTest, CasesDomainAndText) {
  struct Row {
    LXTaskError error;
    std::int64_t code;
    std::string text;
  };
  const std::vector<Row> rows = {
      {LXTaskError::cancelled, 0, "{Domain=LXFoundation.LXTaskError, Code=0, Case=cancelled}"},
      {LXTaskError::notImplemented, 1, "{Domain=LXFoundation.LXTaskError, Code=1, Case=notImplemented}"},
      {LXTaskError::ownerDeallocated, 2, "{Domain=LXFoundation.LXTaskError, Code=2, Case=ownerDeallocated}"},
      {LXTaskError::noResult, 3, "{Domain=LXFoundation.LXTaskError, Code=3, Case=noResult}"},
  };
  for (const auto& row : rows) {
    const Error error(row.error);
    EXPECT_EQ(error->errorCode(), row.code);
    EXPECT_EQ(error.sanitizedDescription(), row.text);
    EXPECT_EQ(isCancelledTaskError(error), row.code == 0);
  }
  EXPECT_FALSE(Error(LXTaskError::cancelled).matches(LXTaskError::noResult));
}

TEST(LXTaskRecoverPolicyTest, SetOperations) {
  constexpr auto never = LXTaskRecoverPolicy::never;
  constexpr auto onCancelled = LXTaskRecoverPolicy::onCancelled;
  EXPECT_EQ(never.rawValue, 0);
  EXPECT_EQ(onCancelled.rawValue, 1);
  EXPECT_TRUE(never.isEmpty());
  EXPECT_EQ((LXTaskRecoverPolicy{onCancelled, never}), onCancelled);
  EXPECT_EQ(never.union_(onCancelled), onCancelled);
  EXPECT_EQ(onCancelled.intersection(never), never);
  EXPECT_EQ(onCancelled.symmetricDifference(onCancelled), never);
  EXPECT_EQ(onCancelled.subtracting(onCancelled), never);
  EXPECT_TRUE(never.isSubset(onCancelled));
  EXPECT_FALSE(onCancelled.isSubset(never));
  EXPECT_TRUE(onCancelled.isDisjoint(never));
  EXPECT_TRUE(onCancelled.contains(onCancelled));
  EXPECT_FALSE(never.contains(onCancelled));

  LXTaskRecoverPolicy policy;
  EXPECT_TRUE(policy.insert(onCancelled));
  EXPECT_FALSE(policy.insert(onCancelled));
  EXPECT_EQ(policy.remove(onCancelled), onCancelled);
  EXPECT_EQ(policy.remove(onCancelled), std::nullopt);
  EXPECT_TRUE(policy.isEmpty());
}

TEST(LXTaskTest, CancelledBeforeItIsQueuedNeverRunsAndItsContinuationSeesCancelled) {
  std::atomic<bool> ran{false};
  auto task = std::make_shared<LXBlockTask<int>>([&](LXBlockTask<int>&) -> Result<int> {
    ran = true;
    return 1;
  });
  task->cancel();
  EXPECT_FALSE(task->result().isReady());  // cancel() alone leaves the result alone
  std::optional<Result<int>> seen;
  auto next = LXTask<int>::sync(OperationQueue::main(), task, [&](auto&, const Result<int>& result) {
    seen = result;
    return 2;
  });
  task->schedule(workQueue());
  ASSERT_TRUE(pumpUntilFinished(next));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(isTaskError(task->result().get().error(), LXTaskError::cancelled));
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(isTaskError(seen->error(), LXTaskError::cancelled));
}

TEST(LXTaskTest, CancelWhileTheBodyRunsKeepsTheBodysResultUnlessItChecks) {
  for (const bool checks : {false, true}) {
    DispatchSemaphore started(0);
    DispatchSemaphore proceed(0);
    auto task = LXTask<int>::sync(workQueue(), [&](LXBlockTask<int>& self) -> int {
      started.signal();
      proceed.wait();
      if (checks) self.throwIfCancelled();
      return 4;
    });
    started.wait();
    task->cancel();
    proceed.signal();
    ASSERT_TRUE(pumpUntilFinished(task));
    if (checks) {
      EXPECT_TRUE(isTaskError(task->result().get().error(), LXTaskError::cancelled));
    } else {
      EXPECT_EQ(task->result().get().value(), 4);
    }
  }
}

// A cancel racing with the start must never let the task finish without a result: the
// continuation would read an empty slot and stop the process.
TEST(LXTaskTest, CancelRacingWithStartAlwaysLeavesAResult) {
  constexpr int kRounds = 300;
  std::vector<std::shared_ptr<LXTask<int>>> observers;
  std::vector<std::thread> cancellers;
  for (int i = 0; i < kRounds; ++i) {
    auto task = std::make_shared<LXBlockTask<int>>([](LXBlockTask<int>&) -> Result<int> { return 1; });
    observers.push_back(LXTask<int>::sync(workQueue(), task, [](auto&, const Result<int>& result) {
      return result.isSuccess() ? 1 : 0;
    }));
    cancellers.emplace_back([task] { task->cancel(); });
    task->schedule(workQueue());
  }
  for (auto& canceller : cancellers) canceller.join();
  for (const auto& observer : observers) {
    ASSERT_TRUE(pumpUntilFinished(observer));
    EXPECT_TRUE(observer->result().isSucceeded());
  }
}

TEST(LXTaskTest, StartDropsTheDependenciesAndScheduleRunsOnTheQueue) {
  auto first = LXTask<int>::success(1);
  std::optional<OperationQueue> ranOn;
  auto task = std::make_shared<LXBlockTask<int>>([&](LXBlockTask<int>& self) -> Result<int> {
    ranOn = OperationQueue::current();
    self.throwIfCancelled();  // not cancelled: returns
    return 2;
  });
  task->addDependency(first);
  EXPECT_EQ(task->schedule(workQueue()).get(), task.get());
  ASSERT_TRUE(pumpUntilFinished(task));
  EXPECT_TRUE(task->dependencies().empty());
  EXPECT_EQ(task->result().get().value(), 2);
  EXPECT_EQ(ranOn, workQueue());
}

TEST(LXTaskTest, StartingBeforeTheDependenciesFinishedIsRefused) {
  auto gate = std::make_shared<LXAsyncTask<int>>();
  auto task = std::make_shared<LXBlockTask<int>>([](LXBlockTask<int>&) -> Result<int> { return 1; });
  task->addDependency(gate);
  EXPECT_THROW(task->start(), std::logic_error);
  EXPECT_FALSE(task->result().isReady());
}

TEST(LXSyncTaskTest, WithoutExecuteFailsWithNotImplemented) {
  class Bare final : public LXSyncTask<int> {};
  auto task = std::make_shared<Bare>();
  task->start();
  EXPECT_TRUE(task->isFinished());
  EXPECT_TRUE(isTaskError(task->result().get().error(), LXTaskError::notImplemented));
}

TEST(LXSyncTaskTest, BodyOutcomesBecomeTheResult) {
  auto value = LXTask<int>::sync(workQueue(), [](auto&) { return 3; });
  auto returned = LXTask<int>::sync(workQueue(), [](auto&) -> Result<int> { return TestError(1); });
  auto thrown = LXTask<int>::sync(workQueue(), [](auto&) -> int { throw Error(TestError(2)); });
  auto foreign = LXTask<int>::sync(workQueue(), [](auto&) -> int { throw std::runtime_error("x"); });
  for (const auto& task : {value, returned, thrown, foreign}) ASSERT_TRUE(pumpUntilFinished(task));
  EXPECT_EQ(value->result().get().value(), 3);
  EXPECT_TRUE(isTestError(returned->result().get().error(), 1));
  EXPECT_TRUE(isTestError(thrown->result().get().error(), 2));
  ASSERT_TRUE(foreign->result().isFailed());
  EXPECT_EQ((*foreign->result().get().error())->typeName(), "GenericError");
}

TEST(LXAsyncTaskTest, StateChangesAnnounceBothKeysWillWillDidDid) {
  auto task = std::make_shared<LXAsyncTask<int>>();
  std::vector<std::string> notices;
  (void)task->addObserver([&](Operation& operation, Key key, Change change) {
    if (key != Key::isExecuting && key != Key::isFinished) return;
    notices.push_back(std::string(change == Change::will ? "will " : "did ") + std::string(Operation::keyName(key)) +
                      (operation.isFinished() ? " finished" : operation.isExecuting() ? " executing" : " created"));
  });
  EXPECT_FALSE(task->isExecuting());
  EXPECT_TRUE(task->isAsynchronous());
  EXPECT_TRUE(task->isConcurrent());
  task->start();
  EXPECT_TRUE(task->isExecuting());
  task->resolve(5);
  task->reject(TestError(1));
  EXPECT_TRUE(task->isFinished());
  EXPECT_EQ(task->result().get().value(), 5);
  EXPECT_THAT(notices, ::testing::ElementsAre(
                           "will isExecuting created", "will isFinished created", "did isExecuting executing",
                           "did isFinished executing", "will isExecuting executing", "will isFinished executing",
                           "did isExecuting finished", "did isFinished finished",
                           // the second finish announces both keys again
                           "will isExecuting finished", "will isFinished finished", "did isExecuting finished",
                           "did isFinished finished"));
}

TEST(LXAsyncTaskTest, CancelledBeforeStartIsRejectedWithoutRunningMain) {
  std::atomic<bool> ran{false};
  auto task = std::make_shared<LXAsyncBlockTask<int>>([&](const auto&) { ran = true; });
  task->cancel();
  task->start();
  EXPECT_TRUE(task->isFinished());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(isTaskError(task->result().get().error(), LXTaskError::cancelled));
}

TEST(LXAsyncTaskTest, AnalyzeValueAndError) {
  struct Row {
    std::optional<int> value;
    std::optional<Error> error;
    std::optional<int> expectedValue;
    std::optional<int> expectedTestError;
    bool expectNoResult;
  };
  const std::vector<Row> rows = {
      {4, std::nullopt, 4, std::nullopt, false},
      {4, Error(TestError(1)), std::nullopt, 1, false},
      {std::nullopt, Error(TestError(2)), std::nullopt, 2, false},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
  };
  for (const auto& row : rows) {
    auto task = std::make_shared<LXAsyncTask<int>>();
    task->start();
    task->analyze(row.value, row.error);
    ASSERT_TRUE(task->isFinished());
    const auto& result = task->result().get();
    EXPECT_EQ(result.value(), row.expectedValue);
    if (row.expectedTestError) {
      EXPECT_TRUE(isTestError(result.error(), *row.expectedTestError));
    }
    EXPECT_EQ(isTaskError(result.error(), LXTaskError::noResult), row.expectNoResult);
  }
  auto empty = std::make_shared<LXAsyncTask<void>>();
  empty->start();
  empty->analyze(std::monostate{}, std::nullopt);
  EXPECT_TRUE(empty->result().isSucceeded());
}

TEST(LXAsyncBlockTaskTest, ThrowingBlockFinishesAtOnceAndReturningBlockStaysExecuting) {
  auto throwing = std::make_shared<LXAsyncBlockTask<int>>([](const auto&) { throw Error(TestError(1)); });
  throwing->start();
  EXPECT_TRUE(throwing->isFinished());
  EXPECT_TRUE(isTestError(throwing->result().get().error(), 1));

  std::shared_ptr<LXAsyncBlockTask<int>> held;
  auto pending = std::make_shared<LXAsyncBlockTask<int>>([&](const auto& self) { held = self; });
  pending->start();
  EXPECT_TRUE(pending->isExecuting());
  EXPECT_EQ(held.get(), pending.get());
  held->resolve(2);
  EXPECT_TRUE(pending->isFinished());
}

TEST(LXAsyncBlockTaskTest, QueueWaitsUntilTheTaskIsFinishedByHand) {
  std::shared_ptr<LXAsyncBlockTask<int>> held;
  DispatchSemaphore bodyRan(0);
  auto task = LXTask<int>::async(workQueue(), [&](const std::shared_ptr<LXAsyncBlockTask<int>>& self) {
    held = self;
    bodyRan.signal();
  });
  auto next = task->map(workQueue(), [](int value) { return value + 1; });
  bodyRan.wait();
  EXPECT_FALSE(next->isFinished());
  std::thread([held] { held->resolve(10); }).join();
  ASSERT_TRUE(pumpUntilFinished(next));
  EXPECT_EQ(next->result().get().value(), 11);
}

TEST(MainQueueCheckerTest, LooksAtTheQueueNotTheThread) {
  const MainQueueChecker checker;
  EXPECT_FALSE(checker.isCalledOnMainQueue());  // main thread, outside any queue

  std::optional<bool> inMainQueueBlock;
  DispatchQueue::main().async([&] { inMainQueueBlock = checker.isCalledOnMainQueue(); });
  std::optional<bool> inMainOperation;
  OperationQueue::main().addOperation([&] { inMainOperation = checker.isCalledOnMainQueue(); });
  std::optional<bool> inTargetingQueue;
  DispatchQueue("targets main", QualityOfService::unspecified, DispatchQueue::Attributes::serial, DispatchQueue::main())
      .async([&] { inTargetingQueue = checker.isCalledOnMainQueue(); });
  std::atomic<int> elsewhere{-1};
  DispatchQueue::global().async([&] { elsewhere = checker.isCalledOnMainQueue() ? 1 : 0; });

  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return inMainQueueBlock && inMainOperation && inTargetingQueue && elsewhere.load() >= 0; }));
  EXPECT_TRUE(*inMainQueueBlock);
  EXPECT_TRUE(*inMainOperation);
  EXPECT_TRUE(*inTargetingQueue);
  EXPECT_EQ(elsewhere.load(), 0);
}

TEST(MainQueueBoundTaskTest, SyncBlockOnABackgroundQueueRunsOnTheMainThread) {
  std::atomic<bool> onMainThread{false};
  auto task = LXTask<std::string>::syncMain(workQueue(), [&](auto&) {
    onMainThread = platform::foundation::isMainThread();
    return std::string("main");
  });
  ASSERT_TRUE(pumpUntilFinished(task));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(task->result().get().value(), "main");

  auto failing = LXTask<int>::syncMain(workQueue(), [](auto&) -> int { throw Error(TestError(3)); });
  ASSERT_TRUE(pumpUntilFinished(failing));
  EXPECT_TRUE(isTestError(failing->result().get().error(), 3));
}

TEST(MainQueueBoundTaskTest, AsyncBlockOnTheMainOperationQueueRunsInsideTheOperation) {
  std::optional<bool> insideOperation;
  auto direct = LXTask<int>::asyncMain(OperationQueue::main(), [&](const auto& self) {
    insideOperation = OperationQueue::current() == OperationQueue::main();
    self->resolve(1);
  });
  ASSERT_TRUE(pumpUntilFinished(direct));
  EXPECT_EQ(insideOperation, true);

  std::atomic<bool> onMainThread{false};
  auto hopped = LXTask<int>::asyncMain(workQueue(), [&](const auto& self) {
    onMainThread = platform::foundation::isMainThread();
    self->resolve(2);
  });
  ASSERT_TRUE(pumpUntilFinished(hopped));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(hopped->result().get().value(), 2);
}

TEST(LXWaitTaskTest, ResolvesWhenItsTimerFiresOnTheStartingThreadsRunLoop) {
  VirtualClock clock;
  ScopedClock scope(clock);

  auto onMain = std::make_shared<LXWaitTask>(0.5);
  onMain->start();
  std::shared_ptr<LXWaitTask> onWorker;
  std::thread([&] {
    onWorker = std::make_shared<LXWaitTask>(0.5);
    onWorker->start();  // its timer goes to this thread's run loop, which never runs
  }).join();

  clock.advance(0.49);
  RunLoop::main().runPending();
  EXPECT_FALSE(onMain->isFinished());
  clock.advance(0.01);
  ASSERT_TRUE(pumpUntilFinished(onMain));
  EXPECT_TRUE(onMain->result().isSucceeded());
  EXPECT_FALSE(onWorker->isFinished());
}

TEST(OperationQueuesTest, FiveDistinctSharedQueuesNamedOperationQueue) {
  struct Row {
    OperationQueue (*get)();
    QualityOfService qos;
  };
  const std::vector<Row> rows = {{userInteractive, QualityOfService::userInteractive},
                                 {userInitiated, QualityOfService::userInitiated},
                                 {utility, QualityOfService::utility},
                                 {background, QualityOfService::background},
                                 {asyncTrampoline, QualityOfService::utility}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OperationQueue queue = rows[i].get();
    EXPECT_EQ(queue, rows[i].get());
    EXPECT_EQ(queue.name(), "OperationQueue");
    EXPECT_EQ(queue.qualityOfService(), rows[i].qos);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), -1);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(queue == rows[j].get());
  }
}

}  // namespace
}  // namespace lx::foundation

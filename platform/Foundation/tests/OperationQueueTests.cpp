#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/FoundationLog.h"
#include "Foundation/Operation.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "ConcurrencyProbe.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

using testing::ConcurrencyProbe;
using testing::LogCapture;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Key = Operation::Key;
using Change = Operation::Change;

// How long a blocking wait in these tests may take before it counts as a hang.
constexpr auto kHangGuard = std::chrono::seconds(10);

// Pumps the main run loop until `operation` finished; false when it hangs.
bool pumpUntilFinished(const std::shared_ptr<Operation>& operation) {
  return RunLoop::main().runUntil([&] { return operation->isFinished(); });
}

// Holds worker threads until the test opens it.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // False when the gate stayed shut for kHangGuard.
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Lets threads through only once `count` of them are inside together.
class Rendezvous {
 public:
  explicit Rendezvous(int count) : count_(count) {}
  // False when the others did not arrive within kHangGuard.
  bool arriveAndWait() {
    std::unique_lock lock(mutex_);
    if (++arrived_ == count_) changed_.notify_all();
    return changed_.wait_for(lock, kHangGuard, [this] { return arrived_ >= count_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const int count_;
  int arrived_ = 0;
};

// The names of operations in the order they ran.
class RunOrder {
 public:
  void append(std::string name) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(name));
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

// Records that it ran, whether every dependency had finished by then, and its queue.
class ProbeOperation : public Operation {
 public:
  explicit ProbeOperation(std::string name, std::shared_ptr<RunOrder> order = nullptr, Block work = {})
      : order_(std::move(order)), work_(std::move(work)) {
    setName(std::move(name));
  }

  void main() override {
    for (const auto& dependency : dependencies()) {
      if (!dependency->isFinished()) sawUnfinishedDependency = true;
    }
    sawItselfExecuting = isExecuting() && !isFinished();
    onMainThread = isMainThread();
    queue = OperationQueue::current();
    if (order_) order_->append(name());
    ++runs;
    started.signal();
    if (work_) work_();
  }

  std::atomic<int> runs{0};
  std::atomic<bool> sawUnfinishedDependency{false};
  std::atomic<bool> sawItselfExecuting{false};
  std::atomic<bool> onMainThread{false};
  std::optional<OperationQueue> queue;  // written in main(), read after it finished
  DispatchSemaphore started{0};

 private:
  std::shared_ptr<RunOrder> order_;
  Block work_;
};

std::shared_ptr<ProbeOperation> probe(std::string name, std::shared_ptr<RunOrder> order = nullptr, Block work = {}) {
  return std::make_shared<ProbeOperation>(std::move(name), std::move(order), std::move(work));
}

// An asynchronous operation that executes from start() until the test calls finish().
class ManualAsyncOperation : public Operation {
 public:
  [[nodiscard]] bool isAsynchronous() const override { return true; }
  [[nodiscard]] bool isExecuting() const override { return executing_.load(); }
  [[nodiscard]] bool isFinished() const override { return finished_.load(); }

  void start() override {
    if (isCancelled()) {
      willChangeValue(Key::isFinished);
      finished_.store(true);
      didChangeValue(Key::isFinished);
      return;
    }
    willChangeValue(Key::isExecuting);
    executing_.store(true);
    didChangeValue(Key::isExecuting);
    started.signal();
  }

  // Reports finished; sends the notices again when called twice.
  void finish() {
    willChangeValue(Key::isExecuting);
    willChangeValue(Key::isFinished);
    executing_.store(false);
    finished_.store(true);
    didChangeValue(Key::isExecuting);
    didChangeValue(Key::isFinished);
  }

  DispatchSemaphore started{0};

 private:
  std::atomic<bool> executing_{false};
  std::atomic<bool> finished_{false};
};

bool waitOn(DispatchSemaphore& semaphore) {
  return semaphore.wait(DispatchTime::now() + kHangGuard) == DispatchTimeoutResult::success;
}

// Returns once the global queue of `qos` reached a block submitted now: the worker pool takes
// jobs of one class in order, so whatever a queue had handed it before has been picked up.
bool reachGlobalQueue(QualityOfService qos) {
  DispatchSemaphore reached(0);
  DispatchQueue::global(qos).async([&] { reached.signal(); });
  return waitOn(reached);
}

// One will/did notice as an observer saw it, with the state the operation reported then.
struct Notice {
  Key key;
  Change change;
  bool executing;
  bool finished;
  friend bool operator==(const Notice&, const Notice&) = default;
  friend void PrintTo(const Notice& n, std::ostream* os) {
    *os << (n.change == Change::will ? "will " : "did ") << Operation::keyName(n.key)
        << " (executing=" << n.executing << ", finished=" << n.finished << ")";
  }
};

// What a started operation announces, with the states read at each notice.
const std::vector<Notice> kStartToFinishNotices = {
    {Key::isExecuting, Change::will, false, false}, {Key::isExecuting, Change::did, true, false},
    {Key::isExecuting, Change::will, true, false},  {Key::isFinished, Change::will, true, false},
    {Key::isExecuting, Change::did, false, true},   {Key::isFinished, Change::did, false, true},
};

// Records the isExecuting / isFinished notices of one operation.
class NoticeRecorder {
 public:
  explicit NoticeRecorder(Operation& operation) : state_(std::make_shared<State>()) {
    // The state outlives the recorder when the operation does.
    static_cast<void>(operation.addObserver([state = state_](Operation& op, Key key, Change change) {
      if (key != Key::isExecuting && key != Key::isFinished) return;
      std::lock_guard lock(state->mutex);
      state->notices.push_back({key, change, op.isExecuting(), op.isFinished()});
    }));
  }
  std::vector<Notice> notices() const {
    std::lock_guard lock(state_->mutex);
    return state_->notices;
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<Notice> notices;
  };
  std::shared_ptr<State> state_;
};

// Dependencies

TEST(OperationQueueDependencies, DiamondAcrossTwoQueuesRunsEachAfterItsDependencies) {
  auto order = std::make_shared<RunOrder>();
  OperationQueue left("left", QualityOfService::default_, OperationQueue::defaultMaxConcurrentOperationCount);
  OperationQueue right("right", QualityOfService::utility, OperationQueue::defaultMaxConcurrentOperationCount);
  auto top = probe("top", order);
  auto viaLeft = probe("viaLeft", order);
  auto viaRight = probe("viaRight", order);
  auto bottom = probe("bottom", order);
  viaLeft->addDependency(top);
  viaRight->addDependency(top);
  bottom->addDependency(viaLeft);
  bottom->addDependency(viaRight);

  // Dependents go in first, so that only the dependencies hold them back.
  right.addOperation(bottom);
  left.addOperation(viaLeft);
  right.addOperation(viaRight);
  left.addOperation(top);
  left.waitUntilAllOperationsAreFinished();
  right.waitUntilAllOperationsAreFinished();

  for (const auto& op : {top, viaLeft, viaRight, bottom}) {
    SCOPED_TRACE(op->name());
    EXPECT_EQ(op->runs.load(), 1);
    EXPECT_FALSE(op->sawUnfinishedDependency.load());
  }
  const auto names = order->names();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names.front(), "top");
  EXPECT_EQ(names.back(), "bottom");
}

TEST(OperationQueueDependencies, DependencyStatesThatDoNotHoldBack) {
  OperationQueue queue;

  // Finished before the dependent was enqueued: nothing will announce it any more.
  auto finishedEarlier = probe("finishedEarlier");
  finishedEarlier->start();
  auto afterFinished = probe("afterFinished");
  afterFinished->addDependency(finishedEarlier);

  // Never enqueued, then removed: the dependent becomes ready.
  auto neverRuns = probe("neverRuns");
  auto afterRemoved = probe("afterRemoved");
  afterRemoved->addDependency(neverRuns);

  // Adding itself, or the same dependency twice, changes nothing.
  auto selfDependent = probe("selfDependent");
  selfDependent->addDependency(selfDependent);
  selfDependent->addDependency(finishedEarlier);
  selfDependent->addDependency(finishedEarlier);
  EXPECT_EQ(selfDependent->dependencies().size(), 1u);

  queue.addOperation(afterFinished);
  queue.addOperation(afterRemoved);
  queue.addOperation(selfDependent);
  EXPECT_FALSE(afterRemoved->isReady());
  afterRemoved->removeDependency(neverRuns);
  EXPECT_TRUE(afterRemoved->dependencies().empty());
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(afterFinished->runs.load(), 1);
  EXPECT_EQ(afterRemoved->runs.load(), 1);
  EXPECT_EQ(selfDependent->runs.load(), 1);
  EXPECT_EQ(neverRuns->runs.load(), 0);
}

TEST(OperationQueueDependencies, DependencyAddedWhileWaitingToStartHoldsItBack) {
  OperationQueue queue("held", QualityOfService::default_, 1);
  queue.setSuspended(true);
  auto dependent = probe("dependent");
  queue.addOperation(dependent);
  auto dependency = probe("dependency");
  dependent->addDependency(dependency);
  queue.setSuspended(false);

  OperationQueue other;
  other.addOperation(dependency);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(dependent->runs.load(), 1);
  EXPECT_FALSE(dependent->sawUnfinishedDependency.load());
}

// Cancellation

TEST(OperationQueueCancellation, CancelledBeforeItStartsNeverRunsMainFinishesAndReleasesDependents) {
  struct Case {
    const char* label;
    bool cancelBeforeEnqueue;
  };
  for (const Case& c : {Case{"cancelled before it was enqueued", true}, Case{"cancelled while queued", false}}) {
    SCOPED_TRACE(c.label);
    OperationQueue queue("cancel", QualityOfService::default_, 1);
    auto cancelled = probe("cancelled");
    NoticeRecorder notices(*cancelled);
    auto dependent = probe("dependent");
    dependent->addDependency(cancelled);
    std::atomic<int> completions{0};
    DispatchSemaphore completed(0);
    cancelled->setCompletionBlock([&] {
      ++completions;
      completed.signal();
    });

    if (c.cancelBeforeEnqueue) cancelled->cancel();
    queue.setSuspended(true);
    queue.addOperation(cancelled);
    queue.addOperation(dependent);
    if (!c.cancelBeforeEnqueue) cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_TRUE(cancelled->isReady());
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_EQ(cancelled->runs.load(), 0);
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_FALSE(cancelled->isExecuting());
    EXPECT_THAT(notices.notices(), ElementsAre(Notice{Key::isFinished, Change::will, false, false},
                                               Notice{Key::isFinished, Change::did, false, true}));
    EXPECT_EQ(dependent->runs.load(), 1);
    EXPECT_FALSE(dependent->isCancelled());
    ASSERT_TRUE(waitOn(completed));
    EXPECT_EQ(completions.load(), 1);
  }
}

TEST(OperationQueueCancellation, CancellingAnOperationWaitingOnAnUnfinishedDependencyStartsIt) {
  OperationQueue queue;
  auto neverEnqueued = probe("neverEnqueued");
  auto waiting = probe("waiting");
  waiting->addDependency(neverEnqueued);
  queue.addOperation(waiting);
  EXPECT_FALSE(waiting->isReady());

  waiting->cancel();
  ASSERT_TRUE(pumpUntilFinished(waiting));
  EXPECT_EQ(waiting->runs.load(), 0);
  EXPECT_FALSE(neverEnqueued->isFinished());
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueCancellation, CancelAllOperationsSkipsQueuedOnesAndLetsTheRunningOneEnd) {
  OperationQueue queue("cancelAll", QualityOfService::default_, 1);
  Gate gate;
  std::atomic<bool> runningSawCancel{false};
  std::shared_ptr<ProbeOperation> running;
  running = probe("running", nullptr, [&] {
    gate.wait();
    runningSawCancel = running->isCancelled();
  });
  queue.addOperation(running);
  ASSERT_TRUE(waitOn(running->started));
  std::vector<std::shared_ptr<ProbeOperation>> queued;
  for (int i = 0; i < 5; ++i) {
    queued.push_back(probe("queued" + std::to_string(i)));
    queue.addOperation(queued.back());
  }
  EXPECT_EQ(queue.operationCount(), 6u);

  queue.cancelAllOperations();
  gate.open();
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(running->runs.load(), 1);
  EXPECT_TRUE(runningSawCancel.load());
  for (const auto& op : queued) {
    EXPECT_EQ(op->runs.load(), 0) << op->name();
    EXPECT_TRUE(op->isFinished()) << op->name();
  }
}

// Concurrency

TEST(OperationQueueConcurrency, CountOfOneRunsInOrderOneAtATime) {
  constexpr int kOperations = 200;
  OperationQueue queue("serial", QualityOfService::userInitiated, 1);
  auto order = std::make_shared<RunOrder>();
  ConcurrencyProbe concurrency;
  Gate gate;
  std::vector<std::string> expected;
  for (int i = 0; i < kOperations; ++i) {
    expected.push_back(std::to_string(i));
    queue.addOperation(probe(expected.back(), order, [&, holds = i == 0] {
      concurrency.enter();
      if (holds) gate.wait();
      concurrency.leave();
    }));
  }
  // While the first one holds, anything else the queue started would be running by now.
  ASSERT_TRUE(reachGlobalQueue(QualityOfService::userInitiated));
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(order->names(), expected);
  EXPECT_EQ(concurrency.peak.load(), 1);
}

class OperationQueueConcurrencyLimit : public ::testing::TestWithParam<int> {};

TEST_P(OperationQueueConcurrencyLimit, NeverRunsMoreThanTheCount) {
  const int limit = GetParam();
  OperationQueue queue("limited", QualityOfService::default_, limit);
  ConcurrencyProbe concurrency;
  // The first `limit` operations stay until all of them ran at once and the test opened the
  // gate, so the limit is reached while the rest queue up behind them.
  Rendezvous together(limit);
  Gate gate;
  std::atomic<int> missedRendezvous{0};
  for (int i = 0; i < 10 * limit; ++i) {
    queue.addOperation([&, holds = i < limit] {
      concurrency.enter();
      if (holds && !together.arriveAndWait()) ++missedRendezvous;
      if (holds) gate.wait();
      concurrency.leave();
    });
  }
  ASSERT_TRUE(reachGlobalQueue(QualityOfService::default_));
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(missedRendezvous.load(), 0);
  EXPECT_EQ(concurrency.peak.load(), limit);
}

INSTANTIATE_TEST_SUITE_P(Counts, OperationQueueConcurrencyLimit, ::testing::Values(2, 3, 4));

TEST(OperationQueueConcurrency, DefaultCountAndRaisingTheCountRunOperationsSideBySide) {
  struct Case {
    const char* label;
    int initialCount;
    int raisedCount;
  };
  for (const Case& c : {Case{"default count", OperationQueue::defaultMaxConcurrentOperationCount, 0},
                        Case{"count raised from 1 to 3", 1, 3}}) {
    SCOPED_TRACE(c.label);
    OperationQueue queue("sideBySide", QualityOfService::default_, c.initialCount);
    Rendezvous together(3);
    std::atomic<int> missedRendezvous{0};
    for (int i = 0; i < 3; ++i) {
      queue.addOperation([&] {
        if (!together.arriveAndWait()) ++missedRendezvous;
      });
    }
    if (c.raisedCount != 0) queue.setMaxConcurrentOperationCount(c.raisedCount);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), c.raisedCount != 0 ? c.raisedCount : c.initialCount);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(missedRendezvous.load(), 0);
  }
}

TEST(OperationQueueConcurrency, OperationThatBecomesReadyLaterStartsAfterThoseAlreadyWaiting) {
  OperationQueue queue("serial", QualityOfService::default_, 1);
  auto order = std::make_shared<RunOrder>();
  Gate gate;
  auto first = probe("first", order, [&] { gate.wait(); });
  auto dependency = probe("dependency");
  auto late = probe("late", order);
  late->addDependency(dependency);
  auto waiting = probe("waiting", order);

  queue.addOperation(first);
  queue.addOperation(late);
  queue.addOperation(waiting);
  // `waiting` is ready and waits for the slot; `late` becomes ready only now.
  dependency->start();
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_THAT(order->names(), ElementsAre("first", "waiting", "late"));
}

// Observable state of operations

TEST(OperationQueueOperationState, SynchronousOperationAnnouncesExecutingThenFinished) {
  OperationQueue queue;
  auto op = probe("op");
  NoticeRecorder notices(*op);
  std::atomic<bool> completionSawFinished{false};
  DispatchSemaphore completed(0);
  op->setCompletionBlock([&] {
    completionSawFinished = op->isFinished();
    completed.signal();
  });
  EXPECT_TRUE(op->isReady());
  EXPECT_FALSE(op->isExecuting());
  EXPECT_FALSE(op->isFinished());
  EXPECT_FALSE(op->isAsynchronous());

  queue.addOperation(op);
  op->waitUntilFinished();

  EXPECT_TRUE(op->sawItselfExecuting.load());
  EXPECT_FALSE(op->isExecuting());
  EXPECT_TRUE(op->isFinished());
  EXPECT_EQ(notices.notices(), kStartToFinishNotices);
  ASSERT_TRUE(waitOn(completed));
  EXPECT_TRUE(completionSawFinished.load());
}

TEST(OperationQueueOperationState, AsynchronousOperationHoldsItsSlotUntilItReportsFinished) {
  OperationQueue queue("async", QualityOfService::default_, 1);
  auto owned = std::make_shared<ManualAsyncOperation>();
  ManualAsyncOperation* async = owned.get();
  std::weak_ptr<ManualAsyncOperation> weak = owned;
  NoticeRecorder notices(*async);
  std::atomic<bool> followerSawAsyncFinished{false};
  auto follower = probe("follower", nullptr, [&] {
    // Gone means finished: the queue let go of it.
    auto strong = weak.lock();
    followerSawAsyncFinished = !strong || strong->isFinished();
  });
  queue.addOperation(owned);
  queue.addOperation(follower);
  owned.reset();  // the queue keeps it alive until it finished

  ASSERT_TRUE(waitOn(async->started));
  // Its start() has returned; a queue that let go of the slot then would have started the
  // follower by the time the global queue reaches a block submitted now.
  ASSERT_TRUE(reachGlobalQueue(QualityOfService::default_));
  ASSERT_TRUE(reachGlobalQueue(QualityOfService::default_));
  EXPECT_TRUE(async->isExecuting());
  EXPECT_FALSE(async->isFinished());
  EXPECT_FALSE(follower->isExecuting() || follower->isFinished());
  EXPECT_EQ(queue.operationCount(), 2u);

  // Finished from a thread that holds no reference of its own.
  DispatchQueue::global().async([async] { async->finish(); });
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(follower->runs.load(), 1);
  EXPECT_TRUE(followerSawAsyncFinished.load());
  // Released once the queue is done with it.
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return weak.expired(); }));
  EXPECT_EQ(notices.notices(), kStartToFinishNotices);
}

TEST(OperationQueueOperationState, AsynchronousOperationFinishingTwiceFreesOneSlot) {
  OperationQueue queue("async", QualityOfService::default_, 1);
  auto async = std::make_shared<ManualAsyncOperation>();
  std::atomic<int> completions{0};
  DispatchSemaphore completed(0);
  async->setCompletionBlock([&] {
    ++completions;
    completed.signal();
  });
  queue.addOperation(async);
  ASSERT_TRUE(waitOn(async->started));
  async->finish();
  async->finish();

  // A slot freed twice would leave the count of executing operations wrong for good.
  for (const char* name : {"next", "another"}) {
    auto op = probe(name);
    queue.addOperation(op);
    ASSERT_TRUE(pumpUntilFinished(op)) << name;
  }
  queue.waitUntilAllOperationsAreFinished();
  ASSERT_TRUE(waitOn(completed));
  EXPECT_EQ(completions.load(), 1);
}

TEST(OperationQueueOperationState, StartingByHandFollowsTheRules) {
  auto dependency = probe("dependency");
  auto op = probe("op");
  op->addDependency(dependency);
  EXPECT_FALSE(op->isReady());
  EXPECT_THROW(op->start(), std::logic_error);
  EXPECT_EQ(op->runs.load(), 0);

  // A refused start leaves the operation startable once it is ready.
  dependency->start();
  EXPECT_TRUE(op->isReady());
  EXPECT_NO_THROW(op->start());
  EXPECT_EQ(op->runs.load(), 1);
  EXPECT_TRUE(op->isFinished());
  EXPECT_THROW(op->start(), std::logic_error);
  EXPECT_EQ(op->runs.load(), 1);
}

TEST(OperationQueueOperationState, EnqueuingAnOperationAgainThrows) {
  struct Case {
    const char* label;
    // Brings `op` into the state under test, with `queue` as its queue if it takes one.
    std::function<void(const std::shared_ptr<ProbeOperation>&, const OperationQueue& queue, Gate& gate)> prepare;
  };
  const std::vector<Case> cases = {
      {"waiting in the same queue",
       [](const auto& op, const OperationQueue& queue, Gate&) {
         queue.setSuspended(true);
         queue.addOperation(op);
       }},
      {"executing in its queue",
       [](const auto& op, const OperationQueue& queue, Gate&) {
         queue.addOperation(op);
         ASSERT_TRUE(waitOn(op->started));
       }},
      {"finished in its queue",
       [](const auto& op, const OperationQueue& queue, Gate& gate) {
         gate.open();
         queue.addOperation(op);
         op->waitUntilFinished();
       }},
      {"finished, started by hand",
       [](const auto& op, const OperationQueue&, Gate& gate) {
         gate.open();
         op->start();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OperationQueue queue("first", QualityOfService::default_, 1);
    OperationQueue other;
    Gate gate;
    auto op = probe("op", nullptr, [&] { gate.wait(); });
    c.prepare(op, queue, gate);
    EXPECT_THROW(queue.addOperation(op), std::invalid_argument);
    EXPECT_THROW(other.addOperation(op), std::invalid_argument);
    EXPECT_THROW(other.addOperations({probe("fresh"), op}, false), std::invalid_argument);

    gate.open();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    other.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(op->runs.load(), 1);
  }
  EXPECT_THROW(OperationQueue().addOperation(std::shared_ptr<Operation>()), std::invalid_argument);
}

// Waiting

TEST(OperationQueueWaiting, WaitUntilAllOperationsAreFinishedCoversEveryKind) {
  OperationQueue queue("wait", QualityOfService::default_, 4);
  queue.waitUntilAllOperationsAreFinished();  // empty: returns at once

  std::atomic<int> ran{0};
  std::vector<std::shared_ptr<Operation>> chain;
  for (int i = 0; i < 50; ++i) {
    auto op = BlockOperation::make([&] { ++ran; });
    if (!chain.empty()) op->addDependency(chain.back());
    chain.push_back(op);
  }
  std::reverse(chain.begin(), chain.end());
  queue.addOperations(chain, false);
  for (int i = 0; i < 50; ++i) queue.addOperation([&] { ++ran; });
  auto async = std::make_shared<ManualAsyncOperation>();
  queue.addOperation(async);
  queue.addOperation([async] {
    ASSERT_TRUE(waitOn(async->started));
    DispatchQueue::global().async([async] { async->finish(); });
  });

  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(ran.load(), 100);
  EXPECT_TRUE(async->isFinished());
  EXPECT_EQ(queue.operationCount(), 0u);
  EXPECT_TRUE(queue.operations().empty());

  std::vector<std::shared_ptr<Operation>> batch;
  for (int i = 0; i < 10; ++i) batch.push_back(BlockOperation::make([&] { ++ran; }));
  queue.addOperations(batch, true);
  EXPECT_EQ(ran.load(), 110);
  for (const auto& op : batch) EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueueWaiting, OperationsListsUnfinishedOnesInTheOrderAdded) {
  OperationQueue queue;
  queue.setSuspended(true);
  EXPECT_TRUE(queue.isSuspended());
  auto a = probe("a");
  auto b = probe("b");
  auto c = probe("c");
  queue.addOperations({a, b, c}, false);
  EXPECT_THAT(queue.operations(), ElementsAre(a, b, c));
  EXPECT_EQ(queue.operationCount(), 3u);
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(queue.operationCount(), 0u);
}

// The main queue

TEST(OperationQueueMain, RunsOnTheMainThreadOnlyWhileTheMainRunLoopRuns) {
  const OperationQueue main = OperationQueue::main();
  EXPECT_EQ(main, OperationQueue::main());
  EXPECT_EQ(main.maxConcurrentOperationCount(), 1);
  auto order = std::make_shared<RunOrder>();
  std::vector<std::shared_ptr<ProbeOperation>> ops;
  for (int i = 0; i < 3; ++i) {
    ops.push_back(probe("main" + std::to_string(i), order));
    main.addOperation(ops.back());
  }
  // Added from a background thread too, behind a dependency on a background queue.
  OperationQueue background;
  auto fromBackground = probe("fromBackground", order);
  auto backgroundDependency = probe("backgroundDependency");
  fromBackground->addDependency(backgroundDependency);
  DispatchQueue::global().async([=] {
    main.addOperation(fromBackground);
    background.addOperation(backgroundDependency);
  });
  ops.push_back(fromBackground);

  // This thread has not run its loop: nothing of the main queue ran yet.
  for (const auto& op : ops) EXPECT_EQ(op->runs.load(), 0) << op->name();

  ASSERT_TRUE(RunLoop::main().runUntil([&] { return main.operationCount() == 0 && fromBackground->isFinished(); }));
  for (const auto& op : ops) {
    SCOPED_TRACE(op->name());
    EXPECT_EQ(op->runs.load(), 1);
    EXPECT_TRUE(op->onMainThread.load());
    EXPECT_EQ(op->queue, main);
  }
  EXPECT_THAT(order->names(), ElementsAre("main0", "main1", "main2", "fromBackground"));
}

// current()

TEST(OperationQueueCurrent, NamesTheQueueOfTheRunningOperationOnly) {
  EXPECT_FALSE(OperationQueue::current().has_value());

  OperationQueue outer("outer", QualityOfService::default_, 1);
  OperationQueue inner("inner", QualityOfService::default_, 1);
  std::optional<OperationQueue> seenInner;
  std::optional<OperationQueue> seenOuterAfterInner;
  std::optional<OperationQueue> seenInDispatchBlock = outer;
  std::optional<OperationQueue> seenInCompletion = outer;
  DispatchSemaphore completed(0);

  auto innerOp = BlockOperation::make([&] { seenInner = OperationQueue::current(); });
  auto outerOp = probe("outerOp", nullptr, [&] {
    inner.addOperations({innerOp}, true);
    seenOuterAfterInner = OperationQueue::current();
  });
  outerOp->setCompletionBlock([&] {
    seenInCompletion = OperationQueue::current();
    completed.signal();
  });
  outer.addOperation(outerOp);
  outer.waitUntilAllOperationsAreFinished();
  DispatchQueue::global().async([&] {
    seenInDispatchBlock = OperationQueue::current();
    completed.signal();
  });
  ASSERT_TRUE(waitOn(completed));
  ASSERT_TRUE(waitOn(completed));

  EXPECT_EQ(outerOp->queue, outer);
  EXPECT_EQ(seenInner, inner);
  EXPECT_EQ(seenOuterAfterInner, outer);
  EXPECT_FALSE(seenInDispatchBlock.has_value());
  EXPECT_FALSE(seenInCompletion.has_value());
  EXPECT_FALSE(OperationQueue::current().has_value());
}

// Lifetime

TEST(OperationQueueLifetime, QueueWhoseLastHandleIsDroppedStillRunsItsOperations) {
  Gate gate;
  auto order = std::make_shared<RunOrder>();
  auto outsideDependency = probe("outsideDependency");
  std::vector<std::weak_ptr<Operation>> weakOps;
  std::shared_ptr<ProbeOperation> last;
  {
    OperationQueue queue("dropped", QualityOfService::default_, 1);
    auto blocker = probe("blocker", order, [&] { gate.wait(); });
    queue.addOperation(blocker);
    for (int i = 0; i < 5; ++i) {
      auto op = probe(std::to_string(i), order);
      weakOps.push_back(op);
      queue.addOperation(op);
    }
    last = probe("last", order);
    last->addDependency(outsideDependency);
    queue.addOperation(last);
    weakOps.push_back(blocker);
  }
  gate.open();
  OperationQueue().addOperation(outsideDependency);
  ASSERT_TRUE(pumpUntilFinished(last));
  EXPECT_THAT(order->names(), ElementsAre("blocker", "0", "1", "2", "3", "4", "last"));
  // The queue let go of the operations once they finished.
  ASSERT_TRUE(RunLoop::main().runUntil([&] {
    return std::all_of(weakOps.begin(), weakOps.end(), [](const auto& weak) { return weak.expired(); });
  }));
}

TEST(OperationQueueLifetime, OperationReleasedByItsQueueMayUseThatQueueFromItsDestructor) {
  // Hands follow-up work to its queue when it goes away.
  struct HandsOffOnDestruction : ManualAsyncOperation {
    HandsOffOnDestruction(OperationQueue queue, std::shared_ptr<DispatchSemaphore> done)
        : queue(std::move(queue)), done(std::move(done)) {}
    ~HandsOffOnDestruction() override {
      queue.addOperation([done = done] { done->signal(); });
    }
    OperationQueue queue;
    std::shared_ptr<DispatchSemaphore> done;
  };
  OperationQueue queue("handsOff", QualityOfService::default_, 1);
  auto done = std::make_shared<DispatchSemaphore>(0);
  auto owned = std::make_shared<HandsOffOnDestruction>(queue, done);
  HandsOffOnDestruction* op = owned.get();
  queue.addOperation(std::move(owned));
  ASSERT_TRUE(waitOn(op->started));
  // The queue holds the last reference when the operation reports finished.
  DispatchQueue::global().async([op] { op->finish(); });
  ASSERT_TRUE(waitOn(*done));
  queue.waitUntilAllOperationsAreFinished();
}

// Failures

TEST(OperationQueueFailures, ThrowingMainIsReportedAndTheQueueGoesOn) {
  LogCapture log;
  OperationQueue queue("throws", QualityOfService::default_, 1);
  auto thrower = probe("thrower", nullptr, [] { throw std::runtime_error("main failed"); });
  auto dependent = probe("dependent");
  dependent->addDependency(thrower);
  auto next = probe("next");
  queue.addOperations({thrower, dependent, next}, false);
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_TRUE(thrower->isFinished());
  EXPECT_FALSE(thrower->isExecuting());
  EXPECT_EQ(dependent->runs.load(), 1);
  EXPECT_EQ(next->runs.load(), 1);
  EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("main failed")));
}

}  // namespace
}  // namespace platform::foundation

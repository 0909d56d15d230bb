#include <gtest/gtest.h>

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXFoundation/Tasks/Async.h"
#include "TaskTestSupport.h"

namespace lx::foundation {
namespace {

using platform::foundation::QualityOfService;
using testing::isTestError;
using testing::pumpUntilFinished;
using testing::TestError;

OperationQueue workQueue() {
  static OperationQueue queue("AsyncTests", QualityOfService::utility, -1);
  return queue;
}

struct Trace {
  std::atomic<bool> bodyStarted{false};
  std::atomic<bool> resumedOnMainQueue{false};
  std::atomic<bool> resumedOnMainThread{false};
};

Async<int> doubled(std::shared_ptr<LXTask<int>> task, Trace& trace) {
  trace.bodyStarted = true;
  const int value = co_await task->get();
  trace.resumedOnMainQueue = OperationQueue::current() == OperationQueue::main();
  trace.resumedOnMainThread = platform::foundation::isMainThread();
  co_return value * 2;
}

Async<std::string> described(std::shared_ptr<LXTask<int>> task, Trace& trace) {
  const int value = co_await doubled(std::move(task), trace);
  if (value < 0) co_return Error(TestError(9));
  co_return std::to_string(value);
}

TEST(AsyncTest, AwaitsTasksWithoutBlockingAndResumesOnTheMainOperationQueue) {
  Trace trace;
  auto input = LXTask<int>::sync(workQueue(), [](auto&) { return 21; });
  auto task = described(input, trace).toTask();
  EXPECT_TRUE(trace.bodyStarted);  // started at once, up to the first suspension
  EXPECT_FALSE(task->isFinished());
  ASSERT_TRUE(pumpUntilFinished(task));
  EXPECT_EQ(task->result().get().value(), "42");
  EXPECT_TRUE(trace.resumedOnMainQueue);
  EXPECT_TRUE(trace.resumedOnMainThread);

  Trace negative;
  auto failed = described(LXTask<int>::success(-1), negative).toTask();
  ASSERT_TRUE(pumpUntilFinished(failed));
  EXPECT_TRUE(isTestError(failed->result().get().error(), 9));
}

TEST(AsyncTest, ErrorsOfAwaitedTasksAndThrownExceptionsEndTheBody) {
  Trace trace;
  auto failedInput = doubled(LXTask<int>::failure(TestError(1)), trace).toTask();
  ASSERT_TRUE(pumpUntilFinished(failedInput));
  EXPECT_TRUE(isTestError(failedInput->result().get().error(), 1));

  auto throwing = []() -> Async<> {
    throw Error(TestError(2));
    co_return;
  };
  auto thrown = throwing().toTask();
  EXPECT_TRUE(thrown->isFinished());  // ended before any suspension
  EXPECT_TRUE(isTestError(thrown->result().get().error(), 2));

  auto caught = [](Async<> inner) -> Async<int> {
    try {
      co_await std::move(inner);
    } catch (const Error& error) {
      co_return static_cast<int>(error->errorCode());
    }
    co_return 0;
  };
  auto recovered = caught(throwing()).toTask();
  EXPECT_EQ(recovered->result().get().value(), 2);
}

TEST(AsyncTest, AnAsyncNeverStartedNeverRunsItsBody) {
  Trace trace;
  { auto unused = doubled(LXTask<int>::success(1), trace); }
  EXPECT_FALSE(trace.bodyStarted);
}

// Reads the cancellation of the awaiting coroutine without suspending it.
struct CurrentCancellation {
  std::shared_ptr<AsyncCancellation> seen;
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> caller) {
    seen = caller.promise().cancellation();
    return false;
  }
  std::shared_ptr<AsyncCancellation> await_resume() { return seen; }
};

Async<std::shared_ptr<AsyncCancellation>> innerCancellation() { co_return co_await CurrentCancellation{}; }

TEST(AsyncTest, CancellingTheTaskCancelsTheWholeAwaitChain) {
  std::shared_ptr<AsyncCancellation> outer;
  std::shared_ptr<AsyncCancellation> inner;
  auto gate = std::make_shared<LXAsyncTask<int>>();
  gate->start();
  auto body = [&]() -> Async<int> {
    outer = co_await CurrentCancellation{};
    inner = co_await innerCancellation();
    co_return co_await gate->get();
  };
  auto task = body().toTask();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer, inner);

  std::atomic<int> handlerRuns{0};
  const auto removed = outer->addHandler([&] { ++handlerRuns; });
  outer->removeHandler(removed);
  (void)outer->addHandler([&] { ++handlerRuns; });
  task->cancel();
  task->cancel();
  EXPECT_TRUE(outer->isCancelled());
  EXPECT_EQ(handlerRuns.load(), 1);
  EXPECT_EQ(outer->addHandler([&] { ++handlerRuns; }), 0u);  // already cancelled: runs at once
  EXPECT_EQ(handlerRuns.load(), 2);

  // The body decides the result; get() ignores the cancellation.
  EXPECT_FALSE(task->isFinished());
  gate->resolve(3);
  ASSERT_TRUE(pumpUntilFinished(task));
  EXPECT_EQ(task->result().get().value(), 3);
}

}  // namespace
}  // namespace lx::foundation

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/Data.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/LXTaskJSON.h"
#include "TaskTestSupport.h"

namespace lx::foundation {
namespace {

using platform::foundation::Data;
using platform::foundation::DispatchQueue;
using platform::foundation::QualityOfService;
using platform::foundation::RunLoop;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using testing::isTaskError;
using testing::isTestError;
using testing::pumpUntilFinished;
using testing::TestError;

OperationQueue workQueue() {
  static OperationQueue queue("ContinuationTests", QualityOfService::utility, -1);
  return queue;
}

OperationQueue mainQueue() { return OperationQueue::main(); }

// The result of `task` once the main run loop ran it to its end.
template <class P>
auto finished(const P& task) {
  EXPECT_TRUE(pumpUntilFinished(task));
  return task->result().get();
}

// A task that the test finishes by hand.
template <class T>
std::shared_ptr<LXAsyncTask<T>> handFinished() {
  auto task = std::make_shared<LXAsyncTask<T>>();
  task->start();
  return task;
}

struct Owner {
  int factor = 10;
};

TEST(LXTaskMapTest, TransformsValuesAndPassesErrorsWithoutCalling) {
  std::optional<OperationQueue> ranOn;
  auto mapped = LXTask<int>::success(4)->map(workQueue(), [&](int value) {
    ranOn = OperationQueue::current();
    return std::to_string(value * 2);
  });
  EXPECT_EQ(finished(mapped).value(), "8");
  EXPECT_EQ(ranOn, workQueue());

  const Error failure(TestError(1));
  std::atomic<bool> called{false};
  auto skipped = LXTask<int>::failure(failure)->map(workQueue(), [&](int value) {
    called = true;
    return value;
  });
  const auto result = finished(skipped);
  EXPECT_FALSE(called);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->isSameObject(failure));

  auto explicitType = LXTask<int>::success(3)->map<double>(workQueue(), [](int value) { return value / 2; });
  EXPECT_EQ(finished(explicitType).value(), 1.0);
  auto returning = LXTask<int>::success(3)->map(workQueue(), [](int) -> Result<int> { return TestError(2); });
  EXPECT_TRUE(isTestError(finished(returning).error(), 2));
  auto ofNothing = LXTask<void>::success()->map(workQueue(), [] { return 5; });
  EXPECT_EQ(finished(ofNothing).value(), 5);
}

TEST(LXTaskMapTest, AttachedToAFinishedTaskStillRunsLaterOnItsQueue) {
  auto done = LXTask<int>::success(1);
  ASSERT_TRUE(pumpUntilFinished(done));
  bool ran = false;
  auto mapped = done->map(mainQueue(), [&](int value) {
    ran = true;
    return value;
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(finished(mapped).value(), 1);
  EXPECT_TRUE(ran);
}

TEST(LXTaskObserverTest, SuccessCatchAndFinallyPassTheResultOnOrTheirOwnError) {
  const Error original(TestError(1));
  struct Row {
    std::string name;
    std::function<std::shared_ptr<LXTask<int>>()> make;
    std::optional<int> value;
    std::optional<int> error;
  };
  const std::vector<Row> rows = {
      {"success observes a value", [] { return LXTask<int>::success(2)->success(workQueue(), [](int) {}); }, 2, {}},
      {"success error replaces the value",
       [] { return LXTask<int>::success(2)->success(workQueue(), [](int) { throw Error(TestError(7)); }); }, {}, 7},
      {"success skips failures",
       [&] { return LXTask<int>::failure(original)->success(workQueue(), [](int) { throw Error(TestError(7)); }); },
       {}, 1},
      {"catch returning keeps the error",
       [&] { return LXTask<int>::failure(original)->catch_(workQueue(), [](const Error&) {}); }, {}, 1},
      {"catch raising replaces the error",
       [&] {
         return LXTask<int>::failure(original)->catch_(workQueue(), [](const Error&) -> Result<void> {
           return TestError(8);
         });
       },
       {}, 8},
      {"catch skips values",
       [] { return LXTask<int>::success(2)->catch_(workQueue(), [](const Error&) { throw Error(TestError(8)); }); },
       2, {}},
      {"finally sees a failure and keeps it",
       [&] { return LXTask<int>::failure(original)->finally(workQueue(), [](const Result<int>&) {}); }, {}, 1},
      {"finally error replaces a value",
       [] {
         return LXTask<int>::success(2)->finally(workQueue(), [](const Result<int>&) { throw Error(TestError(9)); });
       },
       {}, 9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto result = finished(row.make());
    EXPECT_EQ(result.value(), row.value);
    if (row.error) {
      EXPECT_TRUE(isTestError(result.error(), *row.error));
    }
  }
}

TEST(LXTaskRecoverTest, ReplacesFailuresWithAValue) {
  std::atomic<bool> called{false};
  auto untouched = LXTask<int>::success(1)->recover(workQueue(), [&](const Error&) {
    called = true;
    return 0;
  });
  EXPECT_EQ(finished(untouched).value(), 1);
  EXPECT_FALSE(called);

  auto replaced = LXTask<int>::failure(TestError(1))->recover(workQueue(), [](const Error& error) {
    return error.matches(TestError(1)) ? 5 : 0;
  });
  EXPECT_EQ(finished(replaced).value(), 5);

  auto raising = LXTask<int>::failure(TestError(1))->recover(workQueue(), [](const Error&) -> int {
    throw Error(TestError(2));
  });
  EXPECT_TRUE(isTestError(finished(raising).error(), 2));
}

TEST(LXTaskRecoverTest, ReplacesFailuresWithATask) {
  auto passes = LXTask<int>::success(1)->recover(workQueue(), [](const Error&) { return LXTask<int>::success(0); });
  EXPECT_TRUE(passes->isExecuting());  // started, on no queue
  EXPECT_EQ(finished(passes).value(), 1);

  auto replaced = LXTask<int>::failure(TestError(1))->recover(workQueue(), [](const Error&) {
    return LXTask<int>::success(6);
  });
  EXPECT_EQ(finished(replaced).value(), 6);

  auto replacementFails = LXTask<int>::failure(TestError(1))->recover(workQueue(), [](const Error&) {
    return LXTask<int>::failure(TestError(3));
  });
  EXPECT_TRUE(isTestError(finished(replacementFails).error(), 3));

  auto raising = LXTask<int>::failure(TestError(1))->recover(
      workQueue(), [](const Error&) -> std::shared_ptr<LXTask<int>> { throw Error(TestError(4)); });
  EXPECT_TRUE(isTestError(finished(raising).error(), 4));
}

TEST(LXTaskWeakOwnerTest, ObserversAreSkippedAndProducersFailWhenTheOwnerIsGone) {
  auto owner = std::make_shared<Owner>();
  const std::weak_ptr<Owner> weak = owner;
  auto input = LXTask<int>::success(3);
  auto failed = LXTask<int>::failure(TestError(1));

  auto aliveMap = input->map(workQueue(), weak, [](Owner& o, int value) { return value * o.factor; });
  EXPECT_EQ(finished(aliveMap).value(), 30);
  owner.reset();

  std::atomic<int> calls{0};
  const auto count = [&](auto&&...) { ++calls; };
  const auto map = input->map(workQueue(), weak, [](Owner&, int value) { return value; });
  const auto success = input->success(workQueue(), weak, [&](Owner&, int) {
    ++calls;
    throw Error(TestError(9));
  });
  const auto catchStep = failed->catch_(workQueue(), weak, [&](Owner&, const Error&) {
    ++calls;
    throw Error(TestError(9));
  });
  const auto finallyStep = input->finally(workQueue(), weak, count);
  const auto recoverStep = failed->recover(workQueue(), weak, [](Owner&, const Error&) { return 0; });
  const auto recoverTask = failed->recover(workQueue(), weak, [](Owner&, const Error&) { return LXTask<int>::success(0); });
  const auto thenStep = input->then(workQueue(), weak, [](Owner&, int) { return LXTask<int>::success(0); });
  const auto wrapped = LXTask<int>::wrap(workQueue(), weak, [](Owner&) { return LXTask<int>::success(0); });

  EXPECT_TRUE(isTaskError(finished(map).error(), LXTaskError::ownerDeallocated));
  EXPECT_EQ(finished(success).value(), 3);
  EXPECT_TRUE(isTestError(finished(catchStep).error(), 1));
  EXPECT_EQ(finished(finallyStep).value(), 3);
  EXPECT_TRUE(isTaskError(finished(recoverStep).error(), LXTaskError::ownerDeallocated));
  EXPECT_TRUE(isTaskError(finished(recoverTask).error(), LXTaskError::ownerDeallocated));
  EXPECT_TRUE(isTaskError(finished(thenStep).error(), LXTaskError::ownerDeallocated));
  EXPECT_TRUE(isTaskError(finished(wrapped).error(), LXTaskError::ownerDeallocated));
  EXPECT_EQ(calls.load(), 0);
}

TEST(LXTaskThenTest, RunsOnTheMainOperationQueueAndFinishesWithTheInnerResult) {
  std::atomic<bool> onMainQueue{false};
  auto chained = LXTask<int>::success(2)->then(workQueue(), [&](int value) {
    onMainQueue = OperationQueue::current() == OperationQueue::main();
    return LXTask<std::string>::sync(workQueue(), [value](auto&) { return std::string(value, 'x'); });
  });
  EXPECT_TRUE(chained->isExecuting());
  EXPECT_EQ(finished(chained).value(), "xx");
  EXPECT_TRUE(onMainQueue);

  struct Row {
    std::string name;
    std::function<std::shared_ptr<LXTask<int>>()> make;
    int error;
  };
  const std::vector<Row> rows = {
      {"receiver fails",
       [] { return LXTask<int>::failure(TestError(1))->then(workQueue(), [](int) { return LXTask<int>::success(0); }); },
       1},
      {"inner task fails",
       [] { return LXTask<int>::success(1)->then(workQueue(), [](int) { return LXTask<int>::failure(TestError(2)); }); },
       2},
      {"callback raises",
       [] {
         return LXTask<int>::success(1)->then(workQueue(),
                                              [](int) -> std::shared_ptr<LXTask<int>> { throw Error(TestError(3)); });
       },
       3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(isTestError(finished(row.make()).error(), row.error));
  }
}

TEST(LXTaskBuilderTest, PredecessorsResultsArriveInArgumentOrderWhateverTheyAre) {
  auto a = LXTask<int>::success(1);
  auto b = LXTask<std::string>::failure(TestError(2));
  auto c = LXTask<void>::success();
  auto d = LXTask<double>::success(0.5);
  std::vector<std::string> seen;
  auto combined = LXTask<std::string>::sync(
      workQueue(), a, b, c, d,
      [&](LXBlockTask<std::string>&, const Result<int>& ra, const Result<std::string>& rb, const Result<void>& rc,
          const Result<double>& rd) {
        seen = {std::to_string(*ra.value()), rb.isFailure() ? "failed" : "?", rc.isSuccess() ? "done" : "?",
                std::to_string(*rd.value())};
        return std::string("ok");
      });
  EXPECT_EQ(finished(combined).value(), "ok");
  EXPECT_THAT(seen, ::testing::ElementsAre("1", "failed", "done", "0.500000"));

  // The sequence form waits for any operation, tasks or not, and passes no results.
  std::atomic<bool> plainRan{false};
  auto plain = platform::foundation::BlockOperation::make([&] { plainRan = true; });
  auto afterAll = LXTask<bool>::sync(workQueue(), std::vector<std::shared_ptr<Operation>>{plain, a},
                                     [&](auto&) { return plainRan.load(); });
  workQueue().addOperation(plain);
  EXPECT_EQ(finished(afterAll).value(), true);
}

TEST(LXTaskBuilderTest, AsyncBuildersFinishByHandAndTheirErrorsReject) {
  auto later = LXTask<int>::async(workQueue(), LXTask<int>::success(2), [](const auto& self, const Result<int>& r) {
    std::thread([self, value = *r.value()] { self->resolve(value * 3); }).detach();
  });
  EXPECT_EQ(finished(later).value(), 6);

  auto raising = LXTask<int>::async(workQueue(), [](const auto&) { throw Error(TestError(4)); });
  EXPECT_TRUE(isTestError(finished(raising).error(), 4));

  std::atomic<bool> onMain{false};
  auto onMainThread = LXTask<int>::asyncMain(workQueue(), LXTask<int>::success(1), [&](const auto& self, const auto&) {
    onMain = platform::foundation::isMainThread();
    self->resolve(1);
  });
  EXPECT_EQ(finished(onMainThread).value(), 1);
  EXPECT_TRUE(onMain);
}

TEST(LXTaskReadyMadeTest, SuccessIsScheduledNotFinishedAndFailureAndResultFollow) {
  asyncTrampoline().setSuspended(true);
  auto ready = LXTask<int>::success(7);
  EXPECT_FALSE(ready->isFinished());
  asyncTrampoline().setSuspended(false);
  auto mapped = ready->map(mainQueue(), [](int value) { return value + 1; });
  EXPECT_EQ(finished(mapped).value(), 8);

  EXPECT_TRUE(isTestError(finished(LXTask<int>::failure(TestError(1))).error(), 1));
  EXPECT_EQ(finished(LXTask<int>::result(3)).value(), 3);
  EXPECT_TRUE(isTestError(finished(LXTask<int>::result(TestError(2))).error(), 2));
  EXPECT_TRUE(finished(LXTask<void>::result(Result<void>())).isSuccess());
}

TEST(LXTaskReadyMadeTest, StartAsyncHandsOverTheTaskOrACompletion) {
  bool executingInCallback = false;
  std::shared_ptr<LXAsyncTask<int>> kept;
  auto byTask = LXTask<int>::startAsync([&](const std::shared_ptr<LXAsyncTask<int>>& task) {
    executingInCallback = task->isExecuting();
    kept = task;
  });
  EXPECT_TRUE(executingInCallback);
  kept->resolve(1);
  EXPECT_EQ(byTask->result().get().value(), 1);

  LXTask<int>::Completion completion;
  auto byCompletion = LXTask<int>::startAsync([&](LXTask<int>::Completion done) { completion = std::move(done); });
  EXPECT_FALSE(byCompletion->isFinished());
  completion(TestError(2));
  EXPECT_TRUE(isTestError(byCompletion->result().get().error(), 2));

  auto raising = LXTask<int>::startAsync([](const std::shared_ptr<LXAsyncTask<int>>&) { throw Error(TestError(3)); });
  EXPECT_TRUE(isTestError(raising->result().get().error(), 3));
}

TEST(LXTaskRetryTest, RetriesCancelledAttemptsOnlyUnderOnCancelled) {
  for (const auto policy : {LXTaskRecoverPolicy::onCancelled, LXTaskRecoverPolicy::never}) {
    std::vector<bool> flags;
    std::mutex mutex;
    auto recovered = LXTask<int>::recover(workQueue(), policy, [&](bool isRetry) {
      std::lock_guard lock(mutex);
      flags.push_back(isRetry);
      if (flags.size() < 3) return LXTask<int>::failure(LXTaskError::cancelled);
      return LXTask<int>::success(9);
    });
    const auto result = finished(recovered);
    if (policy == LXTaskRecoverPolicy::onCancelled) {
      EXPECT_EQ(result.value(), 9);
      EXPECT_THAT(flags, ::testing::ElementsAre(false, true, true));
    } else {
      EXPECT_TRUE(isTaskError(result.error(), LXTaskError::cancelled));
      EXPECT_THAT(flags, ::testing::ElementsAre(false));
    }
  }

  auto otherError = LXTask<int>::recover(workQueue(), LXTaskRecoverPolicy::onCancelled, [](bool) {
    return LXTask<int>::failure(TestError(5));
  });
  EXPECT_TRUE(isTestError(finished(otherError).error(), 5));

  auto firstRaises = LXTask<int>::recover(workQueue(), LXTaskRecoverPolicy::onCancelled,
                                          [](bool) -> std::shared_ptr<LXTask<int>> { throw Error(TestError(6)); });
  EXPECT_TRUE(firstRaises->isFinished());  // at once, before any queue ran
  EXPECT_TRUE(isTestError(firstRaises->result().get().error(), 6));
}

TEST(LXTaskWrapTest, FinishesWithTheProducedTaskOrTheRaisedError) {
  std::optional<OperationQueue> createdOn;
  auto wrapped = LXTask<int>::wrap(workQueue(), [&] {
    createdOn = OperationQueue::current();
    return LXTask<int>::success(4);
  });
  EXPECT_EQ(finished(wrapped).value(), 4);
  EXPECT_EQ(createdOn, workQueue());
  auto raising = LXTask<int>::wrap(workQueue(), []() -> std::shared_ptr<LXTask<int>> { throw Error(TestError(1)); });
  EXPECT_TRUE(isTestError(finished(raising).error(), 1));
}

TEST(LXTaskZipTest, CombinesValuesOrListsEveryError) {
  auto values = zip(workQueue(), LXTask<int>::success(1), LXTask<std::string>::success("b"), LXTask<void>::success());
  EXPECT_EQ(finished(values).value(), std::make_tuple(1, std::string("b"), std::monostate{}));

  const auto errorIds = [](const Result<auto>& result) {
    std::vector<int> ids;
    if (const auto* list = result.error() ? result.error()->template as<ErrorList>() : nullptr) {
      for (const auto& error : list->errors) ids.push_back(static_cast<int>(error->errorCode()));
    }
    return ids;
  };
  auto oneFailure = zip(workQueue(), LXTask<int>::success(1), LXTask<int>::failure(TestError(5)));
  EXPECT_THAT(errorIds(finished(oneFailure)), ::testing::ElementsAre(5));
  auto twoFailures = zip(workQueue(), LXTask<int>::failure(TestError(6)), LXTask<int>::failure(TestError(7)));
  EXPECT_THAT(errorIds(finished(twoFailures)), ::testing::ElementsAre(6, 7));

  std::vector<std::shared_ptr<LXTask<int>>> sequence = {LXTask<int>::success(1), LXTask<int>::failure(TestError(2)),
                                                         LXTask<int>::success(3), LXTask<int>::failure(TestError(4))};
  EXPECT_THAT(errorIds(finished(zip(workQueue(), sequence))), ::testing::ElementsAre(2, 4));
  sequence = {LXTask<int>::success(1), LXTask<int>::success(2)};
  EXPECT_THAT(*finished(zip(workQueue(), sequence)).value(), ::testing::ElementsAre(1, 2));
  EXPECT_TRUE(finished(zip(workQueue(), std::vector<std::shared_ptr<LXTask<int>>>{})).value()->empty());
}

TEST(LXTaskRaceTest, TheFirstToFinishDecidesAndTheOthersRunOn) {
  auto slow = handFinished<int>();
  auto fast = handFinished<int>();
  auto raced = race(slow, fast);
  fast->reject(TestError(1));
  EXPECT_TRUE(isTestError(finished(raced).error(), 1));
  slow->resolve(2);
  auto afterSlow = slow->map(mainQueue(), [](int value) { return value; });
  EXPECT_EQ(finished(afterSlow).value(), 2);
  EXPECT_TRUE(isTestError(raced->result().get().error(), 1));
}

TEST(LXTaskWaitTest, WaitTimeoutResolvesOnTheMainRunLoopFromAnyThread) {
  VirtualClock clock;
  ScopedClock scope(clock);
  std::shared_ptr<LXAsyncTask<void>> waited;
  std::thread([&] { waited = LXTask<void>::wait(0.5); }).join();
  EXPECT_TRUE(waited->isExecuting());
  clock.advance(0.4);
  RunLoop::main().runPending();
  EXPECT_FALSE(waited->isFinished());
  clock.advance(0.1);
  EXPECT_TRUE(finished(waited).isSuccess());

  // wait(_:on:) starts now on the calling thread's run loop, not when its receiver finishes.
  auto neverFinishing = handFinished<int>();
  auto timed = neverFinishing->wait(1.0, workQueue());
  clock.advance(1.0);
  EXPECT_TRUE(finished(timed).isSuccess());
}

TEST(LXTaskReuseTest, GetPendingOrCreateSharesAnUnfinishedTask) {
  std::shared_ptr<LXTask<int>> inFlight;
  int created = 0;
  const auto create = [&] {
    ++created;
    return handFinished<int>();
  };
  auto first = getPendingOrCreate(inFlight, create);
  auto second = getPendingOrCreate(inFlight, create);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(created, 1);
  std::static_pointer_cast<LXAsyncTask<int>>(first)->resolve(1);
  auto third = getPendingOrCreate(inFlight, create);
  EXPECT_NE(third.get(), first.get());
  EXPECT_EQ(inFlight.get(), third.get());
  EXPECT_EQ(created, 2);
}

struct Item {
  std::string name;
  int count = 0;
};
void from_json(const nlohmann::json& json, Item& item) {
  json.at("name").get_to(item.name);
  json.at("count").get_to(item.count);
}

TEST(LXTaskDecodeTest, DecodesOnTheBackgroundQueue) {
  std::optional<OperationQueue> ranOn;
  auto decoded = LXTask<std::string>::success("12")->decode([&](const std::string& text) {
    ranOn = OperationQueue::current();
    return std::stoi(text);
  });
  EXPECT_EQ(finished(decoded).value(), 12);
  EXPECT_EQ(ranOn, background());

  auto item = LXTask<Data>::success(platform::foundation::dataFromString(R"({"name":"a","count":2})"))
                  ->decodeJSON<Item>();
  const auto good = finished(item);
  ASSERT_TRUE(good.isSuccess());
  EXPECT_EQ(good.value()->name, "a");
  EXPECT_EQ(good.value()->count, 2);

  for (const char* bad : {"not json", R"({"name":"a"})", R"({"name":1,"count":2})"}) {
    SCOPED_TRACE(bad);
    const auto result = finished(LXTask<Data>::success(platform::foundation::dataFromString(bad))->decodeJSON<Item>());
    ASSERT_TRUE(result.isFailure());
    const auto* decoding = result.error()->as<DecodingError>();
    ASSERT_NE(decoding, nullptr);
    EXPECT_EQ(decoding->value(), DecodingError::Case::dataCorrupted);
    EXPECT_EQ(result.error()->sanitizedDescription().find(bad), std::string::npos);
  }
}

// Records what it is sent; enabled for errors only, or for nothing.
class RecordingSender final : public LogSender {
 public:
  explicit RecordingSender(bool errorsEnabled) : errorsEnabled_(errorsEnabled) {}
  bool isEnabled(LogLevel level) const override { return errorsEnabled_ && level == LogLevel::error; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t line, std::string_view) override {
    std::lock_guard lock(mutex_);
    entries.push_back(name.rawValue + " " + std::string(rawValue(level)) + " " + message.description() + " @" +
                      std::to_string(line));
  }
  std::vector<std::string> entries;

 private:
  bool errorsEnabled_;
  std::mutex mutex_;
};

TEST(LXTaskLogErrorTest, LogsEachFailureOnceAndOnlyWhenErrorsAreEnabled) {
  const auto previous = Logger::logSender();
  const Logger logger(Logger::Name::network());
  auto quiet = std::make_shared<RecordingSender>(false);
  Logger::setLogSender(quiet);
  int messagesBuilt = 0;
  auto notLogged = LXTask<int>::failure(TestError(1))->logError(logger, [&](const Error&) {
    ++messagesBuilt;
    return Logger::Message("failed");
  });
  EXPECT_TRUE(isTestError(finished(notLogged).error(), 1));
  EXPECT_EQ(messagesBuilt, 0);

  auto loud = std::make_shared<RecordingSender>(true);
  Logger::setLogSender(loud);
  const auto line = std::source_location::current().line() + 1;
  auto logged = LXTask<int>::failure(TestError(2))->logError(logger, [&](const Error& error) {
    ++messagesBuilt;
    return Logger::Message("Upload failed: ", error);
  });
  auto passedOn = LXTask<int>::success(3)->logError(logger, [&](const Error&) {
    ++messagesBuilt;
    return Logger::Message("never");
  });
  EXPECT_TRUE(isTestError(finished(logged).error(), 2));
  EXPECT_EQ(finished(passedOn).value(), 3);
  Logger::setLogSender(previous);
  EXPECT_EQ(messagesBuilt, 1);
  EXPECT_THAT(loud->entries, ::testing::ElementsAre("Network ERROR Upload failed: (TestError) @" + std::to_string(line)));
}

}  // namespace
}  // namespace lx::foundation

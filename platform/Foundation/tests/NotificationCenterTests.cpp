#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/FoundationLog.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

using testing::LogCapture;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr auto kHangGuard = std::chrono::seconds(10);

bool waitOn(DispatchSemaphore& semaphore) {
  return semaphore.wait(DispatchTime::now() + kHangGuard) == DispatchTimeoutResult::success;
}

// What observers saw, in the order they saw it.
class Calls {
 public:
  void append(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> list() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

class NotificationCenterTest : public ::testing::Test {
 protected:
  // An observer on the posting thread that appends `label` to calls.
  NotificationCenter::ObserverHandle record(std::string label, std::optional<std::string> name = std::nullopt,
                                            const void* object = nullptr) {
    return center.addObserver(std::move(name), object, std::nullopt,
                              [this, label = std::move(label)](const Notification&) { calls.append(label); });
  }

  NotificationCenter center;
  Calls calls;
  const int senderA = 0;
  const int senderB = 0;
};

// Matching

struct MatchCase {
  const char* label;
  std::optional<std::string> observedName;
  bool observesSenderA;
  std::string postedName;
  int postedSender;  // 0: none, 1: A, 2: B
  bool delivered;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

class NotificationCenterMatching : public NotificationCenterTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(NotificationCenterMatching, DeliversExactlyToMatchingObservers) {
  const MatchCase& c = GetParam();
  const void* senders[] = {nullptr, &senderA, &senderB};
  auto handle = record("observer", c.observedName, c.observesSenderA ? &senderA : nullptr);
  center.post(c.postedName, senders[c.postedSender]);
  EXPECT_EQ(calls.list().size(), c.delivered ? 1u : 0u);
  center.removeObserver(handle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationCenterMatching,
    ::testing::Values(MatchCase{"same name", "Saved", false, "Saved", 1, true},
                      MatchCase{"other name", "Saved", false, "Closed", 1, false},
                      MatchCase{"names are case-sensitive", "saved", false, "Saved", 0, false},
                      MatchCase{"same sender", std::nullopt, true, "Saved", 1, true},
                      MatchCase{"other sender", std::nullopt, true, "Saved", 2, false},
                      MatchCase{"posted without sender", std::nullopt, true, "Saved", 0, false},
                      MatchCase{"same name and sender", "Saved", true, "Saved", 1, true},
                      MatchCase{"same name, other sender", "Saved", true, "Saved", 2, false},
                      MatchCase{"same sender, other name", "Saved", true, "Closed", 1, false},
                      MatchCase{"no name and no sender", std::nullopt, false, "Anything", 2, true}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(NotificationCenterTest, ObserverReceivesTheNotificationAsPosted) {
  std::optional<Notification> received;
  auto handle = center.addObserver("Saved", nullptr, std::nullopt, [&](const Notification& n) { received = n; });
  center.post("Saved", &senderA, {{"count", std::any(3)}, {"path", std::any(std::string("/tmp/a"))}});
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->name, "Saved");
  EXPECT_EQ(received->object, &senderA);
  ASSERT_EQ(received->userInfo.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(received->userInfo.at("count")), 3);
  EXPECT_EQ(std::any_cast<std::string>(received->userInfo.at("path")), "/tmp/a");
  center.removeObserver(handle);
}

TEST_F(NotificationCenterTest, ObserverWithoutNameSeesEveryNotificationInPostOrder) {
  std::vector<std::string> names;
  auto handle = center.addObserver(std::nullopt, nullptr, std::nullopt,
                                   [&](const Notification& n) { names.push_back(n.name); });
  center.post("First");
  center.post("Second", &senderA);
  center.post(Notification{"Third", &senderB, {}});
  EXPECT_THAT(names, ElementsAre("First", "Second", "Third"));
  center.removeObserver(handle);
}

TEST_F(NotificationCenterTest, DeliversInTheOrderObserversWereAdded) {
  OperationQueue queue;
  std::vector<NotificationCenter::ObserverHandle> handles;
  for (int i = 0; i < 8; ++i) {
    const std::string label = std::to_string(i);
    if (i == 3 || i == 6) {
      // Some on a queue: the order holds across the posting thread and queues.
      handles.push_back(center.addObserver("Saved", nullptr, queue, [this, label](const Notification&) {
        calls.append(label);
      }));
    } else {
      handles.push_back(record(label, i % 2 == 0 ? std::optional<std::string>("Saved") : std::nullopt));
    }
  }
  center.post("Saved");
  EXPECT_THAT(calls.list(), ElementsAre("0", "1", "2", "3", "4", "5", "6", "7"));
  for (const auto& handle : handles) center.removeObserver(handle);
}

TEST(NotificationCenterDefault, IsOneCentreForTheProcess) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
  int calls = 0;
  auto handle = center.addObserver("NotificationCenterDefault.Ping", nullptr, std::nullopt,
                                   [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().post("NotificationCenterDefault.Ping");
  center.removeObserver(handle);
  NotificationCenter::defaultCenter().post("NotificationCenterDefault.Ping");
  EXPECT_EQ(calls, 1);
}

// Removal

TEST_F(NotificationCenterTest, RemovedObserverIsNotCalledAgain) {
  auto removed = record("removed", "Saved");
  auto kept = record("kept", "Saved");
  center.post("Saved");
  center.removeObserver(removed);
  center.post("Saved");
  EXPECT_THAT(calls.list(), ElementsAre("removed", "kept", "kept"));
  center.removeObserver(kept);
}

TEST_F(NotificationCenterTest, RemovingTwiceOrAnUnknownHandleIsHarmless) {
  NotificationCenter other;
  auto foreign = other.addObserver("Saved", nullptr, std::nullopt, [](const Notification&) {});
  auto observer = record("observer", "Saved");
  auto removed = record("removed", "Saved");

  center.removeObserver(removed);
  center.removeObserver(removed);
  center.removeObserver(nullptr);
  center.removeObserver(std::make_shared<int>(7));
  center.removeObserver(foreign);
  center.post("Saved");
  EXPECT_THAT(calls.list(), ElementsAre("observer"));

  // The foreign handle still works in its own centre.
  int foreignCalls = 0;
  other.removeObserver(foreign);
  auto counted = other.addObserver("Saved", nullptr, std::nullopt, [&](const Notification&) { ++foreignCalls; });
  other.post("Saved");
  EXPECT_EQ(foreignCalls, 1);
  other.removeObserver(counted);
  center.removeObserver(observer);
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfOrALaterObserverWhileCalled) {
  NotificationCenter::ObserverHandle self;
  NotificationCenter::ObserverHandle later;
  self = center.addObserver("Saved", nullptr, std::nullopt, [&](const Notification&) {
    calls.append("self");
    center.removeObserver(self);
    center.removeObserver(later);
  });
  auto between = record("between", "Saved");
  later = record("later", "Saved");

  center.post("Saved");
  center.post("Saved");
  // `later` was removed before its turn in the first post.
  EXPECT_THAT(calls.list(), ElementsAre("self", "between", "between"));
  center.removeObserver(between);
}

TEST_F(NotificationCenterTest, ObserverMayAddObserversAndPostWhileCalled) {
  std::vector<NotificationCenter::ObserverHandle> added;
  auto outer = center.addObserver("Outer", nullptr, std::nullopt, [&](const Notification&) {
    calls.append("outer");
    added.push_back(record("added", "Inner"));
    center.post("Inner");
  });
  center.post("Outer");
  EXPECT_THAT(calls.list(), ElementsAre("outer", "added"));
  center.removeObserver(outer);
  for (const auto& handle : added) center.removeObserver(handle);
}

TEST_F(NotificationCenterTest, ObserverRemovedOnAnotherThreadBeforeItsTurnIsSkipped) {
  DispatchSemaphore firstEntered(0);
  DispatchSemaphore removalDone(0);
  std::atomic<bool> postReturned{false};
  std::atomic<int> mainQueueCalls{0};
  auto first = center.addObserver("Saved", nullptr, std::nullopt, [&](const Notification&) {
    firstEntered.signal();
    waitOn(removalDone);
  });
  auto onMain = center.addObserver("Saved", nullptr, OperationQueue::main(),
                                   [&](const Notification&) { ++mainQueueCalls; });

  DispatchQueue::global().async([&] {
    center.post("Saved");
    postReturned = true;
  });
  // The post has begun on the other thread and holds both observers.
  ASSERT_TRUE(waitOn(firstEntered));
  center.removeObserver(onMain);
  removalDone.signal();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return postReturned.load(); }));
  EXPECT_EQ(mainQueueCalls.load(), 0);
  center.removeObserver(first);
}

// Delivery on queues

TEST_F(NotificationCenterTest, ObserverOnAQueueRunsThereAndPostWaitsForIt) {
  OperationQueue queue("observers", QualityOfService::utility, 1);
  std::optional<OperationQueue> ranOn;
  bool ranOnPostingThread = true;
  std::atomic<int> observed{0};
  const auto postingThread = std::this_thread::get_id();
  auto handle = center.addObserver("Saved", nullptr, queue, [&](const Notification&) {
    ranOn = OperationQueue::current();
    ranOnPostingThread = std::this_thread::get_id() == postingThread;
    ++observed;
  });

  center.post("Saved");
  // No waiting here: post returned after the observer ran.
  EXPECT_EQ(observed.load(), 1);
  EXPECT_EQ(ranOn, queue);
  EXPECT_FALSE(ranOnPostingThread);
  queue.waitUntilAllOperationsAreFinished();
  center.removeObserver(handle);
}

TEST_F(NotificationCenterTest, PostFromAnOperationOfTheObserversQueueRunsInline) {
  // A serial queue busy with the poster could never run a second operation for the observer.
  OperationQueue queue("serial", QualityOfService::default_, 1);
  std::thread::id observerThread;
  auto handle = center.addObserver("Saved", nullptr, queue,
                                   [&](const Notification&) { observerThread = std::this_thread::get_id(); });
  std::thread::id posterThread;
  auto poster = BlockOperation::make([&] {
    posterThread = std::this_thread::get_id();
    center.post("Saved");
  });
  queue.addOperation(poster);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return poster->isFinished(); }));
  EXPECT_EQ(observerThread, posterThread);
  center.removeObserver(handle);
}

TEST_F(NotificationCenterTest, MainQueueObserverPostedFromABackgroundThreadRunsOnTheMainThread) {
  std::atomic<bool> onMainThread{false};
  std::atomic<bool> onMainQueue{false};
  std::atomic<int> observerCalls{0};
  auto handle = center.addObserver("Saved", nullptr, OperationQueue::main(), [&](const Notification&) {
    onMainThread = isMainThread();
    onMainQueue = OperationQueue::current() == OperationQueue::main();
    ++observerCalls;
  });

  std::atomic<bool> postReturned{false};
  std::atomic<int> callsWhenPostReturned{-1};
  DispatchQueue::global().async([&] {
    center.post("Saved");
    callsWhenPostReturned = observerCalls.load();
    postReturned = true;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return postReturned.load(); }));
  EXPECT_EQ(callsWhenPostReturned.load(), 1);
  EXPECT_TRUE(onMainThread.load());
  EXPECT_TRUE(onMainQueue.load());

  // From the main thread it runs at once, without the run loop.
  center.post("Saved");
  EXPECT_EQ(observerCalls.load(), 2);
  center.removeObserver(handle);
}

// Failures

TEST_F(NotificationCenterTest, ThrowingObserverIsReportedAndTheOthersStillRun) {
  LogCapture log;
  OperationQueue queue;
  auto before = record("before", "Saved");
  auto thrower = center.addObserver("Saved", nullptr, std::nullopt, [](const Notification&) {
    throw std::runtime_error("observer failed");
  });
  auto queuedThrower = center.addObserver("Saved", nullptr, queue, [](const Notification&) { throw 42; });
  auto after = record("after", "Saved");

  EXPECT_NO_THROW(center.post("Saved"));
  EXPECT_THAT(calls.list(), ElementsAre("before", "after"));
  const auto errors = log.errors();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors, Contains(AllOf(HasSubstr("Saved"), HasSubstr("observer failed"))));
  for (const auto& handle : {before, thrower, queuedThrower, after}) center.removeObserver(handle);
}

// Threads

TEST_F(NotificationCenterTest, ConcurrentPostingAddingAndRemovingIsSafe) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 200;
  int senders[kThreads] = {};
  std::atomic<int> ownCalls[kThreads] = {};
  std::atomic<int> everyNameCalls{0};
  auto everyName = center.addObserver(std::nullopt, nullptr, std::nullopt,
                                      [&](const Notification&) { ++everyNameCalls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto own = center.addObserver("Tick", &senders[t], std::nullopt, [&, t](const Notification&) { ++ownCalls[t]; });
      for (int i = 0; i < kPosts; ++i) {
        // Short-lived registrations churn the list while the others post.
        auto churn = center.addObserver("Tick", nullptr, std::nullopt, [](const Notification&) {});
        center.post("Tick", &senders[t]);
        center.removeObserver(churn);
      }
      center.removeObserver(own);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ownCalls[t].load(), kPosts) << "thread " << t;
  EXPECT_EQ(everyNameCalls.load(), kThreads * kPosts);
  center.removeObserver(everyName);
  center.post("Tick");
  EXPECT_EQ(everyNameCalls.load(), kThreads * kPosts);
  EXPECT_THAT(calls.list(), IsEmpty());
}

}  // namespace
}  // namespace platform::foundation

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "LXUtils/DarwinNotifications/DarwinNotificationCenter.h"
#include "LXUtils/DarwinNotifications/DebounceRandom.h"

namespace lx::utils {
namespace {

using platform::foundation::RunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Records what the centre asks of the platform and lets a test play the platform's delivery.
class FakeNotifyService final : public DarwinNotifyService {
 public:
  Result<void> post(const std::string& name) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("post " + name);
    return Result<void>::success();
  }
  Result<void> startReceiving(const std::string& name, Callback callback) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("start " + name);
    if (failing_ == name) return DarwinNotificationCenterError::unavailable;
    callbacks_[name] = std::move(callback);
    return Result<void>::success();
  }
  void stopReceiving(const std::string& name) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("stop " + name);
    callbacks_.erase(name);
  }

  // Delivers `name` as the platform would: only while it is registered.
  void deliver(const std::string& name) {
    Callback callback;
    {
      std::lock_guard lock(mutex_);
      auto found = callbacks_.find(name);
      if (found == callbacks_.end()) return;
      callback = found->second;
    }
    callback(name);
  }
  std::vector<std::string> takeCalls() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }
  void failStarting(std::string name) { failing_ = std::move(name); }

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::map<std::string, Callback> callbacks_;
  std::string failing_;
};

class Heard {
 public:
  DarwinNotificationCenter::Callback recorder(std::string tag) {
    return [this, tag](const DarwinNotification& notification) {
      std::lock_guard lock(mutex_);
      heard_.push_back(tag + ":" + notification.name());
    };
  }
  std::vector<std::string> list() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> heard_;
};

// Runs the main queue until everything submitted so far (also via `queue`) has run.
void drain(const DispatchQueue& queue = DispatchQueue::main()) {
  std::atomic<bool> done{false};
  queue.async([&] { DispatchQueue::main().async([&] { done = true; }); });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
}

class DarwinNotificationCenterTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeNotifyService> service = std::make_shared<FakeNotifyService>();
  std::shared_ptr<DarwinNotificationCenter> center = DarwinNotificationCenter::makeForTesting(service);
  Heard heard;
  const DarwinNotification refreshed{"com.lexivolta.tokenRefreshed"};
  const DarwinNotification failed{"com.lexivolta.tokenRefreshFailed"};

  std::shared_ptr<DarwinNotificationSubscription> subscribe(const DarwinNotification& notification, std::string tag,
                                                            DispatchQueue queue = DispatchQueue::main()) {
    auto added = center->addObserver(notification, std::move(queue), heard.recorder(std::move(tag)));
    EXPECT_TRUE(added.isSuccess());
    return added.value().value_or(nullptr);
  }
};

TEST_F(DarwinNotificationCenterTest, OneRegistrationPerNameAndEverySubscriberHearsOnItsOwnQueue) {
  DispatchQueue serial("DarwinNotificationCenterTests");
  auto first = subscribe(refreshed, "first");
  auto second = subscribe(refreshed, "second", serial);
  auto other = subscribe(failed, "other");
  EXPECT_THAT(service->takeCalls(), ElementsAre("start com.lexivolta.tokenRefreshed",
                                                "start com.lexivolta.tokenRefreshFailed"));

  service->deliver(refreshed.rawValue);
  drain(serial);
  EXPECT_THAT(heard.list(), UnorderedElementsAre("first:com.lexivolta.tokenRefreshed",
                                                 "second:com.lexivolta.tokenRefreshed"));
}

TEST_F(DarwinNotificationCenterTest, RegistrationEndsWithTheLastSubscriptionOfItsName) {
  auto first = subscribe(refreshed, "first");
  auto second = subscribe(refreshed, "second");
  service->takeCalls();

  center->removeObserver(first);
  EXPECT_THAT(service->takeCalls(), IsEmpty());
  service->deliver(refreshed.rawValue);
  drain();
  EXPECT_THAT(heard.list(), ElementsAre("second:com.lexivolta.tokenRefreshed"));

  center->removeObserver(second);
  EXPECT_THAT(service->takeCalls(), ElementsAre("stop com.lexivolta.tokenRefreshed"));
}

TEST_F(DarwinNotificationCenterTest, RemovingAnObjectThatIsNoLiveSubscriptionDoesNothing) {
  auto kept = subscribe(refreshed, "kept");
  auto removed = subscribe(failed, "removed");
  center->removeObserver(removed);
  auto elsewhere = DarwinNotificationCenter::makeForTesting(std::make_shared<FakeNotifyService>())
                       ->addObserver(refreshed, DispatchQueue::main(), heard.recorder("elsewhere"));
  service->takeCalls();

  center->removeObserver(removed);
  center->removeObserver(*elsewhere.value());
  center->removeObserver(nullptr);
  EXPECT_THAT(service->takeCalls(), IsEmpty());
}

TEST_F(DarwinNotificationCenterTest, ADroppedSubscriptionHearsNothingAndItsNameStaysRegisteredUntilTheNextUpdate) {
  auto dropped = subscribe(refreshed, "dropped");
  service->takeCalls();
  dropped.reset();

  service->deliver(refreshed.rawValue);
  drain();
  EXPECT_THAT(heard.list(), IsEmpty());
  EXPECT_THAT(service->takeCalls(), IsEmpty());

  auto next = subscribe(failed, "next");
  EXPECT_THAT(service->takeCalls(), UnorderedElementsAre("stop com.lexivolta.tokenRefreshed",
                                                         "start com.lexivolta.tokenRefreshFailed"));
}

TEST_F(DarwinNotificationCenterTest, RemoveAllWithdrawsEveryRegistrationButPostingGoesOn) {
  auto first = subscribe(refreshed, "first");
  auto second = subscribe(failed, "second");
  service->takeCalls();

  center->removeAllObsesrvers();
  EXPECT_THAT(service->takeCalls(), UnorderedElementsAre("stop com.lexivolta.tokenRefreshed",
                                                         "stop com.lexivolta.tokenRefreshFailed"));
  service->deliver(refreshed.rawValue);
  drain();
  EXPECT_THAT(heard.list(), IsEmpty());

  EXPECT_TRUE(center->post(refreshed).isSuccess());
  EXPECT_THAT(service->takeCalls(), ElementsAre("post com.lexivolta.tokenRefreshed"));
}

TEST_F(DarwinNotificationCenterTest, MalformedNamesAndPlatformFailuresAreErrors) {
  for (const std::string& bad : {std::string(), std::string(1025, 'x'), std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad.size());
    auto added = center->addObserver(DarwinNotification(bad), DispatchQueue::main(), heard.recorder("bad"));
    ASSERT_TRUE(added.isFailure());
    EXPECT_TRUE(added.error()->matches(DarwinNotificationCenterError::invalidName));
    EXPECT_TRUE(center->post(DarwinNotification(bad)).error()->matches(DarwinNotificationCenterError::invalidName));
  }
  EXPECT_THAT(service->takeCalls(), IsEmpty());

  service->failStarting(refreshed.rawValue);
  auto refused = center->addObserver(refreshed, DispatchQueue::main(), heard.recorder("refused"));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_TRUE(refused.error()->matches(DarwinNotificationCenterError::unavailable));
  service->failStarting("");
  service->takeCalls();

  auto retried = subscribe(refreshed, "retried");
  EXPECT_THAT(service->takeCalls(), ElementsAre("start com.lexivolta.tokenRefreshed"));
}

// The process's own centre over the platform: a post reaches this process's subscribers.
TEST(DarwinNotificationCenterDefaultTest, PostReachesSubscribersOfThisProcess) {
  const DarwinNotification notification("com.lexivolta.tests.inProcess." + std::to_string(::getpid()));
  std::atomic<int> heard{0};
  auto added = DarwinNotificationCenter::default_()->addObserver(notification, DispatchQueue::main(),
                                                                 [&](const DarwinNotification&) { ++heard; });
  ASSERT_TRUE(added.isSuccess());
  ASSERT_TRUE(DarwinNotificationCenter::default_()->post(notification).isSuccess());
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.load() == 1; }));
  DarwinNotificationCenter::default_()->removeObserver(*added.value());
}

TEST(DebounceRandomTest, RemembersOnlyTheLastInput) {
  std::vector<int> calls;
  DebounceRandom<int, std::string> debounce([&](const int& input) {
    calls.push_back(input);
    return "out" + std::to_string(input) + "#" + std::to_string(calls.size());
  });
  EXPECT_EQ(debounce.evaluate(1), "out1#1");
  EXPECT_EQ(debounce.evaluate(1), "out1#1");
  EXPECT_EQ(debounce.evaluate(2), "out2#2");
  EXPECT_EQ(debounce.evaluate(1), "out1#3");
  EXPECT_THAT(calls, ElementsAre(1, 2, 1));
}

}  // namespace
}  // namespace lx::utils

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"

namespace platform::foundation {
namespace {

TEST(DispatchSyncTest, SyncRunsAfterEarlierBlocksOnTheCallingThreadAndReturnsTheResult) {
  DispatchQueue queue("test.sync");
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) queue.async([&order, i] { order.push_back(i); });

  const auto caller = std::this_thread::get_id();
  const auto [size, sameThread] =
      queue.sync([&] { return std::make_pair(order.size(), std::this_thread::get_id() == caller); });
  EXPECT_EQ(size, 50u);
  EXPECT_TRUE(sameThread);
}

TEST(DispatchSyncTest, LaterBlocksWaitForTheSyncBlock) {
  DispatchQueue queue("test.sync.order");
  std::vector<std::string> order;
  DispatchSemaphore queued(0);
  std::thread other;
  queue.sync([&] {
    other = std::thread([&] {
      queue.async([&] { order.push_back("later"); });
      queued.signal();
    });
    queued.wait();
    order.push_back("sync");
  });
  other.join();
  queue.sync([] {});
  EXPECT_EQ(order, (std::vector<std::string>{"sync", "later"}));
}

TEST(DispatchSyncTest, SyncHandsTheExceptionToItsCaller) {
  DispatchQueue serial("test.sync.throw");
  EXPECT_THROW(serial.sync([] { throw std::runtime_error("inside sync"); }), std::runtime_error);
  EXPECT_EQ(serial.sync([] { return 7; }), 7);  // the queue is not left blocked

  EXPECT_THROW(DispatchQueue::global().sync([] { throw std::logic_error("global"); }), std::logic_error);
}

TEST(DispatchSyncTest, MainQueueSyncFromABackgroundThreadRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> threw{false};
  std::thread worker([&] {
    ranOnMain = DispatchQueue::main().sync([] { return isMainThread(); });
    try {
      DispatchQueue::main().sync([] { throw std::runtime_error("main"); });
    } catch (const std::runtime_error&) {
      threw = true;
    }
    returned = true;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(threw);
}

TEST(DispatchSyncTest, NestedSyncOntoOtherQueuesWorks) {
  DispatchQueue first("test.sync.first");
  DispatchQueue second("test.sync.second");
  const int value = first.sync([&] { return second.sync([&] { return 3; }) + 1; });
  EXPECT_EQ(value, 4);
}

using DispatchSyncDeathTest = ::testing::Test;

TEST_F(DispatchSyncDeathTest, SyncOntoAQueueTheThreadIsRunningStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        DispatchQueue queue("test.sync.self");
        queue.sync([&] { queue.sync([] {}); });
      },
      "would wait for ever");
  EXPECT_DEATH(
      {
        DispatchQueue target("test.sync.target");
        DispatchQueue child("test.sync.child", QualityOfService::unspecified, DispatchQueue::Attributes::serial, target);
        child.sync([&] { target.sync([] {}); });
      },
      "would wait for ever");
  EXPECT_DEATH(DispatchQueue::main().sync([] {}), "would wait for ever");
}

TEST_F(DispatchSyncDeathTest, LeavingAGroupNeverEnteredStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(DispatchGroup().leave(), "without a matching enter");
}

}  // namespace
}  // namespace platform::foundation

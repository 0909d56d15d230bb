#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/DispatchWorkItem.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "ConcurrencyProbe.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

using namespace std::chrono_literals;

// Waits for a semaphore on the real clock; a test that fails does not hang.
bool waitFor(DispatchSemaphore& semaphore) {
  return semaphore.wait(DispatchTime::now() + 10.0) == DispatchTimeoutResult::success;
}

TEST(DispatchQueueTest, SerialQueueRunsBlocksOneAtATimeInOrder) {
  DispatchQueue queue("test.serial");
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  std::mutex mutex;
  std::vector<std::vector<int>> seen(kProducers);
  testing::ConcurrencyProbe overlap;
  DispatchGroup group;

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        queue.async(group, [&, p, i] {
          overlap.enter();
          {
            std::lock_guard lock(mutex);
            seen[p].push_back(i);
          }
          overlap.leave();
        });
      }
    });
  }
  for (auto& producer : producers) producer.join();
  ASSERT_EQ(group.wait(DispatchTime::now() + 30.0), DispatchTimeoutResult::success);

  EXPECT_EQ(overlap.peak, 1);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kPerProducer));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}

TEST(DispatchQueueTest, QueuesTargetingOneSerialQueueNeverOverlap) {
  DispatchQueue shared("test.target");
  DispatchQueue first("test.first", QualityOfService::unspecified, DispatchQueue::Attributes::serial, shared);
  DispatchQueue second("test.second", QualityOfService::utility, DispatchQueue::Attributes::concurrent, shared);
  testing::ConcurrencyProbe overlap;
  DispatchGroup group;
  for (int i = 0; i < 500; ++i) {
    for (const auto* queue : {&first, &second, &shared}) {
      queue->async(group, [&] {
        overlap.enter();
        std::this_thread::yield();
        overlap.leave();
      });
    }
  }
  ASSERT_EQ(group.wait(DispatchTime::now() + 30.0), DispatchTimeoutResult::success);
  EXPECT_EQ(overlap.peak, 1);
}

TEST(DispatchQueueTest, ConcurrentQueueRunsBlocksSideBySide) {
  DispatchQueue queue("test.concurrent", QualityOfService::userInitiated, DispatchQueue::Attributes::concurrent);
  DispatchSemaphore firstStarted(0);
  DispatchSemaphore secondStarted(0);
  std::atomic<bool> bothMet{true};
  DispatchGroup group;
  // Each block waits for the other to start: they can only finish if they run at once.
  queue.async(group, [&] {
    firstStarted.signal();
    if (!waitFor(secondStarted)) bothMet = false;
  });
  queue.async(group, [&] {
    secondStarted.signal();
    if (!waitFor(firstStarted)) bothMet = false;
  });
  group.wait();
  EXPECT_TRUE(bothMet);
}

TEST(DispatchQueueTest, BarrierWaitsForEarlierBlocksAndRunsAlone) {
  DispatchQueue queue("test.barrier", QualityOfService::unspecified, DispatchQueue::Attributes::concurrent);
  std::atomic<int> before{0};
  std::atomic<int> after{0};
  std::atomic<int> seenByBarrier{-1};
  std::atomic<bool> laterRanDuringBarrier{false};
  std::atomic<bool> inBarrier{false};
  DispatchGroup group;
  for (int i = 0; i < 20; ++i) {
    queue.async(group, [&] {
      std::this_thread::yield();
      ++before;
    });
  }
  queue.async(
      group,
      [&] {
        inBarrier = true;
        seenByBarrier = before.load();
        std::this_thread::yield();
        inBarrier = false;
      },
      DispatchWorkItemFlags::barrier);
  for (int i = 0; i < 20; ++i) {
    queue.async(group, [&] {
      if (inBarrier || seenByBarrier < 0) laterRanDuringBarrier = true;
      ++after;
    });
  }
  group.wait();
  EXPECT_EQ(seenByBarrier, 20);
  EXPECT_FALSE(laterRanDuringBarrier);
  EXPECT_EQ(after, 20);
}

TEST(DispatchQueueTest, GlobalQueuesGrowWhenTheirBlocksWaitForEachOther) {
  // More blocks than cores, each waiting until all have started: only a pool that adds
  // threads for blocked work gets them all running.
  const int count = static_cast<int>(std::max(4u, std::thread::hardware_concurrency())) * 2;
  std::atomic<int> started{0};
  DispatchSemaphore allStarted(0);
  std::atomic<bool> allMet{true};
  DispatchGroup group;
  for (int i = 0; i < count; ++i) {
    DispatchQueue::global(QualityOfService::utility).async(group, [&] {
      if (++started == count) {
        for (int k = 0; k < count; ++k) allStarted.signal();
      }
      if (!waitFor(allStarted)) allMet = false;
    });
  }
  ASSERT_EQ(group.wait(DispatchTime::now() + 60.0), DispatchTimeoutResult::success);
  EXPECT_TRUE(allMet);
}

TEST(DispatchQueueTest, MainQueueRunsOnTheMainThreadWhileTheLoopIsPumped) {
  std::vector<int> order;
  std::atomic<bool> onMain{true};
  std::atomic<int> ran{0};
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i) {
      DispatchQueue::main().async([&, i] {
        if (!isMainThread()) onMain = false;
        order.push_back(i);
        ++ran;
      });
    }
  });
  producer.join();
  EXPECT_EQ(ran, 0);  // nothing runs until the main run loop turns
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran == 100; }));
  EXPECT_TRUE(onMain);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(DispatchQueueTest, MainQueueRunsInEveryCommonMode) {
  bool ran = false;
  DispatchQueue::main().async([&] { ran = true; });
  RunLoop::main().runPending(RunLoopMode::eventTracking);
  EXPECT_TRUE(ran);
}

TEST(DispatchQueueTest, MainQueueIsNotReenteredByANestedRunLoop) {
  std::vector<std::string> order;
  DispatchQueue::main().async([&] {
    order.push_back("outer begins");
    DispatchQueue::main().async([&] { order.push_back("second"); });
    // A nested pump from inside a main-queue block runs no other main-queue block.
    RunLoop::main().runUntil([] { return false; }, 20ms);
    order.push_back("outer ends");
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "outer ends", "second"}));
}

TEST(DispatchQueueTest, DelayedBlocksWaitForVirtualTimeAndKeepDeadlineOrder) {
  VirtualClock clock;
  ScopedClock scope(clock);
  DispatchQueue queue("test.delayed");
  std::mutex mutex;
  std::vector<int> order;
  DispatchGroup group;
  for (int seconds : {30, 10, 20, 10}) {
    group.enter();
    queue.asyncAfter(DispatchTime::now() + static_cast<double>(seconds), [&, seconds] {
      {
        std::lock_guard lock(mutex);
        order.push_back(seconds);
      }
      group.leave();
    });
  }
  clock.advance(9s);
  queue.sync([] {});
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(order.empty());
  }
  clock.advance(std::chrono::minutes(1));
  ASSERT_EQ(group.wait(DispatchTime::now() + 1.0), DispatchTimeoutResult::success);
  EXPECT_EQ(order, (std::vector<int>{10, 10, 20, 30}));
}

TEST(DispatchQueueTest, DelayedMainQueueBlockRunsInTheFirstPassAfterItsDeadline) {
  VirtualClock clock;
  ScopedClock scope(clock);
  bool ran = false;
  DispatchQueue::main().asyncAfter(DispatchTime::now() + 300.0, [&] { ran = true; });
  RunLoop::main().runPending();
  EXPECT_FALSE(ran);
  clock.advance(std::chrono::minutes(5));
  RunLoop::main().runPending();
  EXPECT_TRUE(ran);
}

TEST(DispatchQueueTest, CancelledWorkItemDoesNotRunButStillCompletes) {
  DispatchQueue queue("test.workitem");
  DispatchSemaphore hold(0);
  queue.async([&] { hold.wait(); });  // keeps the item queued until cancelled

  std::atomic<bool> ran{false};
  std::atomic<bool> notified{false};
  auto item = DispatchWorkItem::make([&] { ran = true; });
  item->notify(queue, [&] { notified = true; });
  queue.async(item);
  item->cancel();
  hold.signal();

  EXPECT_EQ(item->wait(DispatchTime::now() + 10.0), DispatchTimeoutResult::success);
  queue.sync([] {});
  EXPECT_FALSE(ran);
  EXPECT_TRUE(notified);
  EXPECT_TRUE(item->isCancelled());
}

TEST(DispatchQueueTest, WorkItemRunsOnceHoweverOftenItIsPerformed) {
  int runs = 0;
  auto item = DispatchWorkItem::make([&] { ++runs; });
  item->perform();
  item->perform();
  DispatchQueue queue("test.workitem.once");
  queue.async(item);
  queue.sync([] {});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(item->wait(DispatchTime::now()), DispatchTimeoutResult::success);
}

TEST(DispatchQueueTest, GroupNotifiesOnceAllWorkLeft) {
  DispatchGroup group;
  DispatchQueue queue("test.group", QualityOfService::unspecified, DispatchQueue::Attributes::concurrent);
  std::atomic<int> done{0};
  std::atomic<int> seenAtNotify{-1};
  DispatchSemaphore notified(0);
  for (int i = 0; i < 10; ++i) queue.async(group, [&] { ++done; });
  group.notify(queue, [&] {
    seenAtNotify = done.load();
    notified.signal();
  });
  ASSERT_TRUE(waitFor(notified));
  EXPECT_EQ(seenAtNotify, 10);

  // An empty group notifies at once.
  DispatchGroup empty;
  empty.notify(queue, [&] { notified.signal(); });
  EXPECT_TRUE(waitFor(notified));
}

TEST(DispatchQueueTest, TimedWaitsFollowTheVirtualClock) {
  VirtualClock clock;
  ScopedClock scope(clock);
  DispatchGroup group;
  group.enter();
  std::atomic<int> groupResult{-1};
  const auto deadline = DispatchTime::now() + 120.0;
  std::thread waiter([&] { groupResult = static_cast<int>(group.wait(deadline)); });
  clock.advance(std::chrono::minutes(2));
  waiter.join();
  EXPECT_EQ(groupResult, static_cast<int>(DispatchTimeoutResult::timedOut));
  group.leave();
  EXPECT_EQ(group.wait(DispatchTime::now()), DispatchTimeoutResult::success);

  DispatchSemaphore semaphore(1);
  EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::success);
  EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::timedOut);
  EXPECT_FALSE(semaphore.signal());
  EXPECT_EQ(semaphore.wait(DispatchTime::now()), DispatchTimeoutResult::success);
}

TEST(DispatchQueueTest, ThrowingBlockIsReportedAndTheQueueGoesOn) {
  testing::LogCapture log;
  DispatchQueue queue("test.throwing");
  queue.async([] { throw std::runtime_error("block failure"); });
  const int after = queue.sync([] { return 42; });
  EXPECT_EQ(after, 42);
  EXPECT_TRUE(log.contains("block failure"));
  EXPECT_TRUE(log.contains("test.throwing"));
}

TEST(DispatchQueueTest, BlocksOfAQueueWithoutHandlesStillRun) {
  std::atomic<int> ran{0};
  DispatchSemaphore done(0);
  DispatchSemaphore hold(0);
  {
    DispatchQueue queue("test.dropped");
    queue.async([&] { hold.wait(); });
    for (int i = 0; i < 100; ++i) queue.async([&] { ++ran; });
    queue.async([&] { done.signal(); });
    hold.signal();
  }
  ASSERT_TRUE(waitFor(done));
  EXPECT_EQ(ran, 100);

  VirtualClock clock;
  ScopedClock scope(clock);
  {
    DispatchQueue queue("test.dropped.delayed");
    queue.asyncAfter(DispatchTime::now() + 60.0, [&] { done.signal(); });
  }
  clock.advance(std::chrono::minutes(1));
  EXPECT_TRUE(waitFor(done));
}

TEST(DispatchQueueTest, SpecificsAreFoundOnTheQueueAndAlongItsTargets) {
  static const DispatchSpecificKey<int> key;
  static const DispatchSpecificKey<int> otherKey;
  DispatchQueue outer("test.specific.outer");
  DispatchQueue inner("test.specific.inner", QualityOfService::unspecified, DispatchQueue::Attributes::serial, outer);
  outer.setSpecific(key, 255);

  EXPECT_EQ(outer.getSpecific(key), 255);
  EXPECT_EQ(inner.getSpecific(key), std::nullopt);
  EXPECT_EQ(DispatchQueue::currentSpecific(key), std::nullopt);
  EXPECT_EQ(inner.sync([] { return DispatchQueue::currentSpecific(key); }), 255);
  EXPECT_EQ(inner.sync([] { return DispatchQueue::currentSpecific(otherKey); }), std::nullopt);

  std::optional<int> seenAsync;
  DispatchSemaphore done(0);
  inner.async([&] {
    seenAsync = DispatchQueue::currentSpecific(key);
    done.signal();
  });
  ASSERT_TRUE(waitFor(done));
  EXPECT_EQ(seenAsync, 255);

  outer.setSpecific<int>(key, std::nullopt);
  EXPECT_EQ(inner.sync([] { return DispatchQueue::currentSpecific(key); }), std::nullopt);
}

}  // namespace
}  // namespace platform::foundation

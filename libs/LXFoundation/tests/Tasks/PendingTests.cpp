#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "LXFoundation/Tasks/Pending.h"
#include "TaskTestSupport.h"

namespace lx::foundation {
namespace {

using testing::TestError;

TEST(PendingTest, FirstResultWinsAndNothingIsSetBefore) {
  Pending<int> slot;
  EXPECT_FALSE(slot.isReady());
  EXPECT_FALSE(slot.isSucceeded());
  EXPECT_FALSE(slot.isFailed());

  slot.set(7);
  slot.set(TestError(1));
  EXPECT_TRUE(slot.isReady());
  EXPECT_TRUE(slot.isSucceeded());
  EXPECT_FALSE(slot.isFailed());
  EXPECT_EQ(slot.value(), 7);
  EXPECT_EQ(slot.wait().value(), 7);  // filled: returns at once
}

TEST(PendingTest, ValueOfAFailureThrowsTheStoredError) {
  Pending<int> slot;
  const Error stored(TestError(3));
  slot.set(stored);
  EXPECT_TRUE(slot.isFailed());
  try {
    (void)slot.value();
    FAIL() << "value() of a failure returned";
  } catch (const Error& thrown) {
    EXPECT_TRUE(thrown.isSameObject(stored));
  }

  Pending<void> done;
  done.set(Result<void>());
  EXPECT_NO_THROW(done.value());
}

TEST(PendingTest, WaitWakesEveryWaiterWithTheResultSetOnAnotherThread) {
  Pending<int> slot;
  std::atomic<int> sum{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] { sum += slot.wait().value().value_or(-100); });
  }
  std::thread setter([&] { slot.set(5); });
  setter.join();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(sum.load(), 20);
}

TEST(PendingDeathTest, GetOnAnEmptySlotStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Pending<int> slot;
  EXPECT_DEATH((void)slot.get(), "Pending.get\\(\\) called before a result was set");
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Foundation/ProcessActivity.h"
#include "LXUtils/BackgroundExecutor/BackgroundExecutor.h"

namespace lx::utils {
namespace {

using platform::foundation::activeActivityCount;

TEST(BackgroundExecutorExtensionTest, IdentifiersCountUpFromZeroAndAreNeverReused) {
  BackgroundExecutorExtension executor(ActivityOptions::none);
  EXPECT_EQ(executor.beginTask("first", nullptr), 0);
  EXPECT_EQ(executor.beginTask("second", nullptr), 1);
  executor.endTask(0);
  executor.endTask(1);
  EXPECT_EQ(executor.beginTask("third", nullptr), 2);
  executor.endTask(2);

  BackgroundExecutorExtension other(ActivityOptions::userInitiated);
  EXPECT_EQ(other.beginTask("own count", nullptr), 0);
  other.endTask(0);
}

TEST(BackgroundExecutorExtensionTest, EachTaskIsOneActivityEndedOnce) {
  const auto before = activeActivityCount();
  BackgroundExecutorExtension executor(ActivityOptions::none);
  const auto first = executor.beginTask("same reason", nullptr);
  const auto second = executor.beginTask("same reason", nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(activeActivityCount(), before + 2);

  executor.endTask(first);
  EXPECT_EQ(activeActivityCount(), before + 1);
  executor.endTask(first);       // a second time
  executor.endTask(12345);       // never handed out
  executor.endTask(-1);
  EXPECT_EQ(activeActivityCount(), before + 1);

  executor.endTask(second);
  EXPECT_EQ(activeActivityCount(), before);
}

TEST(BackgroundExecutorExtensionTest, NeverCallsTheExpirationHandler) {
  std::atomic<int> expired{0};
  {
    BackgroundExecutorExtension executor(ActivityOptions::idleSystemSleepDisabled);
    const auto task = executor.beginTask("long", [&] { ++expired; });
    executor.endTask(task);
  }
  EXPECT_EQ(expired.load(), 0);
}

TEST(BackgroundExecutorExtensionTest, CallsFromSeveralThreadsGetDistinctIdentifiers) {
  const auto before = activeActivityCount();
  BackgroundExecutorExtension executor(ActivityOptions::none);
  constexpr int perThread = 200;
  std::vector<std::vector<std::int64_t>> seen(4);
  std::vector<std::thread> threads;
  for (auto& mine : seen) {
    threads.emplace_back([&executor, &mine] {
      for (int i = 0; i < perThread; ++i) mine.push_back(executor.beginTask("parallel", nullptr));
      for (auto identifier : mine) executor.endTask(identifier);
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<bool> used(seen.size() * perThread, false);
  for (const auto& mine : seen) {
    for (auto identifier : mine) {
      ASSERT_LT(identifier, static_cast<std::int64_t>(used.size()));
      EXPECT_FALSE(used[static_cast<std::size_t>(identifier)]);
      used[static_cast<std::size_t>(identifier)] = true;
    }
  }
  EXPECT_EQ(activeActivityCount(), before);
}

}  // namespace
}  // namespace lx::utils

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "LXFoundation/FoundationExtensions/ProcessInfoExtensions.h"

namespace lx::foundation {
namespace {

TEST(ProcessStartTest, StartTimeIsRecentAndFixed) {
  const auto start = startTime();
  ASSERT_TRUE(start);
  const std::time_t now = std::time(nullptr);
  EXPECT_LE(start->tv_sec, now);
  EXPECT_GT(start->tv_sec, now - 24 * 3600);  // this test program did not start yesterday
  EXPECT_GE(start->tv_usec, 0);
  EXPECT_LT(start->tv_usec, 1'000'000);
  EXPECT_EQ(startTime()->tv_sec, start->tv_sec);

  const auto elapsed = measureTimeFromAppStartup();
  ASSERT_TRUE(elapsed);
  EXPECT_GE(*elapsed, -1.0);  // the boot time the kernel reports is rounded to seconds
  EXPECT_LT(*elapsed, 24 * 3600.0);
  EXPECT_EQ(startupTime(), startupTime());
}

TEST(ProcessMemoryTest, UsageGrowsWithTouchedMemory) {
  const std::uint64_t before = fetchMemoryUsage();
  const std::uint64_t footprintBefore = fetchPhysMemoryUsage();
  EXPECT_GT(before, 0u);
  std::vector<char> block(64u << 20, 1);  // 64 MiB, written
  const std::uint64_t after = fetchMemoryUsage();
  const std::uint64_t footprintAfter = fetchPhysMemoryUsage();
  EXPECT_GE(after, before + 48);
  EXPECT_GE(footprintAfter, footprintBefore + 48);
  EXPECT_EQ(block[block.size() - 1], 1);
}

}  // namespace
}  // namespace lx::foundation

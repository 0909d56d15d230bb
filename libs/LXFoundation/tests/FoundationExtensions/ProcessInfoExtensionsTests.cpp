#include <gtest/gtest.h>

#include <thread>

#include "Foundation/DispatchSemaphore.h"
#include "FoundationExtensions/ProcessFacts.h"
#include "LXFoundation/FoundationExtensions/ProcessInfoExtensions.h"

namespace lx::foundation {
namespace {

TEST(ProcessFactsTest, StartTimeFromTheProcessTable) {
  // The command name may hold blanks and parentheses; field 22 counts from the pid.
  const std::string stat =
      "4242 (my (odd) app) S 1 4242 4242 0 -1 4194560 300 0 0 0 5 3 0 0 20 0 4 0 123456 1000000 200 "
      "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
  EXPECT_EQ(processfacts::startTicks(stat), 123456u);
  EXPECT_EQ(processfacts::startTicks("4242 (short) S 1 2 3"), std::nullopt);
  EXPECT_EQ(processfacts::startTicks("no parenthesis"), std::nullopt);

  const std::string procStat = "cpu  1 2 3\nintr 5 6\nctxt 99\nbtime 1700000000\nprocesses 77\n";
  EXPECT_EQ(processfacts::bootTime(procStat), 1700000000);
  EXPECT_EQ(processfacts::bootTime("cpu 1\n"), std::nullopt);

  const auto start = processfacts::startTime(123456, 1700000000, 100);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->tv_sec, 1700000000 + 1234);
  EXPECT_EQ(start->tv_usec, 560000);
  // No boot time means no start time, not 1970.
  EXPECT_EQ(processfacts::startTime(123456, 0, 100), std::nullopt);
  EXPECT_EQ(processfacts::startTime(1, 1700000000, 0), std::nullopt);
}

TEST(ProcessFactsTest, MemoryFromStatmAndSmapsRollup) {
  EXPECT_EQ(processfacts::residentPages("51234 2048 300 1 0 900 0\n"), 2048u);
  EXPECT_EQ(processfacts::residentPages("51234"), std::nullopt);

  const std::string rollup =
      "00400000-7ffd000 ---p 00000000 00:00 0  [rollup]\n"
      "Rss:               30000 kB\n"
      "Private_Clean:      1000 kB\n"
      "Private_Dirty:      9000 kB\n"
      "Swap:               1240 kB\n"
      "SwapPss:            1240 kB\n";
  EXPECT_EQ(processfacts::footprintKiB(rollup), 10240u);
  EXPECT_EQ(processfacts::footprintKiB("Rss: 1 kB\n"), std::nullopt);
}

TEST(ProcessInfoEnvironmentTest, PrewarmAndTestRunnerVariables) {
  struct Row {
    std::map<std::string, std::string> environment;
    bool prewarmed;
    bool testing;
  };
  const Row rows[] = {
      {{}, false, false},
      {{{"ActivePrewarm", "1"}}, true, false},
      {{{"ActivePrewarm", "0"}}, false, false},
      {{{"ActivePrewarm", ""}}, false, false},
      {{{"XCTestBundlePath", ""}}, false, false},
      {{{"XCTestBundlePath", "/b"}}, false, true},
      {{{"XCTestSessionIdentifier", "s"}}, false, true},
      {{{"XCTestConfigurationFilePath", "/c"}, {"XCTestBundlePath", ""}}, false, true},
  };
  for (const auto& row : rows) {
    const ProcessInfo info(row.environment);
    EXPECT_EQ(isCurrentlyPrewarmedState(info), row.prewarmed);
    EXPECT_EQ(isRunningForTesting(info), row.testing);
  }
}

TEST(ProcessInfoActivityTest, RunsTheBlockOnceElsewhereWithNotExpired) {
  platform::foundation::DispatchSemaphore done(0);
  std::thread::id ranOn;
  std::optional<bool> expired;
  performExpiringActivity(ProcessInfo::processInfo(), "upload", [&](bool value) {
    ranOn = std::this_thread::get_id();
    expired = value;
    done.signal();
  });
  done.wait();
  EXPECT_EQ(expired, false);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace lx::foundation

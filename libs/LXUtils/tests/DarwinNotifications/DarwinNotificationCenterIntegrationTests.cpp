#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/RunLoop.h"
#include "LXUtils/DarwinNotifications/DarwinNotificationCenter.h"

namespace lx::utils {
namespace {

using platform::foundation::DispatchSemaphore;
using platform::foundation::DispatchTime;
using platform::foundation::DispatchTimeoutResult;
using platform::foundation::RunLoop;

constexpr const char* childVariable = "LX_DARWIN_NOTIFICATION_CHILD";

DarwinNotification named(const std::string& prefix, const std::string& what) {
  return DarwinNotification("com.lexivolta.tests." + prefix + "." + what);
}

// The other process of TwoProcessesSignalEachOther: this program again, started with
// LX_DARWIN_NOTIFICATION_CHILD="<name prefix>:<ready fd>". It waits for "ping", answers "pong".
TEST(DarwinNotificationChildProcess, AnswersPing) {
  const char* setting = std::getenv(childVariable);
  if (setting == nullptr) GTEST_SKIP() << "runs only as the child of TwoProcessesSignalEachOther";
  const std::string text(setting);
  const auto colon = text.rfind(':');
  const std::string prefix = text.substr(0, colon);
  const int ready = std::stoi(text.substr(colon + 1));

  const auto& center = DarwinNotificationCenter::default_();
  DispatchSemaphore pinged(0);
  auto subscription = center->addObserver(named(prefix, "ping"), DispatchQueue::global(),
                                          [&](const DarwinNotification&) { pinged.signal(); });
  ASSERT_TRUE(subscription.isSuccess());
  ASSERT_EQ(::write(ready, "r", 1), 1);
  ::close(ready);
  ASSERT_EQ(pinged.wait(DispatchTime::now() + std::chrono::seconds(20)), DispatchTimeoutResult::success);
  EXPECT_TRUE(center->post(named(prefix, "pong")).isSuccess());
}

TEST(DarwinNotificationCenterIntegrationTest, TwoProcessesSignalEachOther) {
  const std::string prefix = "pair" + std::to_string(::getpid());
  const auto& center = DarwinNotificationCenter::default_();
  std::atomic<int> pongs{0};
  auto subscription = center->addObserver(named(prefix, "pong"), DispatchQueue::main(),
                                          [&](const DarwinNotification&) { ++pongs; });
  ASSERT_TRUE(subscription.isSuccess());

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    const std::string setting = prefix + ":" + std::to_string(ready[1]);
    ::setenv(childVariable, setting.c_str(), 1);
    const char* arguments[] = {"child", "--gtest_filter=DarwinNotificationChildProcess.AnswersPing", nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child never subscribed";
  ::close(ready[0]);

  ASSERT_TRUE(center->post(named(prefix, "ping")).isSuccess());
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return pongs.load() == 1; }));

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  center->removeObserver(*subscription.value());
}

}  // namespace
}  // namespace lx::utils

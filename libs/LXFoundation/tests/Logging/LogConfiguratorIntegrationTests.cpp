#include <gtest/gtest.h>

#include <filesystem>

#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/CompositeLogSender.h"
#include "LXFoundation/Logging/LogConfigurator.h"
#include "LXFoundation/Logging/NotificationLogSender.h"
#include "LXFoundation/Logging/PrintLogSender.h"
#include "LXFoundation/Logging/ZelogLogSender.h"

namespace lx::foundation {
namespace {

using platform::foundation::UserDefaults;
using Environment = RuntimeInfo::Environment;

class NullSender final : public LogSender {
 public:
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser> user) override { lastUser = std::move(user); }
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name&, LogLevel, const Logger::Message&, const Logger::Extra&, std::string_view,
            std::uint32_t, std::string_view) override {}
  std::optional<LogUser> lastUser;
};

struct Breadcrumbs final : BreadcrumbSender {
  void send(const std::optional<Logger::Message>&, const std::map<std::string, std::string>&, std::string_view,
            std::uint32_t, std::string_view) override {}
};

// What one sender of a chain is, in a form a test can compare.
std::string describe(const std::shared_ptr<LogSender>& sender) {
  if (auto console = std::dynamic_pointer_cast<PrintLogSender>(sender)) {
    return std::string("console ") + std::string(rawValue(console->minLogLevel())) +
           (console->clearsSensitiveInfo() ? " redacted" : " shown") + (console->printExtra() ? " extras" : "");
  }
  if (auto notification = std::dynamic_pointer_cast<NotificationLogSender>(sender)) {
    return "notification " + std::string(rawValue(notification->minLogLevel()));
  }
  if (auto remote = std::dynamic_pointer_cast<ZelogLogSender>(sender)) {
    return "remote " + std::string(rawValue(remote->environment())) + " " + std::string(rawValue(remote->minLogLevel()));
  }
  return "other";
}

std::vector<std::string> describeChain() {
  auto sender = Logger::logSender();
  if (auto composite = std::dynamic_pointer_cast<CompositeLogSender>(sender)) {
    std::vector<std::string> members{"composite"};
    for (const auto& member : composite->loggers()) members.push_back(describe(member));
    return members;
  }
  return {describe(sender)};
}

class LogConfiguratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Logger::logSender();
    folder_ = std::filesystem::temp_directory_path() /
              ("lx-log-configurator-" + std::to_string(platform::foundation::ProcessInfo::processInfo().processIdentifier()));
    UserDefaults::setRootDirectory(folder_);
  }
  void TearDown() override {
    Logger::setLogSender(previous_);
    Logger::setBreadcrumbSender(nullptr);
    RuntimeInfo::setEnvironmentForTesting(std::nullopt);
    UserDefaults("log-configurator").removePersistentDomain();
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(folder_);
  }

  LogConfigurator configurator(Environment environment, std::optional<platform::foundation::PropertyListValue> verbosity) {
    RuntimeInfo::setEnvironmentForTesting(environment);
    UserDefaults defaults("log-configurator");
    defaults.set(verbosity, "LogVerbosity");
    return LogConfigurator("https://logs.example.invalid/v1", "https://app.example", "Desk", "1.0", defaults);
  }

 private:
  std::shared_ptr<LogSender> previous_;
  std::filesystem::path folder_;
};

TEST_F(LogConfiguratorTest, ChainOfEachBuild) {
  using V = std::optional<platform::foundation::PropertyListValue>;
  struct Row {
    Environment environment;
    V verbosity;
    std::vector<std::string> chain;
  };
  const Row rows[] = {
      {Environment::simulator, V(), {"console TRACE shown"}},
      {Environment::debug, V(), {"composite", "notification INFO", "console DEBUG shown"}},
      {Environment::debug, V(7), {"composite", "notification INFO", "console TRACE shown"}},
      {Environment::debug, V(4), {"composite", "notification INFO", "console DEBUG shown"}},
      {Environment::debug, V(1), {"composite", "notification INFO", "console DEBUG shown"}},
      {Environment::stage, V(5), {"composite", "notification INFO", "console TRACE shown"}},
      {Environment::adhoc, V(), {"composite", "remote adhoc INFO", "notification INFO", "console WARN redacted"}},
      {Environment::adhoc, V(3), {"composite", "remote adhoc INFO", "notification INFO", "console INFO redacted"}},
      {Environment::testflight, V(1),
       {"composite", "remote testflight DEBUG", "notification INFO", "console ERROR redacted"}},
      {Environment::testflight, V(2),
       {"composite", "remote testflight DEBUG", "notification INFO", "console WARN redacted"}},
      {Environment::testflight, V(-3),
       {"composite", "remote testflight DEBUG", "notification INFO", "console WARN redacted"}},
      {Environment::testflight, V("lots"),
       {"composite", "remote testflight DEBUG", "notification INFO", "console WARN redacted"}},
      {Environment::appstore, V(5), {"remote prod INFO"}},
  };
  for (const auto& row : rows) {
    auto made = configurator(row.environment, row.verbosity);
    made.configure(nullptr);
    EXPECT_EQ(describeChain(), row.chain) << rawValue(row.environment);
  }
}

TEST_F(LogConfiguratorTest, ConfigureInstallsTheBreadcrumbSender) {
  auto made = configurator(Environment::debug, std::nullopt);
  auto breadcrumbs = std::make_shared<Breadcrumbs>();
  made.configure(breadcrumbs);
  EXPECT_EQ(Logger::breadcrumbSender(), breadcrumbs);
  made.configure(nullptr);
  EXPECT_EQ(Logger::breadcrumbSender(), nullptr);
}

TEST_F(LogConfiguratorTest, AppendAndRemoveAroundASingleSender) {
  auto made = configurator(Environment::appstore, std::nullopt);
  made.configure(nullptr);
  const auto remote = Logger::logSender();
  ASSERT_TRUE(std::dynamic_pointer_cast<ZelogLogSender>(remote));

  auto extra = std::make_shared<NullSender>();
  made.appendLogger(extra);
  auto composite = std::dynamic_pointer_cast<CompositeLogSender>(Logger::logSender());
  ASSERT_TRUE(composite);
  EXPECT_EQ(composite->loggers(), (CompositeLogSender::Loggers{remote, extra}));

  // Appending to a composite changes its list; the global stays the same object.
  auto another = std::make_shared<NullSender>();
  made.appendLogger(another);
  EXPECT_EQ(Logger::logSender(), composite);
  made.removeLogger(extra);
  made.removeLogger(another);
  EXPECT_EQ(Logger::logSender(), composite);
  EXPECT_EQ(composite->loggers(), CompositeLogSender::Loggers{remote});
  made.removeLogger(remote);  // the list may become empty: still the same composite
  EXPECT_EQ(Logger::logSender(), composite);
  EXPECT_FALSE(composite->isEnabled(LogLevel::error));
}

TEST_F(LogConfiguratorTest, RemovingTheGlobalSenderPutsTheDefaultConsoleBack) {
  auto made = configurator(Environment::simulator, std::nullopt);
  made.configure(nullptr);
  const auto console = Logger::logSender();
  made.removeLogger(std::make_shared<NullSender>());  // not installed: nothing
  EXPECT_EQ(Logger::logSender(), console);
  made.removeLogger(console);
  const auto replacement = std::dynamic_pointer_cast<PrintLogSender>(Logger::logSender());
  ASSERT_TRUE(replacement);
  EXPECT_NE(replacement, console);
  EXPECT_EQ(describe(replacement), "console TRACE shown");  // a simulator build shows private values
}

TEST_F(LogConfiguratorTest, IdentitiesReachWhateverIsInstalledAtTheTime) {
  auto made = configurator(Environment::debug, std::nullopt);
  auto before = std::make_shared<NullSender>();
  Logger::setLogSender(before);
  made.setUser(LogUser{"early", std::nullopt});
  EXPECT_EQ(before->lastUser, (LogUser{"early", std::nullopt}));

  made.configure(nullptr);
  auto after = std::make_shared<NullSender>();
  made.appendLogger(after);
  made.setUser(LogUser{"late", "team"});
  EXPECT_EQ(after->lastUser, (LogUser{"late", "team"}));
  EXPECT_EQ(before->lastUser, (LogUser{"early", std::nullopt}));
}

}  // namespace
}  // namespace lx::foundation

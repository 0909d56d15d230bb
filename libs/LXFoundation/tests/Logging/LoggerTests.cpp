#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {
namespace {

struct Entry {
  std::string name;
  LogLevel level;
  std::string description;
  std::string fullDescription;
  Logger::Extra extra;
  std::string function;
};

// Records what it is sent; enabled from a minimum level on.
class RecordingSender final : public LogSender {
 public:
  explicit RecordingSender(LogLevel minimum = LogLevel::trace) : minimum_(minimum) {}
  bool isEnabled(LogLevel level) const override { return level >= minimum_; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view, std::uint32_t, std::string_view function) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({name.rawValue, level, message.description(), message.fullDescription(), extra,
                        std::string(function)});
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  LogLevel minimum_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Installs a sender for one test.
class LoggerTest : public ::testing::Test {
 protected:
  void install(LogLevel minimum) {
    sender = std::make_shared<RecordingSender>(minimum);
    Logger::setLogSender(sender);
  }
  void SetUp() override {
    previous = Logger::logSender();
    install(LogLevel::trace);
  }
  void TearDown() override { Logger::setLogSender(previous); }

  std::shared_ptr<LogSender> previous;
  std::shared_ptr<RecordingSender> sender;
  const Logger logger{Logger::Name::network()};
};

class UploadError final : public CaseError {
 public:
  enum Case { timeout };
  UploadError(Case value) : CaseError(kTable, value) {}  // NOLINT

 private:
  static constexpr std::string_view kNames[] = {"timeout"};
  static constexpr Table kTable{"Test.UploadError", "UploadError", kNames};
};

class QuotaError final : public CaseError {
 public:
  enum Case { exceeded };
  QuotaError(Case value) : CaseError(kTable, value) {}  // NOLINT

 private:
  static constexpr std::string_view kNames[] = {"exceeded"};
  static constexpr Table kTable{"Test.QuotaError", "QuotaError", kNames};
};

struct CountExtra final : LogExtra, SensitiveLogExtra {
  int count = 0;
  void encode(nlohmann::json& out) const override { out = {{"count", count}}; }
  std::string typeName() const override { return "CountExtra"; }
};

class ExplainedError final : public ErrorBase, public LoggableError {
 public:
  std::string errorDomain() const override { return "Test"; }
  std::int64_t errorCode() const override { return 1; }
  std::string typeName() const override { return "ExplainedError"; }
  std::string logDescription() const override { return "explained"; }
  std::shared_ptr<const LogExtra> extra() const override { return std::make_shared<CountExtra>(); }
};

TEST_F(LoggerTest, DisabledLevelsBuildNothing) {
  install(LogLevel::warn);
  int built = 0;
  logger.debug([&] {
    ++built;
    return Logger::Message("never");
  });
  logger.info([&] { return Logger::Message(++built, "x"); }, [&] {
    ++built;
    return Logger::Extra();
  });
  EXPECT_EQ(built, 0);
  logger.warn([&] {
    ++built;
    return Logger::Message("shown");
  });
  EXPECT_EQ(built, 1);
  ASSERT_EQ(sender->entries().size(), 1u);
  EXPECT_EQ(sender->entries()[0].level, LogLevel::warn);
  EXPECT_EQ(sender->entries()[0].name, "Network");
}

TEST_F(LoggerTest, PrivateValuesShowOnlyInTheFullRendering) {
  logger.info([] { return Logger::Message("Upload of ", Private(std::string("report.txt")), " failed: ", UploadError(UploadError::timeout)); });
  logger.info([] { return Logger::Message(Private(std::string("")), Private(42)); });
  logger.info("plain literal");
  const auto entries = sender->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].description, "Upload of <private> failed: (UploadError.timeout)");
  EXPECT_EQ(entries[0].fullDescription, "Upload of report.txt failed: (UploadError.timeout)");
  EXPECT_EQ(entries[1].description, "<private><private>");
  EXPECT_EQ(entries[1].fullDescription, "42");
  EXPECT_EQ(entries[2].description, "plain literal");
  EXPECT_EQ(entries[2].fullDescription, "plain literal");
}

TEST(LoggerErrorTextTest, RendersEachKindOfError) {
  struct Case {
    Error error;
    std::string redacted;
    std::string full;
  };
  const Case cases[] = {
      {UploadError(UploadError::timeout), "(UploadError.timeout)", "(UploadError.timeout)"},
      {PlatformError("D", 7), "(NSError domain=D code=7)", "(NSError domain=D code=7 userInfo=[:])"},
      {PlatformError("D", 7, {{"path", "/secret"}}), "(NSError domain=D code=7)",
       "(NSError domain=D code=7 userInfo=[\"path\": \"/secret\"])"},
      {ErrorList({UploadError(UploadError::timeout), QuotaError(QuotaError::exceeded)}),
       "(UploadError.timeout), (QuotaError.exceeded)", "(UploadError.timeout), (QuotaError.exceeded)"},
      {ErrorList({}), "", ""},
      {ExplainedError(), "(ExplainedError)", "(ExplainedError)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorText(c.error, false), c.redacted);
    EXPECT_EQ(errorText(c.error, true), c.full);
  }
}

TEST_F(LoggerTest, AssertionsLogOnlyWhenTheyFail) {
  int built = 0;
  logger.assert_(true, [&] {
    ++built;
    return Logger::Message("no");
  });
  EXPECT_EQ(built, 0);
  logger.assert_(false, "failed check");
  logger.assertionFailure("unexpected");
  logger.assertMainThread();     // on the main thread: nothing
  logger.assertNotMainThread();  // logs
  std::thread([&] { logger.assertMainThread(); }).join();

  const auto entries = sender->entries();
  ASSERT_EQ(entries.size(), 4u);
  for (const auto& entry : entries) EXPECT_EQ(entry.level, LogLevel::error);
  EXPECT_EQ(entries[0].description, "failed check");
  EXPECT_EQ(entries[2].description, entries[2].function + " must be called on a background thread");
  EXPECT_NE(entries[3].description.find(" must be called on the main thread"), std::string::npos);
  EXPECT_NE(entries[3].function.find("TestBody"), std::string::npos);
}

TEST_F(LoggerTest, ExtraIsBuiltAfterTheMessageAndPassedOn) {
  std::vector<std::string> order;
  logger.error(
      [&] {
        order.push_back("message");
        return Logger::Message("with extra");
      },
      [&] {
        order.push_back("extra");
        return Logger::Extra(std::make_shared<CountExtra>());
      });
  EXPECT_EQ(order, (std::vector<std::string>{"message", "extra"}));
  const auto entry = sender->entries().at(0);
  ASSERT_TRUE(entry.extra);
  EXPECT_EQ(entry.extra->description(), "{\"count\":0}");
  EXPECT_EQ(dynamic_cast<const SensitiveLogExtra*>(entry.extra.get())->salt(), "CountExtra");
}

TEST(LoggableErrorTest, ErrorsMayExplainThemselves) {
  EXPECT_EQ(logDescriptionOrSelf(ExplainedError()), "explained");
  EXPECT_TRUE(loggableExtra(ExplainedError()));
  EXPECT_EQ(logDescriptionOrSelf(UploadError(UploadError::timeout)), "timeout");
  EXPECT_FALSE(loggableExtra(UploadError(UploadError::timeout)));
}

TEST_F(LoggerTest, BreadcrumbsNeedABreadcrumbSender) {
  struct Breadcrumbs final : BreadcrumbSender {
    std::vector<std::string> seen;
    void send(const std::optional<Logger::Message>& message, const std::map<std::string, std::string>& data,
              std::string_view, std::uint32_t, std::string_view) override {
      seen.push_back(message->description() + ":" + data.at("k"));
    }
  };
  int built = 0;
  logger.breadcrumb(
      [&] {
        ++built;
        return Logger::Message("crumb");
      },
      [&] {
        ++built;
        return std::map<std::string, std::string>{{"k", "v"}};
      });
  EXPECT_EQ(built, 0);

  auto breadcrumbs = std::make_shared<Breadcrumbs>();
  Logger::setBreadcrumbSender(breadcrumbs);
  logger.breadcrumb([] { return Logger::Message("crumb"); },
                    [] { return std::map<std::string, std::string>{{"k", "v"}}; });
  Logger::setBreadcrumbSender(nullptr);
  EXPECT_EQ(breadcrumbs->seen, std::vector<std::string>{"crumb:v"});
}

TEST_F(LoggerTest, ReplacingTheSenderWhileOtherThreadsLog) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> loggers;
  for (int t = 0; t < 4; ++t) {
    loggers.emplace_back([&] {
      while (!stop) logger.info("busy");
    });
  }
  for (int i = 0; i < 200; ++i) install(LogLevel::trace);
  stop = true;
  for (auto& thread : loggers) thread.join();
  logger.info("last");
  EXPECT_EQ(sender->entries().back().description, "last");
}

TEST(LogLevelTest, OrderTextAndCoding) {
  EXPECT_LT(LogLevel::trace, LogLevel::debug);
  EXPECT_LT(LogLevel::debug, LogLevel::info);
  EXPECT_LT(LogLevel::info, LogLevel::warn);
  EXPECT_LT(LogLevel::warn, LogLevel::error);
  EXPECT_EQ(logLevel("WARN"), LogLevel::warn);
  EXPECT_EQ(logLevel("warn"), std::nullopt);
  EXPECT_EQ(nlohmann::json(LogLevel::warn).dump(), "\"WARN\"");
  EXPECT_EQ(nlohmann::json("ERROR").get<LogLevel>(), LogLevel::error);
  EXPECT_THROW(nlohmann::json("Error").get<LogLevel>(), nlohmann::json::exception);
  EXPECT_EQ(loggerEnvironment("testflight"), Logger::Environment::testflight);
  EXPECT_EQ(loggerEnvironment("stage"), std::nullopt);
}

TEST(LoggerNameTest, CatalogueTexts) {
  EXPECT_EQ(Logger::Name::capiService().rawValue, "capiService");
  EXPECT_EQ(Logger::Name::capi().rawValue, "CAPI");
  EXPECT_EQ(Logger::Name::universalTextInsertionService().rawValue, "UniversalTextInsertionService");
  EXPECT_EQ(Logger::Name("Custom"), Logger::Name(std::string("Custom")));
}

}  // namespace
}  // namespace lx::foundation

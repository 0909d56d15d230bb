#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Bundle.h"
#include "Foundation/NotificationCenter.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/CompositeLogSender.h"
#include "LXFoundation/Logging/LogExtraCoding.h"
#include "LXFoundation/Logging/NotificationLogSender.h"
#include "LXFoundation/Logging/PrintLogSender.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "Logging/DefaultLogSender.h"

namespace lx::foundation {
namespace {

using platform::foundation::NotificationCenter;

Logger::Message secretMessage() {
  return Logger::Message("token ", Private(std::string("s3cret")), " for ", 7);
}

struct NoteExtra final : LogExtra {
  void encode(nlohmann::json& out) const override { out = {{"note", "hi"}}; }
  std::string typeName() const override { return "NoteExtra"; }
};

// Records what reaches it; enabled from a minimum level on.
class Recorder final : public LogSender {
 public:
  explicit Recorder(LogLevel minimum = LogLevel::trace) : minimum_(minimum) {}
  bool isEnabled(LogLevel level) const override { return level >= minimum_; }
  void setUserID(std::optional<std::string> id) override { record("userID:" + id.value_or("none")); }
  void setUser(std::optional<LogUser> user) override { record("user:" + (user ? user->id : "none")); }
  void setContainerID(std::optional<std::string> id) override { record("container:" + id.value_or("none")); }
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view) override {
    record(std::string(rawValue(level)) + " " + name.rawValue + ": " + message.fullDescription());
  }
  std::vector<std::string> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void record(std::string text) {
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(text));
  }
  LogLevel minimum_;
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

TEST(PrintLogSenderTest, WritesEachEntryToTheSystemLog) {
  struct Case {
    LogLevel level;
    bool clears;
    bool printExtra;
    bool withExtra;
    SystemLogType type;
    std::string text;
  };
  const Case cases[] = {
      {LogLevel::trace, false, false, false, SystemLogType::default_, "token s3cret for 7"},
      {LogLevel::info, true, false, true, SystemLogType::default_, "token <private> for 7"},
      {LogLevel::warn, true, true, true, SystemLogType::error, "token <private> for 7 | extra: {\"note\":\"hi\"}"},
      {LogLevel::error, false, true, false, SystemLogType::fault, "token s3cret for 7"},
  };
  for (const auto& c : cases) {
    SystemLogCapture capture;
    PrintLogSender sender(LogLevel::trace, c.clears, c.printExtra);
    const Logger::Extra extra = c.withExtra ? std::make_shared<NoteExtra>() : nullptr;
    sender.send(Logger::Name::auth(), c.level, secretMessage(), extra, "/src/a.cpp", 3, "f");
    const SystemLogEntry expected{"com.lexivolta", "Auth", c.type, c.text};
    EXPECT_EQ(capture.entries(), std::vector<SystemLogEntry>{expected}) << rawValue(c.level);
  }
}

TEST(PrintLogSenderTest, LevelFilterAndNameFilter) {
  SystemLogCapture capture;
  PrintLogSender sender(LogLevel::info, false, true);
  EXPECT_FALSE(sender.isEnabled(LogLevel::debug));
  EXPECT_TRUE(sender.isEnabled(LogLevel::info));
  EXPECT_EQ(sender.allowedNames(), std::nullopt);

  sender.setAllowedNames(std::set<Logger::Name>{Logger::Name::network()});
  sender.send(Logger::Name::network(), LogLevel::info, "kept", nullptr, "", 0, "");
  sender.send(Logger::Name::auth(), LogLevel::info, "dropped", nullptr, "", 0, "");
  sender.send(std::optional<Logger::Message>("crumb dropped"), {}, "", 0, "");
  sender.setAllowedNames(std::set<Logger::Name>{Logger::Name::network(), "System"});
  sender.send(std::optional<Logger::Message>("crumb kept"), {{"b", "q\"x"}, {"a", "1"}}, "", 0, "");
  sender.send(std::nullopt, {}, "", 0, "");
  sender.setAllowedNames(std::nullopt);
  sender.send(Logger::Name::auth(), LogLevel::info, "all again", nullptr, "", 0, "");

  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "kept");
  EXPECT_EQ(entries[1], (SystemLogEntry{"com.lexivolta", "System", SystemLogType::default_,
                                        "crumb kept | extra: [\"a\": \"1\", \"b\": \"q\\\"x\"]"}));
  EXPECT_EQ(entries[2].text, " | extra: [:]");
  EXPECT_EQ(entries[3].text, "all again");
}

TEST(PrintLogSenderTest, NameFilterCanChangeWhileOthersLog) {
  SystemLogCapture capture;
  PrintLogSender sender(LogLevel::trace, true, false);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!stop) sender.send(Logger::Name::network(), LogLevel::info, "x", nullptr, "", 0, "");
    });
  }
  for (int i = 0; i < 500; ++i) {
    sender.setAllowedNames(i % 2 == 0 ? std::optional<std::set<Logger::Name>>({Logger::Name::auth()}) : std::nullopt);
  }
  stop = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sender.allowedNames(), std::nullopt);
}

// The console that logging starts with hides private values except in developer builds.
TEST(DefaultLogSenderTest, RedactsOutsideDebugAndSimulatorBuilds) {
  using Environment = RuntimeInfo::Environment;
  const std::pair<Environment, bool> rows[] = {
      {Environment::simulator, false}, {Environment::debug, false},     {Environment::stage, true},
      {Environment::adhoc, true},      {Environment::testflight, true}, {Environment::appstore, true},
  };
  for (const auto& [environment, redacts] : rows) {
    RuntimeInfo::setEnvironmentForTesting(environment);
    const auto sender = std::dynamic_pointer_cast<PrintLogSender>(makeDefaultLogSender());
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->clearsSensitiveInfo(), redacts) << rawValue(environment);
    EXPECT_EQ(sender->minLogLevel(), LogLevel::trace);
    EXPECT_FALSE(sender->printExtra());
    EXPECT_EQ(sender->allowedNames(), std::nullopt);
  }
  RuntimeInfo::setEnvironmentForTesting(std::nullopt);
}

TEST(NotificationLogSenderTest, PostsTheRedactedEntryOnTheLoggingThread) {
  auto& center = NotificationCenter::defaultCenter();
  std::vector<std::map<std::string, std::any>> posted;
  const auto observer = center.addObserver(std::string(NotificationLogSender::notificationName), nullptr,
                                           std::nullopt, [&](const platform::foundation::Notification& note) {
                                             EXPECT_EQ(note.object, nullptr);
                                             posted.push_back(note.userInfo);
                                           });
  NotificationLogSender sender(LogLevel::info);
  EXPECT_FALSE(sender.isEnabled(LogLevel::debug));
  EXPECT_TRUE(sender.isEnabled(LogLevel::warn));
  sender.send(Logger::Name::network(), LogLevel::warn, secretMessage(), std::make_shared<NoteExtra>(),
              "/src/Net/Client.cpp", 42, "fetch()");
  center.removeObserver(observer);

  ASSERT_EQ(posted.size(), 1u);  // synchronous: already delivered
  const auto& info = posted[0];
  EXPECT_EQ(info.size(), 6u);
  EXPECT_EQ(std::any_cast<std::string>(info.at("level")), "WARN");
  EXPECT_EQ(std::any_cast<std::string>(info.at("message")), "token <private> for 7");
  EXPECT_EQ(std::any_cast<std::string>(info.at("name")), "Network");
  EXPECT_EQ(std::any_cast<std::string>(info.at("file")), "/src/Net/Client.cpp");
  EXPECT_EQ(std::any_cast<std::uint32_t>(info.at("line")), 42u);
  EXPECT_EQ(std::any_cast<std::string>(info.at("function")), "fetch()");
}

TEST(CompositeLogSenderTest, AsksEachMemberForItsOwnLevel) {
  auto warn = std::make_shared<Recorder>(LogLevel::warn);
  auto debug = std::make_shared<Recorder>(LogLevel::debug);
  CompositeLogSender composite({warn, debug});
  EXPECT_TRUE(composite.isEnabled(LogLevel::debug));
  EXPECT_FALSE(composite.isEnabled(LogLevel::trace));

  composite.send(Logger::Name::auth(), LogLevel::debug, "quiet", nullptr, "", 0, "");
  composite.send(Logger::Name::auth(), LogLevel::error, "loud", nullptr, "", 0, "");
  composite.setUserID("u1");
  composite.setUser(LogUser{"u2", "free"});
  composite.setContainerID(std::nullopt);

  EXPECT_EQ(warn->seen(), (std::vector<std::string>{"ERROR Auth: loud", "userID:u1", "user:u2", "container:none"}));
  EXPECT_EQ(debug->seen(), (std::vector<std::string>{"DEBUG Auth: quiet", "ERROR Auth: loud", "userID:u1", "user:u2",
                                                     "container:none"}));
}

TEST(CompositeLogSenderTest, MakeDropsAbsentSendersAndUnwrapsASingleOne) {
  auto a = std::make_shared<Recorder>();
  auto b = std::make_shared<Recorder>();
  EXPECT_EQ(CompositeLogSender::make({nullptr, a, nullptr}), a);

  auto pair = std::dynamic_pointer_cast<CompositeLogSender>(CompositeLogSender::make({a, b}));
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->loggers(), (CompositeLogSender::Loggers{a, b}));

  auto empty = std::dynamic_pointer_cast<CompositeLogSender>(CompositeLogSender::make({}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->loggers().empty());
  EXPECT_FALSE(empty->isEnabled(LogLevel::error));
}

TEST(CompositeLogSenderTest, AppendAndRemoveByIdentity) {
  auto a = std::make_shared<Recorder>();
  auto b = std::make_shared<Recorder>();
  CompositeLogSender composite({a, b, a});
  composite.remove(a.get());
  EXPECT_EQ(composite.loggers(), CompositeLogSender::Loggers{b});
  composite.remove(std::make_shared<Recorder>().get());  // not a member: nothing
  composite.append(a);
  EXPECT_EQ(composite.loggers(), (CompositeLogSender::Loggers{b, a}));
}

// A member removed while an entry is being sent stays alive until the send ends, and a
// member may change the list from inside send without waiting on the composite.
TEST(CompositeLogSenderTest, MembersMayChangeTheListWhileEntriesAreSent) {
  class SelfRemoving final : public LogSender {
   public:
    explicit SelfRemoving(CompositeLogSender& owner) : owner_(owner) {}
    bool isEnabled(LogLevel) const override { return true; }
    void setUserID(std::optional<std::string>) override {}
    void setUser(std::optional<LogUser>) override {}
    void setContainerID(std::optional<std::string>) override {}
    void send(const Logger::Name&, LogLevel, const Logger::Message&, const Logger::Extra&, std::string_view,
              std::uint32_t, std::string_view) override {
      owner_.remove(this);
      ++sends;  // `this` still alive: the snapshot holds it
    }
    int sends = 0;

   private:
    CompositeLogSender& owner_;
  };

  auto after = std::make_shared<Recorder>();
  CompositeLogSender composite({});
  auto selfRemoving = std::make_shared<SelfRemoving>(composite);
  SelfRemoving* raw = selfRemoving.get();
  composite.append(std::move(selfRemoving));
  composite.append(after);
  composite.send(Logger::Name::auth(), LogLevel::info, "one", nullptr, "", 0, "");
  EXPECT_EQ(composite.loggers(), CompositeLogSender::Loggers{after});
  EXPECT_EQ(after->seen(), std::vector<std::string>{"INFO Auth: one"});
  (void)raw;

  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!stop) composite.send(Logger::Name::auth(), LogLevel::info, "busy", nullptr, "", 0, "");
    });
  }
  for (int i = 0; i < 200; ++i) {
    auto transient = std::make_shared<Recorder>();
    composite.append(transient);
    composite.remove(transient.get());
  }
  stop = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(composite.loggers(), CompositeLogSender::Loggers{after});
}

TEST(LogExtraCodingTest, DatesAndBytesInTheEntryForm) {
  nlohmann::json out;
  encodeLogDate(out, platform::foundation::Date::fromTimeIntervalSince1970(978307200.0 + 12.5));
  EXPECT_EQ(out, nlohmann::json(12.5));
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};  // RFC 4648
  for (const auto& [bytes, base64] : vectors) {
    encodeLogData(out, platform::foundation::dataFromString(bytes));
    EXPECT_EQ(out, nlohmann::json(base64));
  }
}

}  // namespace
}  // namespace lx::foundation

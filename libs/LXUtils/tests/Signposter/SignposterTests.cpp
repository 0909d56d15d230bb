#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/ProcessInfo.h"
#include "Foundation/SignpostLog.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXUtils/Signposter/Signposter.h"

namespace lx::utils {
namespace {

using lx::foundation::LogLevel;
using lx::foundation::Logger;
using platform::foundation::ProcessInfo;
using platform::foundation::SignpostID;
using platform::foundation::SignpostLog;
using platform::foundation::SignpostMark;
using platform::foundation::SignpostRecorder;
using platform::foundation::SignpostType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingLogSender final : public lx::foundation::LogSender {
 public:
  [[nodiscard]] bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<lx::foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view) override {
    std::lock_guard lock(mutex_);
    if (name.rawValue == "Signposter" && level == LogLevel::info) lines_.push_back(message.description());
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class MarkRecorder final : public SignpostRecorder {
 public:
  void record(const SignpostMark& mark) override {
    std::lock_guard lock(mutex_);
    marks_.push_back(mark);
  }
  std::vector<SignpostMark> marks() const {
    std::lock_guard lock(mutex_);
    return marks_;
  }
  // "type name id message" per mark.
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    for (const auto& mark : marks()) {
      lines.push_back(std::string(platform::foundation::rawValue(mark.type)) + " " + mark.name + " " +
                      std::to_string(mark.identifier.rawValue) + " " + mark.message);
    }
    return lines;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<SignpostMark> marks_;
};

class FixedPreferences final : public SignpostPreferences {
 public:
  explicit FixedPreferences(bool enabled) : enabled_(enabled) {}
  [[nodiscard]] bool isEnabled() const override { return enabled_; }

 private:
  bool enabled_;
};

class SignposterTest : public ::testing::Test {
 protected:
  void SetUp() override { previousSender_ = Logger::logSender(); Logger::setLogSender(sender); }
  void TearDown() override {
    Logger::setLogSender(previousSender_);
    SignpostLog::setRecorder(nullptr);
  }
  void record() { SignpostLog::setRecorder(recorder); }

  std::shared_ptr<RecordingLogSender> sender = std::make_shared<RecordingLogSender>();
  std::shared_ptr<MarkRecorder> recorder = std::make_shared<MarkRecorder>();
  std::shared_ptr<SignpostPreferences> on = std::make_shared<FixedPreferences>(true);
  std::shared_ptr<SignpostPreferences> off = std::make_shared<FixedPreferences>(false);

 private:
  std::shared_ptr<lx::foundation::LogSender> previousSender_;
};

TEST_F(SignposterTest, TheEnvironmentSwitchesSignpostsOnWithExactlyYesOrOne) {
  struct Case {
    std::optional<std::string> value;
    bool enabled;
  } cases[] = {{"YES", true}, {"1", true}, {"yes", false}, {"true", false},
               {"01", false}, {"", false},  {std::nullopt, false}};
  for (const auto& [value, enabled] : cases) {
    SCOPED_TRACE(value.value_or("<unset>"));
    std::map<std::string, std::string> environment{{"OTHER", "1"}};
    if (value) environment["SIGNPOSTS_ENABLED"] = *value;
    const ProcessInfo processInfo(environment);
    EXPECT_EQ(isEnabled(processInfo), enabled);

    const Signposter signposter("AXUIElement", std::make_shared<ProcessInfoSignpostPreferences>(processInfo));
    EXPECT_EQ(signposter.log() == SignpostLog::disabled(), !enabled);
  }
  EXPECT_THAT(sender->lines(), ElementsAre("Signposts enabled for 'AXUIElement'", "Signposts enabled for 'AXUIElement'"));
}

TEST_F(SignposterTest, AnEnabledSignposterWritesToAPointsOfInterestLogNamedAfterIt) {
  const Signposter signposter("FocusManager", on);
  EXPECT_EQ(signposter.log()->subsystem(), "FocusManager");
  EXPECT_EQ(signposter.log()->category(), "PointsOfInterest");
}

TEST_F(SignposterTest, ADisabledSignposterWritesNothingAndNeverAsksForMetadata) {
  record();
  const Signposter signposter("Off", off);
  int asked = 0;
  auto metadata = [&] {
    ++asked;
    return std::string("meta");
  };
  EXPECT_EQ(signposter.beginInterval(std::nullopt, "op").rawValue, 0U);
  EXPECT_EQ(signposter.beginInterval(Signposter::State{42}, "op", metadata).rawValue, 42U);
  EXPECT_EQ(signposter.emitEvent(std::nullopt, "op", metadata).rawValue, 0U);
  signposter.endInterval(Signposter::State{42}, "op", metadata);
  EXPECT_EQ(signposter.withInterval(std::nullopt, "op", metadata, [] { return 7; }), 7);
  EXPECT_EQ(asked, 0);
  EXPECT_THAT(recorder->marks(), IsEmpty());
  EXPECT_THAT(sender->lines(), IsEmpty());
}

TEST_F(SignposterTest, AnEnabledSignposterIsIdleWhileNoRecorderListens) {
  const Signposter signposter("Idle", on);
  int asked = 0;
  auto metadata = [&] {
    ++asked;
    return std::string("meta");
  };
  EXPECT_EQ(signposter.beginInterval(std::nullopt, "op", metadata).rawValue, 0U);
  EXPECT_EQ(signposter.emitEvent(Signposter::State{5}, "op", metadata).rawValue, 5U);
  EXPECT_EQ(asked, 0);

  record();
  EXPECT_NE(signposter.beginInterval(std::nullopt, "op", metadata).rawValue, 0U);
  EXPECT_EQ(asked, 1);
}

TEST_F(SignposterTest, IdentifiersAndTextsOfWrittenMarks) {
  record();
  const Signposter signposter("AXUIElement", on);
  const auto first = signposter.beginInterval(std::nullopt, "rawAttributeValue(for:)", [] { return "AXValue"; });
  const auto second = signposter.beginInterval(std::nullopt, "rawAttributeValue(for:)");
  EXPECT_NE(first, second);
  EXPECT_EQ(signposter.beginInterval(first, "again"), first);
  EXPECT_EQ(signposter.emitEvent(std::nullopt, "tick").rawValue, SignpostID::exclusive.rawValue);
  EXPECT_EQ(signposter.emitEvent(Signposter::State{9}, "tick", [] { return "m"; }).rawValue, 9U);
  signposter.endInterval(first, "rawAttributeValue(for:)", [] { return "done"; });
  signposter.endInterval(second, "rawAttributeValue(for:)");

  const auto f = std::to_string(first.rawValue);
  const auto s = std::to_string(second.rawValue);
  EXPECT_THAT(recorder->lines(),
              ElementsAre("begin rawAttributeValue(for:) " + f + " AXValue", "begin rawAttributeValue(for:) " + s + " ",
                          "begin again " + f + " ", "event tick " + std::to_string(SignpostID::exclusive.rawValue) + " ",
                          "event tick 9 m", "end rawAttributeValue(for:) " + f + " done",
                          "end rawAttributeValue(for:) " + s + " "));
  for (const auto& mark : recorder->marks()) EXPECT_EQ(mark.subsystem, "AXUIElement");
}

TEST_F(SignposterTest, WithIntervalEndsTheIntervalAlsoWhenTheBlockThrows) {
  record();
  const Signposter signposter("Blocks", on);
  int asked = 0;
  EXPECT_EQ(signposter.withInterval(std::nullopt, "sum", [&] {
    ++asked;
    return std::string("meta");
  }, [] { return 1 + 2; }), 3);
  EXPECT_EQ(asked, 1);

  EXPECT_THROW(signposter.withInterval(Signposter::State{77}, "fails", [&]() -> int { throw std::runtime_error("no"); }),
               std::runtime_error);

  const auto marks = recorder->marks();
  ASSERT_EQ(marks.size(), 4U);
  const auto begun = std::to_string(marks[0].identifier.rawValue);
  EXPECT_THAT(recorder->lines(), ElementsAre("begin sum " + begun + " meta", "end sum " + begun + " ",
                                             "begin fails 77 ", "end fails 77 "));
}

TEST(SignpostLogTest, ReadyMadeLogsAreSharedAndNamedForTheKeyboard) {
  EXPECT_EQ(companionPoI(), companionPoI());
  EXPECT_EQ(companionPoI()->subsystem(), "com.lexivolta.keyboard.companion.poi");
  EXPECT_EQ(keyboardPoI()->subsystem(), "com.lexivolta.keyboard.extension.poi");
  EXPECT_EQ(keyboardPoI()->category(), "PointsOfInterest");
}

TEST(SignpostLogTest, TraceWriterAppendsOneLinePerMark) {
  const auto path = std::filesystem::temp_directory_path() / ("signposts-" + std::to_string(::getpid()) + ".tsv");
  std::filesystem::remove(path);
  {
    auto writer = std::make_shared<platform::foundation::SignpostTraceWriter>(path.string());
    ASSERT_TRUE(writer->isOpen());
    SignpostLog::setRecorder(writer);
    SignpostLog log("Trace", "PointsOfInterest");
    log.signpost(SignpostType::begin, "load", SignpostID{3}, "with\ttab\nand line");
    log.signpost(SignpostType::end, "load", SignpostID{3}, "");
    SignpostLog::disabled()->signpost(SignpostType::event, "never", SignpostID{1}, "");
    SignpostLog::setRecorder(nullptr);
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find('\t') + 1));
  EXPECT_THAT(lines, ElementsAre("begin\tTrace\tPointsOfInterest\tload\t3\twith tab and line",
                                 "end\tTrace\tPointsOfInterest\tload\t3\t"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace lx::utils

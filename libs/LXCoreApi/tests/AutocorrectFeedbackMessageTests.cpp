#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/AutocorrectFeedbackMessage.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "support/MarkingDataSanitizer.h"

namespace lx::coreapi {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;

class AutocorrectFeedbackMessageTests : public ::testing::Test {
 protected:
  static AutocorrectFeedback ignored() {
    return {AutocorrectFeedbackType::autocorrectIgnore, "form", "I have a ", " to fill", "from",
            "Spelling/Misspelled", 0.25, "ABC"};
  }

  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>(LogLevel::trace);
  ScopedLogSender installed{log};
  Logger logger{Logger::Name::capi()};
  NullDataSanitizer sanitizer;
};

TEST_F(AutocorrectFeedbackMessageTests, IgnoredCorrectionIsByteExactValidJSONAndLogged) {
  const auto text = autocorrectFeedbackText(12, ignored(), sanitizer, logger);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            R"({"id":12,"action":"feedback","type":"autocorrect_ignore","text":"form","before":"I have a ",)"
            R"("after":" to fill","pname":"Spelling/Misspelled","keyboardLayout":"ABC","latency":"250",)"
            R"("expected":"from"})");
  EXPECT_EQ(nlohmann::json::parse(*text)["latency"], "250");
  const auto entries = log->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::debug);
  EXPECT_EQ(entries[0].message, R"(SEND 2CAPI > : id=12, action="feedback", type="autocorrect_ignore", time=0.25s)");
}

TEST_F(AutocorrectFeedbackMessageTests, ExpectedIsSentOnlyForIgnoredCorrections) {
  auto accepted = ignored();
  accepted.type = AutocorrectFeedbackType::autocorrectAccept;
  const auto acceptedJSON = nlohmann::json::parse(*autocorrectFeedbackText(1, accepted, sanitizer, logger));
  EXPECT_EQ(acceptedJSON["type"], "autocorrect_accept");
  EXPECT_FALSE(acceptedJSON.contains("expected"));

  auto ignoredEmpty = ignored();
  ignoredEmpty.expected = "";
  EXPECT_NE(autocorrectFeedbackText(1, ignoredEmpty, sanitizer, logger)->find(R"("expected":""})"), std::string::npos);
}

TEST_F(AutocorrectFeedbackMessageTests, LatencyIsTruncatedMillisecondsAsAQuotedDecimal) {
  const std::pair<double, std::string> rows[] = {
      {0.25, "250"}, {1.9999, "1999"}, {-0.0015, "-1"}, {0.0, "0"}, {0.0009, "0"}, {9.0e15, "9000000000000000000"}};
  for (const auto& [time, latency] : rows) {
    auto feedback = ignored();
    feedback.time = time;
    const auto text = autocorrectFeedbackText(1, feedback, sanitizer, logger);
    ASSERT_TRUE(text) << time;
    EXPECT_NE(text->find("\"latency\":\"" + latency + "\""), std::string::npos) << *text;
  }
}

// Converting these to int64 would be undefined: no message goes out, one error is logged.
TEST_F(AutocorrectFeedbackMessageTests, NonFiniteOrHugeTimeSendsNothing) {
  for (double time : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      1.0e17, -1.0e17}) {
    log->clear();
    auto feedback = ignored();
    feedback.time = time;
    EXPECT_FALSE(autocorrectFeedbackText(1, feedback, sanitizer, logger)) << time;
    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
  }
}

TEST_F(AutocorrectFeedbackMessageTests, EmptyTextBeforeOrAfterSendsAndLogsNothing) {
  for (int field = 0; field < 3; ++field) {
    auto feedback = ignored();
    (field == 0 ? feedback.text : field == 1 ? feedback.before : feedback.after).clear();
    EXPECT_FALSE(autocorrectFeedbackText(1, feedback, sanitizer, logger));
  }
  EXPECT_TRUE(log->entries().empty());
}

TEST_F(AutocorrectFeedbackMessageTests, UserTextIsSanitizedAndEscaped) {
  testing::MarkingDataSanitizer marking;
  AutocorrectFeedback feedback{AutocorrectFeedbackType::autocorrectIgnore,
                               "say \"hi\"\n",
                               "C:\\x\t",
                               "\xF0\x9F\x98\x80 e\xCC\x81\r\n",
                               "exp\x01",
                               "P/\"n",
                               1.0,
                               "\"K\""};
  const auto text = autocorrectFeedbackText(7, feedback, marking, logger);
  ASSERT_TRUE(text);
  const auto json = nlohmann::json::parse(*text);
  EXPECT_EQ(json["text"], "[say \"hi\"\n]");
  EXPECT_EQ(json["before"], "[C:\\x\t]");
  EXPECT_EQ(json["after"], "[\xF0\x9F\x98\x80 e\xCC\x81\r\n]");
  EXPECT_EQ(json["expected"], "[exp\x01]");
  EXPECT_EQ(json["pname"], "P/\"n");
  EXPECT_EQ(json["keyboardLayout"], "\"K\"");
  std::vector<std::string> keys;
  const auto ordered = nlohmann::ordered_json::parse(*text);
  for (auto it = ordered.cbegin(); it != ordered.cend(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "action", "type", "text", "before", "after", "pname",
                                            "keyboardLayout", "latency", "expected"}));
  EXPECT_EQ(log->entries().at(0).message, R"(SEND 2CAPI > : id=7, action="feedback", type="autocorrect_ignore", time=1.0s)");
}

TEST(PingTextTests, IsByteExact) {
  EXPECT_EQ(pingText(7), R"({"id":7,"action":"ping"})");
  EXPECT_EQ(nlohmann::json::parse(pingText(0))["action"], "ping");
}

}  // namespace
}  // namespace lx::coreapi

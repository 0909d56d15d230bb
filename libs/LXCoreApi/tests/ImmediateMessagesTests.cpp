#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/Feedback.h"
#include "LXCoreApi/Messages/ImmediateMessages.h"
#include "LXCoreApi/Messages/MessageEncoding.h"
#include "support/MarkingDataSanitizer.h"

namespace lx::coreapi {
namespace {

template <class Message>
nlohmann::json encoded(const Message& message) {
  auto text = encodeMessage(message);
  EXPECT_TRUE(text) << (text ? "" : text.error()->sanitizedDescription());
  return text ? nlohmann::json::parse(text.get()) : nlohmann::json();
}

// The catalogue of immediate messages: each message and the object it becomes.
TEST(ImmediateMessagesTests, CatalogueWritesTheActionsAndKeysTheServiceReads) {
  testing::MarkingDataSanitizer sanitizer;
  CapiChecks checks;
  checks.plagiarism = true;
  checks.aiDetector = false;
  TiravelVoice voice{"casual", {"warm"}, false, std::vector<TiravelStyle>{{"b", {"t"}, 2}}, std::nullopt, std::nullopt};
  VBarsFeedbackRequestMessage vbar{"accept", "v1", "rewrite", {3, 9}, "P/n", std::nullopt, std::nullopt, 120,
                                   std::nullopt, std::nullopt, std::nullopt};
  const std::pair<nlohmann::json, nlohmann::json> rows[] = {
      {encoded(GetSnippetsListMessage{4}), {{"id", 4}, {"action", "get_snippets_list"}}},
      {encoded(DebugReportMessage::make(5, "bad", std::nullopt, DebugReportMessage::ErrorType::sduiDecodeError)),
       {{"id", 5},
        {"alertId", 0},
        {"errorMessage", "bad AlertId is unknown for this error"},
        {"action", "debug_report"},
        {"type", "sdui_decode_error"}}},
      {encoded(DebugReportMessage::make(5, "bad", 77, DebugReportMessage::ErrorType::sduiMissingComponentError)),
       {{"id", 5},
        {"alertId", 77},
        {"errorMessage", "bad"},
        {"action", "debug_report"},
        {"type", "sdui_missing_component_error"}}},
      {encoded(UpdateContextInfo::make(6, SessionAndDocContext{{{"text", "body"}, {"docid", "d"}}}, sanitizer)),
       {{"id", 6}, {"action", "update_context_info"}, {"docContext", {{"text", "[body]"}, {"docid", "d"}}}}},
      {encoded(CapiServiceOutgoingMessage{StorageMessageEntries{-3, {{"k", "v"}}}}),
       {{"action", "storage:entries"}, {"id", -3}, {"data", {{{"key", "k"}, {"data", "v"}}}}}},
      {encoded(UserActionMessage{8, "user_action", 1700000000000, "SESSION-UUID", "card", {"click"}}),
       {{"id", 8},
        {"action", "user_action"},
        {"sessionId", "SESSION-UUID"},
        {"componentId", "card"},
        {"userAction", "click"},
        {"clientTimestamp", 1700000000000}}},
      {encoded(ToggleChecksMessage{9, "toggle_checks", checks, std::nullopt}),
       {{"id", 9}, {"action", "toggle_checks"}, {"checks", {{"plagiarism", true}, {"ai_detector", false}}}}},
      {encoded(AnyOutgoingMessageEnvelope<VBarsFeedbackRequestMessage>{10, vbar}),
       {{"actionType", "accept"},
        {"vBarId", "v1"},
        {"vBarType", "rewrite"},
        {"range", {{"start", 3}, {"end", 9}}},
        {"pname", "P/n"},
        {"loadingTimeMs", 120},
        {"id", 10},
        {"action", "vbar_feedback:vBarFeedbackRequest"}}},
      {encoded(CapiServiceOutgoingMessage{TiravelMessageSetVoice{11, voice}}),
       {{"action", "tiravel:setVoice"},
        {"id", 11},
        {"voice",
         {{"selectedStyle", "casual"},
          {"selectedTones", {"warm"}},
          {"needSetup", false},
          {"styles", {{{"button", "b"}, {"tones", {"t"}}, {"maxTones", 2}}}}}}}},
      {encoded(CapiServiceOutgoingMessage{TiravelMessageInterrupt{12, 99}}), {{"action", "tiravel:interrupt"}, {"id", 12}, {"promptId", 99}}},
      {encoded(CapiServiceOutgoingMessage{TiravelMessageEndSession{13}}), {{"action", "tiravel:endSession"}, {"id", 13}}},
      {encoded(CapiServiceOutgoingMessage{TiravelMessageGetState{14}}), {{"action", "tiravel:getState"}, {"id", 14}}},
  };
  for (const auto& [actual, expected] : rows) EXPECT_EQ(actual, expected);
}

TEST(ImmediateMessagesTests, SurveyAnswersFillScoreOpenAnswerAndSelectedOption) {
  testing::MarkingDataSanitizer sanitizer;
  struct Row {
    UserSurveyResponse response;
    nlohmann::json expected;
  };
  const nlohmann::json base = {{"id", 1}, {"action", "submit_survey_result"}, {"placement", "writing_expert_accept_card"}};
  const auto with = [&](nlohmann::json extra) {
    nlohmann::json json = base;
    json.update(extra);
    return json;
  };
  const Row rows[] = {
      {ScoreSurvey::Response{ScoreSurvey::Submitted{4}}, with({{"type", "score"}, {"score", "4"}})},
      {ScoreSurvey::Response{ScoreSurvey::Declined{}}, with({{"type", "score"}, {"score", "declined"}})},
      {OpenAnswerScoreSurvey::Response{OpenAnswerScoreSurvey::Submitted{2, "too \"slow\""}},
       with({{"type", "open_answer_score"}, {"score", "2"}, {"open_answer", "[too \"slow\"]"}})},
      {OpenAnswerScoreSurvey::Response{OpenAnswerScoreSurvey::Submitted{2, std::nullopt}},
       with({{"type", "open_answer_score"}, {"score", "2"}})},
      {OpenAnswerScoreSurvey::Response{OpenAnswerScoreSurvey::Declined{}},
       with({{"type", "open_answer_score"}, {"score", "declined"}})},
      {SetOfOptionsSurvey::Response{SetOfOptionsSurvey::Submitted{"b"}},
       with({{"type", "set_of_options"}, {"selected_option", "b"}})},
      {SetOfOptionsSurvey::Response{SetOfOptionsSurvey::Declined{"header"}},
       with({{"type", "set_of_options"}, {"score", "declined"}, {"selected_option", "header"}})},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(encoded(SubmitSurveyResultMessage::make(1, row.response, UserSurvey::Placement::writingExpertAcceptCard,
                                                      std::nullopt, sanitizer)),
              row.expected);
  }
  EXPECT_EQ(encoded(SubmitSurveyResultMessage::make(1, rows[0].response, UserSurvey::Placement::zgo, 42, sanitizer))
                .at("alert_id"),
            42);
}

TEST(ImmediateMessagesTests, FeedbackKeysGoAtTheTopLevelAndOnlyWhenPresent) {
  testing::MarkingDataSanitizer sanitizer;
  Feedback feedback;
  feedback.type = FeedbackType::addToDictionary;
  feedback.text = "wrod";
  feedback.alertId = 3;
  feedback.userMuteCategories = std::vector<std::string>{"spelling"};
  const auto json = encoded(FeedbackMessage::make(2, feedback, 1700000000123, sanitizer));
  EXPECT_EQ(json, (nlohmann::json{{"id", 2},
                                  {"action", "feedback"},
                                  {"clientTimestamp", 1700000000123},
                                  {"type", "addToDictionary"},
                                  {"text", "[wrod]"},
                                  {"alertId", 3},
                                  {"userMuteCategories", {"spelling"}}}));

  const GenericFeedbackMessage generic(4, nlohmann::json{{"type", "custom"}, {"score", 1}});
  const auto genericJSON = encoded(generic);
  EXPECT_EQ(genericJSON["action"], "feedback");
  EXPECT_EQ(genericJSON["type"], "custom");
  EXPECT_EQ(genericJSON["id"], 4);
  EXPECT_GT(genericJSON["clientTimestamp"].get<std::int64_t>(), 1500000000000);
}

// Generative-assistant ids are 32-bit on the wire: out of range fails instead of truncating.
TEST(ImmediateMessagesTests, ThirtyTwoBitFieldsOutOfRangeFailToEncode) {
  EXPECT_TRUE(encodeMessage(TiravelMessageEndSession{INT32_MAX}));
  EXPECT_TRUE(encodeMessage(TiravelMessageGetState{INT32_MIN}));
  const auto tooBig = encodeMessage(TiravelMessageEndSession{std::int64_t{INT32_MAX} + 1});
  ASSERT_FALSE(tooBig);
  EXPECT_NE(tooBig.error()->sanitizedDescription().find("EncodingError"), std::string::npos);
  EXPECT_FALSE(encodeMessage(TiravelMessageInterrupt{1, std::int64_t{INT32_MIN} - 1}));
}

TEST(ImmediateMessagesTests, TextThatIsNotUTF8FailsToEncode) {
  EXPECT_FALSE(encodeMessage(DebugReportMessage::make(1, "bad\xFF", 1, DebugReportMessage::ErrorType::sduiDecodeError)));
  EXPECT_FALSE(encodeJSONText(nlohmann::json{{"n", std::nan("")}}));
}

}  // namespace
}  // namespace lx::coreapi

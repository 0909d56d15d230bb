#include "LXCoreApi/backend/InnerCAPIMessageDecoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/RunLoop.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coreapi {
namespace {

using nlohmann::json;
using Kind = InnerCAPIDecodingFailureReason::Kind;
using Stage = CAPIHandleMessagePerformanceReport::Stage;
using StageThread = CAPIHandleMessagePerformanceReport::StageThread;

// A visible alert; the texts hold an astral emoji and a combining mark.
json visibleAlert() {
  return json::parse(R"({
    "action": "alert", "id": 42, "rev": 7, "begin": 10, "end": 17, "highlightBegin": 11, "highlightEnd": 16,
    "text": " te\ud83d\ude00x ", "highlightText": "te\ud83d\ude00x", "group": "Spelling",
    "title": "Correct your spelling", "details": "details", "examples": "examples", "todo": "Replace the word",
    "explanation": "<p>One.</p>", "transforms": ["t1"], "replacements": ["text", "caf\u0065\u0301"],
    "free": true, "extra_properties": {"priority": "3"}, "cardLayout": {"group": "Spelling"},
    "pname": "Spelling/Misspelled/General",
    "transformJson": {"context": {"s": 10, "e": 17}, "highlights": [{"s": 1, "e": 6, "type": "main"}]},
    "muted": "NOT_MUTED", "inline": "inline", "category": "Misspelled", "categoryHuman": "Spelling",
    "minicardTitle": "Fix", "hidden": false
  })");
}

json hiddenAlert() {
  return json::parse(R"({
    "action": "alert", "id": 5, "rev": 2, "begin": 0, "end": 4, "highlightBegin": 0, "highlightEnd": 4,
    "text": "Ther", "highlightText": "Ther", "group": "Punctuation", "title": "Premium suggestion",
    "minicardTitle": "Locked", "replacements": ["There"], "cardLayout": {"group": "Clarity"},
    "pname": "Style/PassiveVoice/Simple", "categoryHuman": "Clarity", "muted": "MUTED_BY_USER",
    "inline": "not_inline",
    "transformJson": {"context": {"s": 0, "e": 4}, "highlights": [{"s": 0, "e": 4, "type": "main"}]},
    "extra_properties": {}, "hidden": true
  })");
}

constexpr const char* kInformationalPname = "Style/Sensitivity/SupportUkraine/WarLanguage";

json informationalAlert() {
  return json::parse(R"({
    "action": "alert", "id": 7, "rev": 2, "title": "Title", "details": "Details", "examples": "Examples",
    "minicardTitle": "Mini", "explanation": "<p>One.</p>",
    "pname": "Style/Sensitivity/SupportUkraine/WarLanguage",
    "cardLayout": {"group": "Sensitivity"}, "categoryHuman": "Sensitive language", "extra_properties": {}
  })");
}

class RecordingDelegate final : public InnerCAPIMessageDecoderDelegate {
 public:
  void messageDecoderDidFinishDecoding(InnerCAPIMessageDecoder&, const InnerCAPIDecodingMessageResult& result) override {
    decoded.push_back(result);
  }
  void messageDecoderDidFailDecoding(InnerCAPIMessageDecoder&, const InnerCAPIDecodingFailureReason& reason) override {
    failures.push_back(reason);
  }
  void messageDecoderDidFailDeserializing(InnerCAPIMessageDecoder&) override { ++brokenFrames; }

  std::vector<InnerCAPIDecodingMessageResult> decoded;
  std::vector<InnerCAPIDecodingFailureReason> failures;
  int brokenFrames = 0;
};

class InnerCAPIMessageDecoderTests : public ::testing::Test {
 protected:
  void SetUp() override { makeDecoder({}); }

  void makeDecoder(std::set<CapiFeature> features) {
    decoder = SyncInnerCAPIMessageDecoder::make(std::make_shared<InnerCAPIInnerMessageDecoder>(
        coremodel::JSONDecoder{}, std::move(features), std::string("doc-9")));
    delegate = std::make_shared<RecordingDelegate>();
    delegate->onUnknownActionCallback = [this](const std::string& action) { unknownActions.push_back(action); };
    delegate->onHandleMessagePerformanceReport = [this](const CAPIHandleMessagePerformanceReport& report) {
      reports.push_back(report);
    };
    decoder->setDelegate(delegate);
  }

  // The one decoded case of one frame.
  InnerCAPIDecodingMessageResult decodeOne(const json& message) {
    decoder->decode(message.dump());
    EXPECT_EQ(delegate->decoded.size(), 1u) << message.dump();
    EXPECT_EQ(reports.size(), 1u);
    auto result = delegate->decoded.empty() ? InnerCAPIDecodingMessageResult{decoded::PayloadFree{}}
                                            : delegate->decoded.back();
    delegate->decoded.clear();
    reports.clear();
    return result;
  }

  std::shared_ptr<SyncInnerCAPIMessageDecoder> decoder;
  std::shared_ptr<RecordingDelegate> delegate;
  std::vector<std::string> unknownActions;
  std::vector<CAPIHandleMessagePerformanceReport> reports;
};

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(InnerCAPIMessageDecoderTests, BrokenFramesAreReportedOnceAsBrokenJSON) {
  const std::vector<std::string> frames = {"",
                                           "plain prose with \xF0\x9F\x98\x80",
                                           "[1, 2]",
                                           "42",
                                           "\"action\"",
                                           "{\"action\": \"pong\", \"id\": 1",
                                           "{\"action\": \"pong\", \"id\": 1, \"x\": \"\xff\xfe\"}",
                                           "{\"action\": \"pong\", \"x\": " + nested(100000) + "}"};
  for (const auto& frame : frames) {
    reports.clear();
    delegate->brokenFrames = 0;
    decoder->decode(frame);
    EXPECT_EQ(delegate->brokenFrames, 1) << frame.substr(0, 40);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].context, "brokenJSON");
    ASSERT_EQ(reports[0].stagesInfo.size(), 1u);
    EXPECT_EQ(reports[0].stagesInfo.begin()->first, Stage::jsonSerializationDecoding);
    EXPECT_EQ(reports[0].stagesInfo.begin()->second.thread, StageThread::main);
  }
  EXPECT_TRUE(delegate->decoded.empty());
  EXPECT_TRUE(delegate->failures.empty());
  // The decoder keeps going after broken frames.
  reports.clear();
  EXPECT_TRUE(std::holds_alternative<decoded::Pong>(decodeOne({{"action", "pong"}, {"id", 3}})));
}

TEST_F(InnerCAPIMessageDecoderTests, FramesWithoutAKnownActionAreClassified) {
  struct Case {
    json message;
    std::string label;
    std::optional<std::string> actionText;
  };
  const std::vector<Case> cases = {
      {json::object(), "unsupportedMessage", std::nullopt},
      {{{"action", 5}}, "unsupportedMessage", std::nullopt},
      {{{"action", nullptr}}, "unsupportedMessage", std::nullopt},
      {{{"action", "tiravel:future"}}, "unsupportedMessage", "tiravel:future"},
      {{{"action", "tiravelx"}}, "unsupportedMessage", "tiravelx"},
      {{{"action", "storage:drop"}}, "unsupportedMessage", "storage:drop"},
      {{{"action", "k_debug_event_1"}}, "unsupportedMessage", "k_debug_event_1"},
      {{{"action", "Pong"}}, "unknownAction", "Pong"},
      {{{"action", "brand_new"}}, "unknownAction", "brand_new"},
  };
  for (const auto& c : cases) {
    reports.clear();
    delegate->failures.clear();
    unknownActions.clear();
    decoder->decode(c.message.dump());
    ASSERT_EQ(reports.size(), 1u) << c.message.dump();
    EXPECT_EQ(reports[0].context, c.label);
    EXPECT_FALSE(reports[0].stagesInfo.contains(Stage::finalDecoding));
    if (c.label == "unknownAction") {
      EXPECT_EQ(unknownActions, std::vector<std::string>{*c.actionText});
      EXPECT_TRUE(delegate->failures.empty());
    } else {
      ASSERT_EQ(delegate->failures.size(), 1u);
      EXPECT_EQ(delegate->failures[0].kind, Kind::unsupportedMessage);
      EXPECT_EQ(delegate->failures[0].actionText, c.actionText);
      EXPECT_TRUE(unknownActions.empty());
    }
  }
  EXPECT_TRUE(delegate->decoded.empty());
}

TEST_F(InnerCAPIMessageDecoderTests, DecodedFramesAreLabelledWithTheirActionEvenWhenTheModelFails) {
  decoder->decode(R"({"action": "pong", "id": "not a number"})");
  ASSERT_EQ(delegate->decoded.size(), 1u);
  const auto* pong = std::get_if<decoded::Pong>(&delegate->decoded[0]);
  ASSERT_NE(pong, nullptr);
  EXPECT_TRUE(pong->result.isFailure());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].context, "pong");
  EXPECT_TRUE(reports[0].stagesInfo.contains(Stage::jsonSerializationDecoding));
  EXPECT_TRUE(reports[0].stagesInfo.contains(Stage::finalDecoding));
  EXPECT_TRUE(reports[0].stagesInfo.contains(Stage::messageProcessing));
  EXPECT_FALSE(reports[0].stagesInfo.contains(Stage::rawMessageProcessing));
}

TEST_F(InnerCAPIMessageDecoderTests, ModelsAreDecodedPerAction) {
  const auto start = decodeOne({{"action", "start"}, {"id", 1}, {"maxWsMessageSize", 1048576}});
  ASSERT_TRUE(std::holds_alternative<decoded::Start>(start));
  EXPECT_EQ(std::get<decoded::Start>(start).result.get().maxWsMessageSize, 1048576);

  const auto finished = decodeOne({{"action", "finished"}, {"rev", 12}});
  ASSERT_TRUE(std::holds_alternative<decoded::Finished>(finished));
  EXPECT_EQ(std::get<decoded::Finished>(finished).result.get().rev, 12);
  EXPECT_TRUE(std::get<decoded::Finished>(decodeOne({{"action", "finished"}, {"rev", 1.5}})).result.isFailure());

  const json error = {{"action", "error"}, {"whatever", {1, 2}}, {"text", "caf\u00e9"}};
  const auto errorCase = decodeOne(error);
  ASSERT_TRUE(std::holds_alternative<decoded::Error>(errorCase));
  EXPECT_EQ(std::get<decoded::Error>(errorCase).json, error);

  const json survey = {{"action", "show_survey"}, {"type", "nps"}};
  const auto surveyCase = decodeOne(survey);
  ASSERT_TRUE(std::holds_alternative<decoded::ShowSurvey>(surveyCase));
  EXPECT_EQ(std::get<decoded::ShowSurvey>(surveyCase).result.get().json, survey);

  EXPECT_TRUE(std::holds_alternative<decoded::Snippets>(decodeOne({{"action", "get_snippets_list_response"}})));
  EXPECT_TRUE(std::holds_alternative<decoded::StorageSave>(decodeOne({{"action", "storage:save"}})));
  EXPECT_TRUE(std::holds_alternative<decoded::Emotions>(decodeOne({{"action", "emotions"}})));

  for (const char* action : {"option", "toggle_checks", "submit_ot", "trigger_quick_fix"}) {
    const auto payloadFree = decodeOne({{"action", action}, {"anything", true}});
    ASSERT_TRUE(std::holds_alternative<decoded::PayloadFree>(payloadFree)) << action;
    EXPECT_EQ(wireValue(std::get<decoded::PayloadFree>(payloadFree).action), action);
  }
}

TEST_F(InnerCAPIMessageDecoderTests, RemoveNeedsAWholeNumberId) {
  EXPECT_EQ(std::get<decoded::Remove>(decodeOne({{"action", "remove"}, {"id", 12}})).result.get(), 12);
  for (const json& id : {json("12"), json(1.5), json(nullptr), json(18446744073709551615ull)}) {
    const auto removed = std::get<decoded::Remove>(decodeOne({{"action", "remove"}, {"id", id}}));
    ASSERT_TRUE(removed.result.isFailure()) << id.dump();
    EXPECT_TRUE(removed.result.error()->is<foundation::OptionalError<std::int64_t>>());
  }
  EXPECT_TRUE(std::get<decoded::Remove>(decodeOne({{"action", "remove"}})).result.isFailure());
}

TEST_F(InnerCAPIMessageDecoderTests, AlertsAreRoutedByHiddenThenPname) {
  auto hiddenInformational = hiddenAlert();
  hiddenInformational["pname"] = kInformationalPname;
  auto informationalNotHidden = informationalAlert();
  informationalNotHidden["hidden"] = false;
  auto textHidden = visibleAlert();
  textHidden["hidden"] = "true";

  EXPECT_TRUE(std::get<decoded::HiddenAlert>(decodeOne(hiddenAlert())).result.isSuccess());
  EXPECT_TRUE(std::holds_alternative<decoded::HiddenAlert>(decodeOne(hiddenInformational)));
  EXPECT_TRUE(std::get<decoded::InformationalAlert>(decodeOne(informationalAlert())).result.isSuccess());
  EXPECT_TRUE(std::get<decoded::InformationalAlert>(decodeOne(informationalNotHidden)).result.isSuccess());
  EXPECT_TRUE(std::get<decoded::Alert>(decodeOne(visibleAlert())).result.isSuccess());
  EXPECT_TRUE(std::holds_alternative<decoded::Alert>(decodeOne(textHidden)));
}

TEST_F(InnerCAPIMessageDecoderTests, AMalformedAlertFailsAloneWithoutItsText) {
  auto broken = informationalAlert();
  broken.erase("title");
  broken["details"] = "secret user words";
  const auto result = std::get<decoded::InformationalAlert>(decodeOne(broken));
  ASSERT_TRUE(result.result.isFailure());
  const auto* error = result.result.error()->as<ParseAlertError>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->docID, "doc-9");
  EXPECT_EQ(error->alertID, 7);
  EXPECT_EQ(error->alertPname, kInformationalPname);
  EXPECT_FALSE(error->message.empty());
  EXPECT_EQ(error->message.find("secret"), std::string::npos);
  EXPECT_EQ(result.result.error()->sanitizedDescription().find("secret"), std::string::npos);

  auto badVisible = visibleAlert();
  badVisible["id"] = "x";
  badVisible["begin"] = "ten";
  const auto visible = std::get<decoded::Alert>(decodeOne(badVisible));
  ASSERT_TRUE(visible.result.isFailure());
  EXPECT_EQ(visible.result.error()->as<ParseAlertError>()->alertID, std::nullopt);

  // The next alert of the session decodes normally.
  EXPECT_TRUE(std::get<decoded::Alert>(decodeOne(visibleAlert())).result.isSuccess());
}

TEST_F(InnerCAPIMessageDecoderTests, GenerativeActionsNeedTheAnnouncedFeature) {
  for (const char* action : {"tiravel:setContext", "tiravel:chunk", "tiravel:result", "tiravel:error"}) {
    decoder->decode(json{{"action", action}}.dump());
    ASSERT_EQ(delegate->decoded.size(), 1u);
    std::visit(
        [&](const auto& value) {
          if constexpr (requires { value.result.error(); }) {
            ASSERT_TRUE(value.result.isFailure()) << action;
            const auto* error = value.result.error()->template as<InnerCAPIInnerMessageDecoder::DecodingError>();
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->value(), InnerCAPIInnerMessageDecoder::DecodingError::Case::unknownProtocol);
            EXPECT_EQ(error->description(), std::string("unknownProtocol(") + action + ")");
          } else {
            ADD_FAILURE() << action;
          }
        },
        delegate->decoded[0]);
    delegate->decoded.clear();
  }
  reports.clear();
  EXPECT_TRUE(std::get<decoded::TiravelUpdateState>(decodeOne({{"action", "tiravel:updateState"}})).result.isSuccess());

  makeDecoder({CapiFeature::tiravel()});
  EXPECT_TRUE(std::get<decoded::TiravelChunk>(decodeOne({{"action", "tiravel:chunk"}})).result.isSuccess());
}

TEST_F(InnerCAPIMessageDecoderTests, RawMessagesReachTheDelegateOnlyWhenAsked) {
  std::vector<json> raw;
  delegate->onRawMessage = [&](const json& message) { raw.push_back(message); };
  decoder->decode(R"({"action": "option"})");
  EXPECT_TRUE(raw.empty());
  EXPECT_FALSE(reports.back().stagesInfo.contains(Stage::rawMessageProcessing));

  decoder->setNotifyDelegateOnDeserialize(true);
  decoder->decode(R"({"action": "option"})");
  decoder->decode(R"({"action": "nope"})");
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[1]["action"], "nope");

  delegate->onRawMessage = nullptr;
  reports.clear();
  decoder->decode(R"({"action": "option"})");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].stagesInfo.contains(Stage::rawMessageProcessing));
}

TEST_F(InnerCAPIMessageDecoderTests, NothingIsReportedWithoutADelegate) {
  delegate.reset();
  decoder->decode(R"({"action": "pong", "id": 1})");
  decoder->decode("not json");
  EXPECT_TRUE(reports.empty());
}

TEST(InnerCAPIDecodingErrorTests, DescriptionsNameTheActionOnly) {
  using DecodingError = InnerCAPIInnerMessageDecoder::DecodingError;
  EXPECT_EQ(DecodingError::jsonSerializationFailed("user text").description(), "jsonSerializationFailed");
  EXPECT_EQ(foundation::Error(DecodingError::jsonSerializationFailed("user text")).sanitizedDescription().find("user"),
            std::string::npos);
  EXPECT_EQ(DecodingError::unknownAction("x_y", json::object()).description(), "unknownAction(x_y)");
  EXPECT_EQ(DecodingError::unsupportedMessage(std::nullopt, json::object()).description(), "unsupportedMessage");
  EXPECT_EQ(DecodingError::unsupportedMessage("storage:x", json::object()).description(),
            "unsupportedMessage(storage:x)");
  EXPECT_EQ(DecodingError::unknownProtocol(InnerCAPIAction::tiravelChunk, json::object()).description(),
            "unknownProtocol(tiravel:chunk)");
}

TEST(AsyncInnerCAPIMessageDecoderTests, ReportsOnTheMainQueueInArrivalOrder) {
  auto decoder = AsyncInnerCAPIMessageDecoder::make(
      std::make_shared<InnerCAPIInnerMessageDecoder>(coremodel::JSONDecoder{}, std::set<CapiFeature>{}, std::nullopt));
  auto delegate = std::make_shared<RecordingDelegate>();
  std::vector<CAPIHandleMessagePerformanceReport> reports;
  delegate->onHandleMessagePerformanceReport = [&](const CAPIHandleMessagePerformanceReport& report) {
    reports.push_back(report);
  };
  decoder->setDelegate(delegate);
  decoder->decode(R"({"action": "finished", "rev": 1})");
  decoder->decode("broken");
  decoder->decode(R"({"action": "finished", "rev": 2})");
  EXPECT_TRUE(reports.empty());  // never before the main queue runs
  ASSERT_TRUE(platform::foundation::RunLoop::main().runUntil([&] { return reports.size() == 3; }));
  EXPECT_EQ(reports[0].context, "finished");
  EXPECT_EQ(reports[1].context, "brokenJSON");
  EXPECT_EQ(reports[2].context, "finished");
  EXPECT_EQ(reports[0].stagesInfo.at(Stage::jsonSerializationDecoding).thread, StageThread::background);
  EXPECT_EQ(reports[0].stagesInfo.at(Stage::messageProcessing).thread, StageThread::main);
  ASSERT_EQ(delegate->decoded.size(), 2u);
  EXPECT_EQ(std::get<decoded::Finished>(delegate->decoded[0]).result.get().rev, 1);
  EXPECT_EQ(std::get<decoded::Finished>(delegate->decoded[1]).result.get().rev, 2);
  EXPECT_EQ(delegate->brokenFrames, 1);
}

TEST(AsyncInnerCAPIMessageDecoderTests, AReleasedDecoderReportsNothing) {
  auto decoder = AsyncInnerCAPIMessageDecoder::make(
      std::make_shared<InnerCAPIInnerMessageDecoder>(coremodel::JSONDecoder{}, std::set<CapiFeature>{}, std::nullopt));
  auto delegate = std::make_shared<RecordingDelegate>();
  int reports = 0;
  delegate->onHandleMessagePerformanceReport = [&](const CAPIHandleMessagePerformanceReport&) { ++reports; };
  decoder->setDelegate(delegate);
  decoder->decode(R"({"action": "pong", "id": 1})");
  decoder.reset();
  // Give queued work the chance to run; it must find the decoder gone.
  platform::foundation::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(delegate->decoded.empty());
}

}  // namespace
}  // namespace lx::coreapi

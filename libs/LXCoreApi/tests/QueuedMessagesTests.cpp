#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/MessageEncoding.h"
#include "LXCoreApi/Messages/QueuedMessages.h"
#include "support/MarkingDataSanitizer.h"

namespace lx::coreapi {
namespace {

template <class Message>
nlohmann::json encoded(const Message& message) {
  auto text = encodeMessage(message);
  EXPECT_TRUE(text);
  return text ? nlohmann::json::parse(text.get()) : nlohmann::json();
}

TEST(QueuedMessagesTests, SetContextCarriesTheRevisionAndTheContextOnlyWhenGiven) {
  EXPECT_EQ(encoded(SetContextRequestMessage{3, std::nullopt, "set_context", 7}),
            (nlohmann::json{{"id", 3}, {"action", "set_context"}, {"rev", 7}}));
  const auto context = coremodel::CapiDocumentContext::make(coremodel::CapiDocumentContext::Domain::email(),
                                                            std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(encoded(SetContextRequestMessage{3, context, "set_context", 0})["documentContext"],
            (nlohmann::json{{"domain", "mail"}}));
}

TEST(QueuedMessagesTests, CompletionFeedbackRepeatsTheContextAsTextWithTheFixedPname) {
  testing::MarkingDataSanitizer sanitizer;
  const InlinePredictionsFeedback feedback{InlinePredictionsFeedback::Action::accepted, "a1", "Dear team,", 0, 10,
                                           " thanks", "Hi"};
  EXPECT_EQ(encoded(InlinePredictionsFeedbackMessage::make(5, feedback, sanitizer)),
            (nlohmann::json{{"id", 5},
                            {"action", "feedback"},
                            {"type", "COMPLETION_ACCEPTED"},
                            {"alertId", "a1"},
                            {"context", "[Dear team,]"},
                            {"text", "[Dear team,]"},
                            {"begin", 0},
                            {"end", 10},
                            {"pname", "Completions/Ferrin/Sentence/Start"},
                            {"after", "[ thanks]"},
                            {"before", "[Hi]"}}));
}

TEST(QueuedMessagesTests, TypingEventsCarryExpectedOnlyForTheThreeKindsThatHaveOne) {
  testing::MarkingDataSanitizer sanitizer;
  const std::tuple<CoreMLTapsEvent::EventType, std::string, std::optional<std::string>> rows[] = {
      {CoreMLTapsEvent::EventType::autocorrectIgnore("from"), "AUTOCORRECT_IGNORE", "[from]"},
      {CoreMLTapsEvent::EventType::autocorrectAccept(), "AUTOCORRECT_ACCEPT", std::nullopt},
      {CoreMLTapsEvent::EventType::swipeRevert("x"), "SWIPE_REVERT", "[x]"},
      {CoreMLTapsEvent::EventType::swipeAccept(), "SWIPE_ACCEPT", std::nullopt},
      {CoreMLTapsEvent::EventType::swipeAcceptAlternative(""), "SWIPE_ACCEPT_ALTERNATIVE", "[]"},
  };
  for (const auto& [type, wire, expected] : rows) {
    const CoreMLTapsEvent event{type, "form", "I have a ", " to", "P/n", nlohmann::json::array({1, 2}), "ABC"};
    const auto json = encoded(CoreMLTapsEventMessage::make(2, event, sanitizer));
    EXPECT_EQ(json["action"], "ml_taps_event");
    EXPECT_EQ(json["type"], wire);
    EXPECT_EQ(json["text"], "[form]");
    EXPECT_EQ(json["taps"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(json.contains("expected"), expected.has_value()) << wire;
    if (expected) {
      EXPECT_EQ(json["expected"], *expected);
    }
  }
}

TEST(QueuedMessagesTests, GenerativeAssistantMessagesAreSanitizedAndThirtyTwoBit) {
  testing::MarkingDataSanitizer sanitizer;
  const auto start = TiravelMessageStartSession::make(1, 2, TiravelEntryPoint::quickRewrite, {0, 5},
                                                      TiravelOuterContext{"Re: plan", {"Ann"}, {"item"}}, std::nullopt,
                                                      TiravelMetadata{true}, sanitizer);
  EXPECT_EQ(encoded(start), (nlohmann::json{{"action", "tiravel:startSession"},
                                            {"id", 1},
                                            {"rev", 2},
                                            {"entryPoint", "quickRewrite"},
                                            {"selectedRange", {{"start", 0}, {"end", 5}}},
                                            {"outerContext", {{"title", "[Re: plan]"}, {"people", {"Ann"}}, {"items", {"[item]"}}}},
                                            {"metadata", {{"isQv2Assistant", true}}}}));

  const TiravelActionInvocation invocation{"ctx", "act", {{"tone", "friendly"}}, "old text", "blob", {2, 4}};
  EXPECT_EQ(encoded(TiravelMessageAction::make(3, 4, invocation, sanitizer)),
            (nlohmann::json{{"action", "tiravel:action"},
                            {"id", 3},
                            {"rev", 4},
                            {"contextId", "ctx"},
                            {"actionId", "act"},
                            {"stateBlob", "blob"},
                            {"args", {{{"name", "tone"}, {"value", "[friendly]"}}}},
                            {"previousText", "[old text]"},
                            {"selectedRange", {{"start", 2}, {"end", 4}}}}));

  const std::int64_t tooBig = std::int64_t{INT32_MAX} + 1;
  auto badRevision = TiravelMessageAction::make(3, tooBig, invocation, sanitizer);
  EXPECT_FALSE(encodeMessage(badRevision));
  auto badRange = start;
  badRange.selectedRange.end = tooBig;
  EXPECT_FALSE(encodeMessage(badRange));
}

TEST(QueuedRawMessageTests, RefusesObjectsThatCannotTakeTheIdOrTheRevision) {
  const std::pair<nlohmann::json, std::optional<std::string>> refused[] = {
      {nlohmann::json::array({1}), std::nullopt},
      {"text", std::nullopt},
      {{{"a", "string"}}, "a.b"},
      {{{"a", {{"b", 1}}}}, "a.x.y"},
      {{{"n", std::nan("")}}, std::nullopt},
      {{{"t", "bad\xFF"}}, std::nullopt},
  };
  for (const auto& [object, keyPath] : refused) {
    EXPECT_FALSE(QueuedRawMessage::make(object, keyPath, 1)) << object.dump(-1, ' ', false,
                                                                          nlohmann::json::error_handler_t::replace);
  }
}

TEST(QueuedRawMessageTests, WritesTheRevisionAtTheKeyPathAndTheIdAtTheTop) {
  const auto nested = QueuedRawMessage::make({{"action", "custom"}, {"id", "old"}, {"a", {{"b", "x"}, {"c", 1}}}}, "a.b", 6);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->id(), 6);
  EXPECT_EQ(nested->build(9),
            (nlohmann::json{{"action", "custom"}, {"id", 6}, {"a", {{"b", 9}, {"c", 1}}}}));
  // Built again later, it takes the revision current then.
  EXPECT_EQ(nested->build(10)["a"]["b"], 10);

  const auto topLevel = QueuedRawMessage::make({{"action", "custom"}}, "rev", 0);
  ASSERT_TRUE(topLevel);
  EXPECT_EQ(topLevel->build(3), (nlohmann::json{{"action", "custom"}, {"rev", 3}, {"id", 0}}));

  const auto withoutPath = QueuedRawMessage::make({{"action", "custom"}}, std::nullopt, 2);
  ASSERT_TRUE(withoutPath);
  EXPECT_EQ(withoutPath->build(3), (nlohmann::json{{"action", "custom"}, {"id", 2}}));
}

}  // namespace
}  // namespace lx::coreapi

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/InformationalAlert.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using Offset = foundation::UTF16Offset;

json baseMessage() {
  return json::parse(R"({
    "id": 7, "rev": 2, "title": "Title", "details": "Details", "examples": "Examples",
    "minicardTitle": "<b>Mini</b>", "explanation": "<p>One.</p><p>Two.</p>",
    "pname": "Style/Sensitivity/SupportUkraine/WarLanguage",
    "cardLayout": {"group": "Sensitivity"}, "categoryHuman": "Sensitive language",
    "extra_properties": {}
  })");
}

json transformJSON(std::int64_t begin, std::int64_t end) {
  return json{{"context", {{"s", begin}, {"e", end}}}, {"highlights", json::array({{{"s", 0}, {"e", end - begin}}})}};
}

InformationalAlert decode(const json& message) {
  auto alert = InformationalAlert::decode(message);
  EXPECT_TRUE(alert.isSuccess()) << (alert.error() ? alert.error()->what() : "");
  return std::move(alert).get();
}

// The coding path of a failed decoding, joined by "/" (with the missing key of keyNotFound).
std::string failingPath(const json& message) {
  const auto alert = InformationalAlert::decode(message);
  if (alert.isSuccess()) return "<decoded>";
  const auto* error = alert.error()->as<DecodingError>();
  if (error == nullptr) return "<other error>";
  auto path = error->context().codingPath;
  if (error->value() == DecodingError::Case::keyNotFound && (path.empty() || path.back() != error->subject())) {
    path.push_back(error->subject());
  }
  std::string joined;
  for (const auto& component : path) joined += (joined.empty() ? "" : "/") + component;
  return joined;
}

TEST(InformationalAlertTest, DecodesTheMessage) {
  json message = baseMessage();
  message["todo"] = "Consider";
  message["inline"] = "inline";
  message["highlightText"] = "war \U0001F1FA\U0001F1E6";
  message["transformJson"] = transformJSON(4, 10);
  message["unknown"] = {1, 2};
  const InformationalAlert alert = decode(message);
  EXPECT_EQ(alert.id(), 7);
  EXPECT_EQ(alert.rev(), 2);
  EXPECT_EQ(alert.title(), "Title");
  EXPECT_EQ(alert.todo(), "Consider");
  EXPECT_EQ(alert.minicardTitle(), "<b>Mini</b>");
  EXPECT_EQ(alert.pname(), AlertPname::ethicalAIStandWithUkraine());
  EXPECT_EQ(alert.inline_(), AlertInline::inline_);
  EXPECT_EQ(alert.categoryHuman(), "Sensitive language");
  EXPECT_EQ(alert.highlightText(), u"war \U0001F1FA\U0001F1E6");
  ASSERT_TRUE(alert.transformJSON().has_value());
  EXPECT_EQ(alert.transformJSON()->context.end, Offset(10));
  EXPECT_FALSE(alert.subalertsIfPresent().has_value());
  EXPECT_EQ(alert.formattedExplanation(), "One.\nTwo.");
}

TEST(InformationalAlertTest, DecodingFailsAtTheFirstBadKeyInTheServiceOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, json>> set;
    std::string failing;
  };
  const Case cases[] = {
      {"minimal", {}, {}, "<decoded>"},
      {"optional keys null", {}, {{"todo", nullptr}, {"inline", nullptr}, {"highlightText", nullptr},
                                  {"transformJson", nullptr}, {"subalerts", nullptr}}, "<decoded>"},
      {"no extra_properties", {"extra_properties"}, {}, "extra_properties"},
      {"no categoryHuman", {"categoryHuman"}, {}, "categoryHuman"},
      // "minicardTitle" is read before "explanation" although the field comes after it.
      {"no explanation and no minicardTitle", {"explanation", "minicardTitle"}, {}, "minicardTitle"},
      {"no title and no extra_properties", {"title", "extra_properties"}, {}, "title"},
      {"null pname", {}, {{"pname", nullptr}}, "pname"},
      {"bad inline", {}, {{"inline", "INLINE"}}, "inline"},
      {"todo of the wrong type", {}, {{"todo", 3}}, "todo"},
      {"subalert without transformJson", {}, {{"subalerts", json::array({{{"highlightText", "x"}}})}}, "subalerts/Index 0/transformJson"},
      {"bad transformJson before bad extra_properties", {}, {{"transformJson", json::object()},
                                                             {"extra_properties", 1}}, "transformJson/context"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json message = baseMessage();
    for (const auto& key : c.removed) message.erase(key);
    for (const auto& [key, value] : c.set) message[key] = value;
    EXPECT_EQ(failingPath(message), c.failing);
  }
  EXPECT_TRUE(InformationalAlert::decode(json::array()).isFailure());
}

TEST(InformationalAlertTest, SubalertsReadTheStoredListElseTheCompletePair) {
  const json pairText = "text \u0301";
  struct Case {
    const char* name;
    std::optional<json> highlightText;
    std::optional<json> transform;
    std::optional<json> subalerts;
    std::vector<std::u16string> texts;
  };
  const json two = json::array({{{"highlightText", "a"}, {"transformJson", transformJSON(0, 1)}},
                                {{"highlightText", "b"}, {"transformJson", transformJSON(5, 6)}}});
  const Case cases[] = {
      {"pair", pairText, transformJSON(2, 9), std::nullopt, {u"text \u0301"}},
      {"stored empty list wins over the pair", pairText, transformJSON(2, 9), json::array(), {}},
      {"stored list wins over the pair", pairText, transformJSON(2, 9), two, {u"a", u"b"}},
      {"only highlightText", pairText, std::nullopt, std::nullopt, {}},
      {"only transformJson", std::nullopt, transformJSON(2, 9), std::nullopt, {}},
      {"neither", std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json message = baseMessage();
    if (c.highlightText) message["highlightText"] = *c.highlightText;
    if (c.transform) message["transformJson"] = *c.transform;
    if (c.subalerts) message["subalerts"] = *c.subalerts;
    std::vector<std::u16string> texts;
    for (const auto& span : decode(message).subalerts()) texts.push_back(span.highlightText());
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(InformationalAlertTest, WritingSubalertsStoresAListAndClearsThePair) {
  json message = baseMessage();
  message["highlightText"] = "war";
  message["transformJson"] = transformJSON(4, 7);
  const InformationalAlert original = decode(message);

  InformationalAlert rewritten = original;
  rewritten.setSubalerts(rewritten.subalerts());
  EXPECT_EQ(rewritten.subalerts(), original.subalerts());
  EXPECT_FALSE(rewritten.highlightText().has_value());
  EXPECT_FALSE(rewritten.transformJSON().has_value());
  ASSERT_TRUE(rewritten.subalertsIfPresent().has_value());
  // Same spans, stored differently: not equal.
  EXPECT_NE(rewritten, original);

  // An in-place change starts from what reading gives: the inline span becomes the first.
  InformationalAlert appended = original;
  appended.modifySubalerts([](std::vector<InformationalAlert::SubAlert>& spans) {
    spans.emplace_back(u"more", TransformJSON({Offset(20), Offset(24)}, {}));
  });
  ASSERT_EQ(appended.subalerts().size(), 2u);
  EXPECT_EQ(appended.subalerts()[0].highlightText(), u"war");
  EXPECT_EQ(appended.subalerts()[1].transformJSON().context.begin, Offset(20));
  EXPECT_FALSE(appended.highlightText().has_value());

  // A span's transform can be changed; its text cannot.
  auto span = appended.subalerts()[0];
  span.setTransformJSON(TransformJSON({Offset(5), Offset(8)}, {}));
  EXPECT_NE(span, appended.subalerts()[0]);

  // The pair can be set again beside a stored list; the list still wins.
  appended.setHighlightText(u"x");
  appended.setTransformJSON(TransformJSON({Offset(0), Offset(1)}, {}));
  EXPECT_EQ(appended.subalerts().size(), 2u);
}

TEST(InformationalAlertTest, Predicates) {
  struct Case {
    const char* name;
    const AlertPname* pname;
    std::vector<std::pair<std::string, json>> extras;
    bool ukraine;
    bool suicide;
    bool citation;
  };
  const json link = "https://example.com/help";
  const Case cases[] = {
      {"ukraine with link", &AlertPname::ethicalAIStandWithUkraine(), {{"ethical_ai_external_link", link}}, true, false, false},
      {"ukraine without link", &AlertPname::ethicalAIStandWithUkraine(), {}, false, false, false},
      {"suicide with link", &AlertPname::ethicalAISuicideIdeation(), {{"ethical_ai_external_link", link}}, false, true, false},
      {"suicide without link", &AlertPname::ethicalAISuicideIdeation(), {}, false, false, false},
      {"citation needs no link", &AlertPname::citationDetection(), {}, false, false, true},
      {"other point name with link", &AlertPname::sensitivity(), {{"ethical_ai_external_link", link}}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json message = baseMessage();
    message["pname"] = c.pname->description();
    for (const auto& [key, value] : c.extras) message["extra_properties"][key] = value;
    const InformationalAlert alert = decode(message);
    EXPECT_EQ(alert.isEthicalAIStandWithUkraineAlert(), c.ukraine);
    EXPECT_EQ(alert.isEthicalAISuicideIdeationAlert(), c.suicide);
    EXPECT_EQ(alert.isCitationDetectionAlert(), c.citation);
  }

  struct Flag {
    const char* key;
    json value;
    bool expected;
  };
  const Flag inlineCases[] = {{"inline", "inline", true}, {"inline", "not_inline", false}, {"inline", nullptr, false}};
  for (const auto& c : inlineCases) {
    json message = baseMessage();
    message[c.key] = c.value;
    EXPECT_EQ(decode(message).isInline(), c.expected) << c.value;
  }
  const Flag explanationCases[] = {{"explanation", "", false}, {"explanation", " ", true}};
  for (const auto& c : explanationCases) {
    json message = baseMessage();
    message[c.key] = c.value;
    EXPECT_EQ(decode(message).hasMoreInfo(), c.expected) << c.value;
  }
  const Flag reportCases[] = {{"ethical_ai_is_flaggable", nullptr, false},
                              {"ethical_ai_is_flaggable", false, false},
                              {"ethical_ai_is_flaggable", true, true},
                              {"ethical_ai_is_flaggable", "true", true}};
  for (const auto& c : reportCases) {
    json message = baseMessage();
    message["extra_properties"][c.key] = c.value;
    EXPECT_EQ(decode(message).canBeReported(), c.expected) << c.value;
  }
}

TEST(InformationalAlertTest, PnamesHoldTheThreeInformationalPointNames) {
  const auto& names = InformationalAlert::pnames();
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(names.contains(AlertPname::ethicalAIStandWithUkraine()));
  EXPECT_TRUE(names.contains(AlertPname::ethicalAISuicideIdeation()));
  EXPECT_TRUE(names.contains(AlertPname::citationDetection()));
  // A prefix or an extension of one is not one.
  EXPECT_FALSE(names.contains(AlertPname::sensitivity()));
  json message = baseMessage();
  message["pname"] = "Style/StudentOFE/EssayDetection/CitationDetection/Extra";
  EXPECT_FALSE(names.contains(decode(message).pname()));
  EXPECT_EQ(&names, &InformationalAlert::pnames());
}

TEST(InformationalAlertTest, EqualityAndHashingCoverEveryField) {
  json message = baseMessage();
  message["subalerts"] = json::array({{{"highlightText", "a"}, {"transformJson", transformJSON(0, 1)}}});
  const InformationalAlert alert = decode(message);
  EXPECT_EQ(alert, decode(message));
  EXPECT_EQ(std::hash<InformationalAlert>{}(alert), std::hash<InformationalAlert>{}(decode(message)));

  const std::vector<std::pair<std::string, json>> changes = {
      {"rev", 3}, {"details", "other"}, {"todo", ""}, {"categoryHuman", "x"}, {"inline", "not_inline"},
      {"subalerts", json::array()}, {"extra_properties", {{"priority", "1"}}}, {"cardLayout", {{"group", "Other"}}}};
  for (const auto& [key, value] : changes) {
    json changed = message;
    changed[key] = value;
    const InformationalAlert other = decode(changed);
    EXPECT_NE(alert, other) << key;
    EXPECT_NE(std::hash<InformationalAlert>{}(alert), std::hash<InformationalAlert>{}(other)) << key;
  }
}

}  // namespace
}  // namespace lx::coremodel

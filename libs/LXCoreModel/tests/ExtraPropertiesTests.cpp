#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/ExtraProperties.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using platform::foundation::URL;
using FreePremium = ExtraProperties::FreePremium;
using Path = std::vector<std::string>;
using ErrorCase = DecodingError::Case;

URL url(const char* text) { return *URL::fromString(text); }

ExtraProperties decoded(const json& object) {
  auto result = ExtraProperties::decode(object);
  EXPECT_TRUE(result) << object.dump();
  return result ? *std::move(result).value() : ExtraProperties();
}

template <class T>
T decodedValue(const json& value) {
  auto result = T::decode(value);
  EXPECT_TRUE(result) << value.dump();
  return *std::move(result).value();
}

ToneSlider slider(const char* text) { return decodedValue<ToneSlider>(json(text)); }

// The member under a rule's key: a JSON value, or none for a missing key.
struct Member {
  std::optional<json> value;
};
const Member absent{std::nullopt};
Member member(json value) { return Member{std::move(value)}; }

struct Decodes {
  const char* rule;
  const char* key;
  Member member;
  std::function<void(ExtraProperties&)> expected;  // applied to the defaults
};

struct Fails {
  const char* rule;
  const char* key;
  json value;
  ErrorCase error;
  Path path;
};

const std::string kPeople =
    R"([{"firstName":"Ana","lastName":"Lima","jobTitle":"Editor","communicationMethods":[{"title":"Chat","link":"x"}]}])";
const std::string kMaterials = R"([{"iconUrl":"https://cdn.example/i.svg","title":"Guide","link":"https://hub.example/g"}])";
const std::string kHighlights = R"([{"s":1,"e":4,"type":"main"},{"s":0,"e":2}])";
const std::string kSpans = R"([{"s":0,"e":3,"style":"beginning"},{"s":5,"e":9,"shouldDrawEllipsisOutsideSpan":true}])";
const char* const kChoices = R"([{"emoji_id":"smile","name":"Friendly"},{"name":"Formal"}])";

// Good, loose, null and absent values of every rule, and what each leaves in its field.
const std::vector<Decodes>& decodingTable() {
  static const std::vector<Decodes> table = {
      // B: Booleans, also as the exact texts "true" and "false".
      {"B", "show_title", member(true), [](auto& e) { e.showTitle = true; }},
      {"B", "show_title", member(false), [](auto& e) { e.showTitle = false; }},
      {"B", "show_title", member("true"), [](auto& e) { e.showTitle = true; }},
      {"B", "show_title", member("false"), [](auto& e) { e.showTitle = false; }},
      {"B", "show_title", member("TRUE"), [](auto&) {}},
      {"B", "show_title", member("yes"), [](auto&) {}},
      {"B", "show_title", member(nullptr), [](auto&) {}},
      {"B", "show_title", absent, [](auto&) {}},
      {"B", "add_to_dict", member(false), [](auto& e) { e.canBeAddedToDictionaryValue = false; }},
      // S: texts, the empty one included.
      {"S", "emoji", member("\U0001F600\u0301"), [](auto& e) { e.emoji = "\U0001F600\u0301"; }},
      {"S", "vbar_card_title", member(""), [](auto& e) { e.vbarCardTitle = ""; }},
      {"S", "emoji", member(nullptr), [](auto&) {}},
      {"S", "emoji", absent, [](auto&) {}},
      // P: a text holding a base-10 integer; anything else 0.
      {"P", "priority", member("42"), [](auto& e) { e.priority = 42; }},
      {"P", "priority", member("-42"), [](auto& e) { e.priority = -42; }},
      {"P", "priority", member("+7"), [](auto& e) { e.priority = 7; }},
      {"P", "priority", member("9223372036854775807"), [](auto& e) { e.priority = INT64_MAX; }},
      {"P", "priority", member("9223372036854775808"), [](auto&) {}},
      {"P", "priority", member("12a"), [](auto&) {}},
      {"P", "priority", member(" 12"), [](auto&) {}},
      {"P", "priority", member("1.5"), [](auto&) {}},
      {"P", "priority", member("-"), [](auto&) {}},
      {"P", "priority", member(""), [](auto&) {}},
      {"P", "priority", member(nullptr), [](auto&) {}},
      {"P", "priority", absent, [](auto&) {}},
      // N: an integer, or a text holding one.
      {"N", "percent", member(42), [](auto& e) { e.percent = 42; }},
      {"N", "percent", member("42"), [](auto& e) { e.percent = 42; }},
      {"N", "percent", member(-5), [](auto& e) { e.percent = -5; }},
      {"N", "percent", member("abc"), [](auto&) {}},
      {"N", "percent", member(""), [](auto&) {}},
      {"N", "percent", member(nullptr), [](auto&) {}},
      {"N", "percent", absent, [](auto&) {}},
      // U: a text that is a URL, else absent.
      {"U", "vocraLogoUrl", member("https://cdn.example/logo.png"),
       [](auto& e) { e.vocraLogoURL = url("https://cdn.example/logo.png"); }},
      {"U", "knowledgeHubLogoUrl", member("logo.png"), [](auto& e) { e.knowledgeHubLogURL = url("logo.png"); }},
      {"U", "vocraLogoUrl", member("not a url"), [](auto&) {}},
      {"U", "brandToneInstitutionLogo", member(""), [](auto&) {}},
      {"U", "vocraLogoUrl", member(nullptr), [](auto&) {}},
      {"U", "vocraLogoUrl", absent, [](auto&) {}},
      // V: a text that must be a URL; any scheme.
      {"V", "ethical_ai_external_link", member("https://help.example/ai"),
       [](auto& e) { e.ethicalAIExternalLink = url("https://help.example/ai"); }},
      {"V", "ethical_ai_external_link", member("javascript:void(0)"),
       [](auto& e) { e.ethicalAIExternalLink = url("javascript:void(0)"); }},
      {"V", "ethical_ai_external_link", member(nullptr), [](auto&) {}},
      {"V", "ethical_ai_external_link", absent, [](auto&) {}},
      // R: any text, kept whole.
      {"R", "occasional_promotion", member("locked"),
       [](auto& e) { e.occasionalPromotion = OccasionalPromotion::locked(); }},
      {"R", "uphook_subvariant", member("NOT_A_KNOWN_ONE"),
       [](auto& e) { e.uphookSubvariant = UphookSubvariant("NOT_A_KNOWN_ONE"); }},
      {"R", "premium_yellow_footer_variant", member(""),
       [](auto& e) { e.premiumYellowFooterVariant = PremiumYellowFooterVariant(""); }},
      {"R", "occasional_promotion", member(nullptr), [](auto&) {}},
      {"R", "occasional_promotion", absent, [](auto&) {}},
      // L: "on" or "off".
      {"L", "brandToneLabel", member("on"), [](auto& e) { e.brandToneLabel = FeelwispBrandToneLabel::on; }},
      {"L", "brandToneLabel", member("off"), [](auto& e) { e.brandToneLabel = FeelwispBrandToneLabel::off; }},
      {"L", "brandToneLabel", member(nullptr), [](auto&) {}},
      {"L", "brandToneLabel", absent, [](auto&) {}},
      // F: one of three texts; every failure is dropped.
      {"F", "free_premium", member("locked"), [](auto& e) { e.freePremium = FreePremium::locked; }},
      {"F", "free_premium", member("unlocked"), [](auto& e) { e.freePremium = FreePremium::unlocked; }},
      {"F", "free_premium", member("uphook"), [](auto& e) { e.freePremium = FreePremium::uphook; }},
      {"F", "free_premium", member("Locked"), [](auto&) {}},
      {"F", "free_premium", member(3), [](auto&) {}},
      {"F", "free_premium", member(json::object()), [](auto&) {}},
      {"F", "free_premium", member(nullptr), [](auto&) {}},
      {"F", "free_premium", absent, [](auto&) {}},
      // H: "local" or "always"; other texts give absent.
      {"H", "highlight_rendered", member("local"), [](auto& e) { e.highlightRendered = HighlightRendered::local; }},
      {"H", "highlight_rendered", member("always"), [](auto& e) { e.highlightRendered = HighlightRendered::always; }},
      {"H", "highlight_rendered", member("ALWAYS"), [](auto&) {}},
      {"H", "highlight_rendered", member(nullptr), [](auto&) {}},
      {"H", "highlight_rendered", absent, [](auto&) {}},
      // T: a text holding an array of tone choices.
      {"T", "tone_slider", member(kChoices), [](auto& e) { e.toneSlider = slider(kChoices); }},
      {"T", "tone_slider", member("[]"), [](auto& e) { e.toneSlider = slider("[]"); }},
      {"T", "tone_slider", absent, [](auto&) {}},
      // J: a text holding an array of knowledge-hub records.
      {"J", "knowledgeHubPointPeople", member(kPeople),
       [](auto& e) {
         e.knowledgeHubPointPeople = std::vector{decodedValue<KnowledgeHubPointPerson>(json::parse(kPeople)[0])};
       }},
      {"J", "knowledgeHubRelatedMaterials", member(kMaterials),
       [](auto& e) {
         e.knowledgeHubRelatedMaterials = std::vector{decodedValue<KnowledgeHubRelatedMaterial>(json::parse(kMaterials)[0])};
       }},
      {"J", "knowledgeHubPointPeople", member("[]"),
       [](auto& e) { e.knowledgeHubPointPeople = std::vector<KnowledgeHubPointPerson>{}; }},
      {"J", "knowledgeHubPointPeople", member(nullptr), [](auto&) {}},
      {"J", "knowledgeHubPointPeople", absent, [](auto&) {}},
      // K: as J, but a text that does not decode gives absent.
      {"K", "granular_spans", member(kHighlights),
       [](auto& e) {
         const auto list = json::parse(kHighlights);
         e.granularSpans = std::vector{decodedValue<TransformJSON::Highlight>(list[0]),
                            decodedValue<TransformJSON::Highlight>(list[1])};
       }},
      {"K", "super_underlines", member(kSpans),
       [](auto& e) {
         const auto list = json::parse(kSpans);
         e.superUnderlines = std::vector{decodedValue<SuperUnderlineSpan>(list[0]), decodedValue<SuperUnderlineSpan>(list[1])};
       }},
      {"K", "granular_spans", member("[]"),
       [](auto& e) { e.granularSpans = std::vector<TransformJSON::Highlight>{}; }},
      {"K", "granular_spans", member(R"([{"s":1}])"), [](auto&) {}},
      {"K", "granular_spans", member(R"({"s":1,"e":2})"), [](auto&) {}},
      {"K", "super_underlines", member("not json"), [](auto&) {}},
      {"K", "super_underlines", member(R"([{"s":1,"e":2,"style":3}])"), [](auto&) {}},
      {"K", "granular_spans", member(nullptr), [](auto&) {}},
      {"K", "granular_spans", absent, [](auto&) {}},
  };
  return table;
}

// Values that fail the whole decoding, and the error they give.
const std::vector<Fails>& failureTable() {
  static const std::vector<Fails> table = {
      {"B", "show_title", 1, ErrorCase::typeMismatch, {"show_title"}},
      {"B", "reactivation_yellow_underlines", json::array(), ErrorCase::typeMismatch, {"reactivation_yellow_underlines"}},
      {"S", "emoji", 3, ErrorCase::typeMismatch, {"emoji"}},
      {"S", "title", false, ErrorCase::typeMismatch, {"title"}},
      {"P", "priority", 5, ErrorCase::typeMismatch, {"priority"}},
      {"P", "priority", true, ErrorCase::typeMismatch, {"priority"}},
      {"N", "percent", true, ErrorCase::typeMismatch, {"percent"}},
      {"N", "percent", 4.5, ErrorCase::typeMismatch, {"percent"}},
      {"N", "percent", json::array({1}), ErrorCase::typeMismatch, {"percent"}},
      {"U", "vocraLogoUrl", 5, ErrorCase::typeMismatch, {"vocraLogoUrl"}},
      {"V", "ethical_ai_external_link", "not a url", ErrorCase::dataCorrupted, {"ethical_ai_external_link"}},
      {"V", "ethical_ai_external_link", "", ErrorCase::dataCorrupted, {"ethical_ai_external_link"}},
      {"V", "ethical_ai_external_link", 5, ErrorCase::typeMismatch, {"ethical_ai_external_link"}},
      {"R", "occasional_promotion", 1, ErrorCase::typeMismatch, {"occasional_promotion"}},
      {"L", "brandToneLabel", "On", ErrorCase::dataCorrupted, {"brandToneLabel"}},
      {"L", "brandToneLabel", "", ErrorCase::dataCorrupted, {"brandToneLabel"}},
      {"L", "brandToneLabel", true, ErrorCase::typeMismatch, {"brandToneLabel"}},
      {"H", "highlight_rendered", 1, ErrorCase::typeMismatch, {"highlight_rendered"}},
      {"T", "tone_slider", nullptr, ErrorCase::valueNotFound, {"tone_slider"}},
      {"T", "tone_slider", json::parse(kChoices), ErrorCase::typeMismatch, {"tone_slider"}},
      {"T", "tone_slider", "not json", ErrorCase::dataCorrupted, {"tone_slider"}},
      {"T", "tone_slider", "{}", ErrorCase::typeMismatch, {"tone_slider"}},
      {"J", "knowledgeHubPointPeople", R"([{"firstName":"A","communicationMethods":[]}])", ErrorCase::keyNotFound,
       {"knowledgeHubPointPeople", "Index 0"}},
      {"J", "knowledgeHubRelatedMaterials", R"([{"title":"t","link":"l"},{"iconUrl":"","title":"t","link":"l"}])",
       ErrorCase::dataCorrupted, {"knowledgeHubRelatedMaterials", "Index 1", "iconUrl"}},
      {"J", "knowledgeHubPointPeople", "not json", ErrorCase::dataCorrupted, {"knowledgeHubPointPeople"}},
      {"J", "knowledgeHubPointPeople", json::array(), ErrorCase::typeMismatch, {"knowledgeHubPointPeople"}},
      {"K", "granular_spans", json::parse(kHighlights), ErrorCase::typeMismatch, {"granular_spans"}},
      {"K", "super_underlines", 1, ErrorCase::typeMismatch, {"super_underlines"}},
  };
  return table;
}

TEST(ExtraPropertiesTests, EveryRuleDecodesGoodLooseNullAndAbsentValues) {
  for (const auto& row : decodingTable()) {
    json object = {{"unrelated", {1, 2}}};
    if (row.member.value) object[row.key] = *row.member.value;
    ExtraProperties expected;
    row.expected(expected);
    EXPECT_EQ(decoded(object), expected) << row.rule << " " << object.dump();
  }
}

TEST(ExtraPropertiesTests, EveryRuleFailsOnItsBadValues) {
  for (const auto& row : failureTable()) {
    const json object = {{row.key, row.value}};
    const auto result = ExtraProperties::decode(object);
    ASSERT_FALSE(result) << row.rule << " " << object.dump();
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr) << row.rule << " " << object.dump();
    EXPECT_EQ(error->value(), row.error) << row.rule << " " << object.dump();
    EXPECT_EQ(error->context().codingPath, row.path) << row.rule << " " << object.dump();
  }
}

TEST(ExtraPropertiesTests, EmptyObjectGivesDefaultsAndOtherValuesFail) {
  const ExtraProperties empty = decoded(json::object());
  EXPECT_EQ(empty, ExtraProperties());
  EXPECT_EQ(empty.priority, 0);
  EXPECT_FALSE(empty.showTitle);
  EXPECT_FALSE(empty.percent);
  EXPECT_FALSE(empty.canBeAddedToDictionary());
  EXPECT_FALSE(empty.isUnderlineWithTeaserAlert());
  EXPECT_FALSE(empty.isBrandTone());
  EXPECT_FALSE(empty.containsValidGranularSpans());

  for (const json& other : {json::array(), json("{}"), json(nullptr), json(1)}) {
    const auto result = ExtraProperties::decode(other);
    ASSERT_FALSE(result) << other.dump();
    EXPECT_EQ(result.error()->as<DecodingError>()->value(), ErrorCase::typeMismatch) << other.dump();
  }
}

TEST(ExtraPropertiesTests, TheFirstBadMemberInFieldOrderDecides) {
  struct Case {
    const char* text;
    Path path;
  };
  const Case cases[] = {
      // "beta" sorts before "show_title" in the text, but "show_title" comes first in the fields.
      {R"({"beta":1,"show_title":1})", {"show_title"}},
      {R"({"reactivation_yellow_underlines":1,"did_you_mean":[]})", {"did_you_mean"}},
      {R"({"tone_slider":null,"brandToneLabel":"maybe"})", {"brandToneLabel"}},
      // Dropped failures do not stop the decoding of later members.
      {R"({"free_premium":3,"vocraLogoUrl":"not a url","granular_spans":"[","tone_slider":null})", {"tone_slider"}},
      {R"({"super_underlines":7,"granular_spans":"nope"})", {"super_underlines"}},
  };
  for (const auto& c : cases) {
    const auto result = ExtraProperties::decode(json::parse(c.text));
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error()->as<DecodingError>()->context().codingPath, c.path) << c.text;
  }
}

TEST(ExtraPropertiesTests, DerivedProperties) {
  struct Case {
    const char* text;
    bool dictionary, teaser, brandTone, granular;
  };
  const Case cases[] = {
      {R"({})", false, false, false, false},
      {R"({"add_to_dict":true,"underline_with_teaser":"true"})", true, true, false, false},
      {R"({"add_to_dict":false,"underline_with_teaser":false})", false, false, false, false},
      {R"({"add_to_dict":"maybe","underline_with_teaser":null})", false, false, false, false},
      {R"({"brandToneLabel":"on"})", false, false, true, false},
      {R"({"brandToneLabel":"off"})", false, false, true, false},
      {R"({"granular_spans":"[]"})", false, false, false, false},
      {R"({"granular_spans":"[{\"s\":0,\"e\":1}]"})", false, false, false, true},
      {R"({"granular_spans":"[{\"e\":1}]"})", false, false, false, false},
  };
  for (const auto& c : cases) {
    const ExtraProperties e = decoded(json::parse(c.text));
    EXPECT_EQ(e.canBeAddedToDictionary(), c.dictionary) << c.text;
    EXPECT_EQ(e.isUnderlineWithTeaserAlert(), c.teaser) << c.text;
    EXPECT_EQ(e.isBrandTone(), c.brandTone) << c.text;
    EXPECT_EQ(e.containsValidGranularSpans(), c.granular) << c.text;
  }
}

// Every member present with a value other than its default.
json fullObject() {
  return json{
      {"did_you_mean", true},
      {"show_title", "false"},
      {"enhancement", false},
      {"priority", "3"},
      {"add_to_dict", true},
      {"beta", "true"},
      {"full_sentence_rewrite", true},
      {"free_occasional_premium_alert", false},
      {"feelwisp", true},
      {"emoji", "\U0001F44B"},
      {"tone", "confident"},
      {"emotion", "joy"},
      {"free_premium", "uphook"},
      {"occasional_promotion", "inline"},
      {"uphook_subvariant", "WT_SO"},
      {"brandToneLabel", "off"},
      {"brandToneDescription", "Our voice"},
      {"brandToneInstitutionLogo", "https://cdn.example/brand.png"},
      {"brandToneInstitutionName", "Acme"},
      {"vocraLogoUrl", "https://cdn.example/rule.png"},
      {"vocraRuleId", "rule-1"},
      {"vocraCompanyName", "Acme"},
      {"vocraShowInline", false},
      {"ethical_ai_emoji_id", "shield"},
      {"ethical_ai_is_flaggable", true},
      {"ethical_ai_highlight_underline_color", "#f00"},
      {"ethical_ai_highlight_background_color", "#0f0"},
      {"ethical_ai_should_dismiss_after_opening_link", "true"},
      {"ethical_ai_external_link", "https://help.example/ai"},
      {"ethical_ai_banner_colors", "#00f"},
      {"tone_slider", kChoices},
      {"title", "Source"},
      {"url", "not parsed"},
      {"source", "Journal"},
      {"source_progress", "1/3"},
      {"percent", "87"},
      {"knowledgeHubTermId", "term-9"},
      {"knowledgeHubLogoUrl", "https://cdn.example/hub.png"},
      {"knowledgeHubInstitutionName", "Hub"},
      {"knowledgeHubRelatedMaterials", kMaterials},
      {"knowledgeHubPointPeople", kPeople},
      {"highlight_rendered", "local"},
      {"underline_with_teaser", true},
      {"audience", "experts"},
      {"vbar_card_title", "Card"},
      {"critical_mistake", true},
      {"hide_deletions", false},
      {"premium_yellow_footer_variant", "trial"},
      {"granular_spans", kHighlights},
      {"super_underlines", kSpans},
      {"reactivation_yellow_underlines", true},
  };
}

TEST(ExtraPropertiesTests, ConstructorTakesEveryFieldInItsArgumentOrder) {
  const json full = fullObject();
  ASSERT_EQ(full.size(), 51u);
  const auto highlights = json::parse(kHighlights);
  const auto spans = json::parse(kSpans);
  const ExtraProperties constructed(
      true, false, false, 3, true, true, true, false, true, "\U0001F44B", "confident", "joy", FreePremium::uphook,
      OccasionalPromotion::inline_(), UphookSubvariant::wtSO(), FeelwispBrandToneLabel::off, "Our voice",
      url("https://cdn.example/brand.png"), "Acme", url("https://cdn.example/rule.png"), "rule-1", "Acme", false,
      "shield", true, "#f00", /*ethicalAIShouldDismissAfterOpeningLink*/ true, "#0f0",
      url("https://help.example/ai"), "#00f", slider(kChoices), "Source", "not parsed", "Journal", "1/3", 87,
      "term-9", url("https://cdn.example/hub.png"), "Hub",
      std::vector{decodedValue<KnowledgeHubRelatedMaterial>(json::parse(kMaterials)[0])},
      std::vector{decodedValue<KnowledgeHubPointPerson>(json::parse(kPeople)[0])},
      /*premiumYellowFooterVariant*/ PremiumYellowFooterVariant::trial(), HighlightRendered::local, true, "experts",
      "Card", true, false,
      std::vector{decodedValue<TransformJSON::Highlight>(highlights[0]),
                  decodedValue<TransformJSON::Highlight>(highlights[1])},
      std::vector{decodedValue<SuperUnderlineSpan>(spans[0]), decodedValue<SuperUnderlineSpan>(spans[1])}, true);
  const ExtraProperties fromJSON = decoded(full);
  EXPECT_EQ(fromJSON, constructed);
  EXPECT_EQ(std::hash<ExtraProperties>()(fromJSON), std::hash<ExtraProperties>()(constructed));
  EXPECT_EQ(constructed.ethicalAIShouldDismissAfterOpeningLink, true);
  EXPECT_EQ(constructed.ethicalAIHighlightBackgroundColor, "#0f0");
  EXPECT_EQ(constructed.premiumYellowFooterVariant, PremiumYellowFooterVariant::trial());
  EXPECT_EQ(constructed.canBeAddedToDictionaryValue, true);
  EXPECT_EQ(constructed.knowledgeHubLogURL, url("https://cdn.example/hub.png"));
}

TEST(ExtraPropertiesTests, EveryFieldTakesPartInEqualityAndHashing) {
  const json full = fullObject();
  const ExtraProperties all = decoded(full);
  const std::size_t allHash = std::hash<ExtraProperties>()(all);
  for (const auto& [key, value] : full.items()) {
    json without = full;
    without.erase(key);
    const ExtraProperties missingOne = decoded(without);
    EXPECT_NE(missingOne, all) << key;
    EXPECT_NE(std::hash<ExtraProperties>()(missingOne), allHash) << key;
  }

  // An absent list differs from an empty one.
  const ExtraProperties absentSpans = decoded(json::object());
  const ExtraProperties emptySpans = decoded(json{{"super_underlines", "[]"}});
  EXPECT_NE(absentSpans, emptySpans);
  EXPECT_NE(std::hash<ExtraProperties>()(absentSpans), std::hash<ExtraProperties>()(emptySpans));
}

TEST(ExtraPropertiesTests, FreePremiumRawValuesAndDecoding) {
  for (const auto value : {FreePremium::locked, FreePremium::unlocked, FreePremium::uphook}) {
    EXPECT_EQ(freePremiumFromRawValue(rawValue(value)), value);
    EXPECT_EQ(decodeFreePremium(json(std::string(rawValue(value)))).value(), value);
  }
  EXPECT_FALSE(freePremiumFromRawValue("Uphook"));
  EXPECT_EQ(decodeFreePremium(json("free")).error()->as<DecodingError>()->value(), ErrorCase::dataCorrupted);
  EXPECT_EQ(decodeFreePremium(json(1)).error()->as<DecodingError>()->value(), ErrorCase::typeMismatch);
}

}  // namespace
}  // namespace lx::coremodel

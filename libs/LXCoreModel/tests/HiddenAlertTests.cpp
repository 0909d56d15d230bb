#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "AlertTestFixtures.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/HiddenAlert.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using testing::decodingError;
using testing::hiddenAlertJSON;
using nlohmann::json;
using Offset = foundation::UTF16Offset;
using Path = std::vector<std::string>;
using Case = DecodingError::Case;

HiddenAlert decoded(const json& object) {
  auto alert = HiddenAlert::decode(object);
  EXPECT_TRUE(alert.isSuccess()) << (alert.isFailure() ? (*alert.error())->debugDescription() : "");
  return std::move(alert).get();
}

json with(json changes) {
  json object = hiddenAlertJSON();
  for (auto& [key, value] : changes.items()) object[key] = value;
  return object;
}

json without(std::initializer_list<const char*> keys) {
  json object = hiddenAlertJSON();
  for (const char* key : keys) object.erase(key);
  return object;
}

TEST(HiddenAlertTests, DecodesEveryMemberAndIsAlwaysHidden) {
  const HiddenAlert alert = decoded(hiddenAlertJSON());
  EXPECT_EQ(alert.id, 5);
  EXPECT_EQ(alert.rev, 2);
  EXPECT_EQ(alert.begin, Offset(0));
  EXPECT_EQ(alert.end, Offset(4));
  EXPECT_EQ(alert.highlightBegin, Offset(0));
  EXPECT_EQ(alert.highlightEnd, Offset(4));
  EXPECT_EQ(alert.transformJSON.context.end, Offset(4));
  EXPECT_EQ(alert.text, u"Ther");
  EXPECT_EQ(alert.highlightText, u"Ther");
  EXPECT_EQ(alert.group, "Punctuation");
  EXPECT_EQ(alert.title, "Premium suggestion");
  EXPECT_EQ(alert.minicardTitle, "<i>Locked</i>");
  EXPECT_EQ(alert.replacements, std::vector<std::string>{"There"});
  EXPECT_EQ(alert.cardLayout.group, CardLayout::Group("Clarity"));
  EXPECT_EQ(alert.pname, AlertPname(std::string("Style/PassiveVoice/Simple")));
  EXPECT_EQ(alert.categoryHuman, "Clarity");
  EXPECT_EQ(alert.muted, MuteType::mutedByUser());
  EXPECT_EQ(alert.inline_, AlertInline::notInline);
  EXPECT_TRUE(alert.isLocked());
  EXPECT_TRUE(alert.hidden());
  // "hidden": false in the message changes nothing.
  EXPECT_TRUE(decoded(with({{"hidden", false}})).hidden());
  EXPECT_EQ(alert.miniCardTitleWithoutFormatting(), "Locked");
  EXPECT_EQ(alert.makeMainHighlightRanges(), (std::vector{foundation::Range<Offset>(Offset(0), Offset(4))}));
}

TEST(HiddenAlertTests, OnlyMuteStateAndInlineMayBeMissing) {
  for (const bool asNull : {false, true}) {
    json object = hiddenAlertJSON();
    for (const char* key : {"muted", "inline"}) {
      if (asNull) {
        object[key] = nullptr;
      } else {
        object.erase(key);
      }
    }
    const HiddenAlert alert = decoded(object);
    EXPECT_FALSE(alert.muted);
    EXPECT_FALSE(alert.isMuted());
    EXPECT_FALSE(alert.inline_);
  }

  const char* required[] = {"id",    "rev",           "begin",         "end",        "highlightBegin", "highlightEnd",
                            "text",  "highlightText", "group",         "title",      "minicardTitle",  "replacements",
                            "cardLayout", "pname",    "categoryHuman", "transformJson", "extra_properties"};
  for (const char* key : required) {
    const auto missing = decodingError(HiddenAlert::decode(without({key})));
    ASSERT_TRUE(missing) << key;
    EXPECT_EQ(missing->value(), Case::keyNotFound) << key;
    EXPECT_EQ(missing->subject(), key);
    const auto null = decodingError(HiddenAlert::decode(with({{key, nullptr}})));
    ASSERT_TRUE(null) << key;
    EXPECT_EQ(null->value(), Case::valueNotFound) << key;
    EXPECT_EQ(null->context().codingPath, Path{key});
  }
}

TEST(HiddenAlertTests, DecodingIsStricterThanForAnAlert) {
  struct Row {
    json object;
    Case expected;
    Path path;
  };
  const Row rows[] = {
      // An Alert would take these.
      {with({{"muted", 1}}), Case::typeMismatch, {"muted"}},
      {with({{"muted", json::object()}}), Case::typeMismatch, {"muted"}},
      // Read in key order: "pname" comes before "transformJson".
      {without({"pname", "transformJson"}), Case::keyNotFound, {}},
      {with({{"pname", 1}, {"transformJson", 1}}), Case::typeMismatch, {"pname"}},
      {with({{"muted", 1}, {"transformJson", 1}}), Case::typeMismatch, {"muted"}},
      {with({{"inline", "Inline"}, {"extra_properties", 1}}), Case::dataCorrupted, {"inline"}},
      {with({{"transformJson", 1}, {"extra_properties", 1}}), Case::typeMismatch, {"transformJson"}},
      {with({{"replacements", json::array({"a", nullptr})}}), Case::valueNotFound, {"replacements", "Index 1"}},
      {with({{"cardLayout", json::object({{"group", 3}})}}), Case::typeMismatch, {"cardLayout", "group"}},
      {with({{"extra_properties", json::object({{"percent", true}})}}), Case::typeMismatch,
       {"extra_properties", "percent"}},
      {with({{"rev", "2"}}), Case::typeMismatch, {"rev"}},
      {with({{"begin", -1.0}}), Case::typeMismatch, {"begin"}},
      {json(nullptr), Case::typeMismatch, {}},
  };
  for (const auto& row : rows) {
    const auto error = decodingError(HiddenAlert::decode(row.object));
    ASSERT_TRUE(error) << row.object.dump();
    EXPECT_EQ(error->value(), row.expected) << row.object.dump();
    EXPECT_EQ(error->context().codingPath, row.path) << row.object.dump();
  }
  EXPECT_EQ(decodingError(HiddenAlert::decode(without({"pname", "transformJson"})))->subject(), "pname");
  // The same message without "pname" is a valid Alert once it has the Alert's own members.
  json asAlert = testing::visibleAlertJSON();
  asAlert.erase("pname");
  asAlert["muted"] = 1;
  EXPECT_TRUE(Alert::decode(asAlert).isSuccess());
}

TEST(HiddenAlertTests, PromotionPredicatesCompareTheWholeText) {
  struct Row {
    std::optional<std::string> promotion;
    bool locked, unlocked, uphook;
  };
  const Row rows[] = {
      {"locked", true, false, false},   {"unlocked", false, true, false}, {"uphook", false, false, true},
      {"Locked", false, false, false},  {"locked ", false, false, false}, {"", false, false, false},
      {std::nullopt, false, false, false},
  };
  for (const auto& row : rows) {
    json extras = json::object();
    if (row.promotion) extras["occasional_promotion"] = *row.promotion;
    const HiddenAlert alert = decoded(with({{"extra_properties", extras}}));
    EXPECT_EQ(alert.isLocked(), row.locked) << row.promotion.value_or("none");
    EXPECT_EQ(alert.isUnlocked(), row.unlocked) << row.promotion.value_or("none");
    EXPECT_EQ(alert.isUphook(), row.uphook) << row.promotion.value_or("none");
  }
}

TEST(HiddenAlertTests, BlurredUphookNeedsAnAlternative) {
  const json context = json::object({{"s", 0}, {"e", 4}});
  const auto withAlternatives = [&](std::optional<json> alternatives, const char* promotion) {
    json transform = {{"context", context}, {"highlights", json::array()}};
    if (alternatives) transform["alternatives"] = *alternatives;
    return decoded(with({{"transformJson", transform},
                         {"extra_properties", json::object({{"occasional_promotion", promotion}})}}));
  };
  const json one = json::array({json::parse(R"({"ops":[{"insert":"There"}]})")});
  EXPECT_FALSE(withAlternatives(std::nullopt, "uphook").isBlurredUphook());
  EXPECT_FALSE(withAlternatives(json::array(), "uphook").isBlurredUphook());
  EXPECT_TRUE(withAlternatives(one, "uphook").isBlurredUphook());
  EXPECT_FALSE(withAlternatives(one, "locked").isBlurredUphook());
  EXPECT_TRUE(withAlternatives(std::nullopt, "uphook").makeMainHighlightRanges().empty());
}

TEST(HiddenAlertTests, DerivedPropertiesFollowTheAlertRules) {
  HiddenAlert alert = decoded(hiddenAlertJSON());
  EXPECT_TRUE(alert.isMuted());
  alert.muted = MuteType::notMuted();
  EXPECT_FALSE(alert.isMuted());

  EXPECT_FALSE(alert.isInline());
  alert.inline_ = AlertInline::inline_;
  EXPECT_TRUE(alert.isInline());

  EXPECT_TRUE(alert.isPassiveVoiceAlert());
  EXPECT_TRUE(alert.isPunctuation());
  EXPECT_FALSE(alert.isParagraphRewriteAddTransition());
  alert.group = "addTransition";
  EXPECT_TRUE(alert.isParagraphRewriteAddTransition());

  alert.pname = AlertPname(std::string("Melpora/Rewrite/QualityPush"));
  EXPECT_TRUE(alert.isMelporaRewrite());
  EXPECT_FALSE(alert.isParagraphRewrite());
  EXPECT_FALSE(alert.isRewrite());
  alert.extraProperties.fullSentenceRewrite = true;
  EXPECT_TRUE(alert.isParagraphRewrite());
  EXPECT_TRUE(alert.isRewrite());
  EXPECT_FALSE(alert.isSentenceRewrite());
  alert.pname = AlertPname(std::string("X/UnclearSentence"));
  EXPECT_TRUE(alert.isSentenceRewrite());
  alert.pname = AlertPname(std::string("Halvex/Y"));
  EXPECT_TRUE(alert.isHalvex());
  alert.pname = AlertPname(std::string("Correctness/FullSentence/Fusion"));
  EXPECT_TRUE(alert.isCorrectnessFullSentenceRewrite());
}

TEST(HiddenAlertTests, ReplacementIgnoresPriority) {
  const HiddenAlert stored = decoded(hiddenAlertJSON());
  HiddenAlert other = stored;
  other.id = 6;
  other.extraProperties.priority = -5;
  EXPECT_TRUE(other.isUpdateOrReplacement(stored));  // another id over the same range
  other.end = Offset(5);
  EXPECT_FALSE(other.isUpdateOrReplacement(stored));
  other.id = stored.id;
  EXPECT_TRUE(other.isUpdateOrReplacement(stored));
}

TEST(HiddenAlertTests, EveryFieldTakesPartInEqualityAndHashing) {
  const HiddenAlert base = decoded(hiddenAlertJSON());
  EXPECT_EQ(base, decoded(hiddenAlertJSON()));
  EXPECT_EQ(std::hash<HiddenAlert>{}(base), std::hash<HiddenAlert>{}(decoded(hiddenAlertJSON())));
  std::vector<std::function<void(HiddenAlert&)>> changes = {
      [](HiddenAlert& a) { a.id += 1; },
      [](HiddenAlert& a) { a.rev += 1; },
      [](HiddenAlert& a) { a.begin += Offset(1); },
      [](HiddenAlert& a) { a.end += Offset(1); },
      [](HiddenAlert& a) { a.highlightBegin += Offset(1); },
      [](HiddenAlert& a) { a.highlightEnd += Offset(1); },
      [](HiddenAlert& a) { a.transformJSON.alternatives = std::vector<delta::Delta>{}; },
      [](HiddenAlert& a) { a.text += u"e"; },
      [](HiddenAlert& a) { a.highlightText += u"e"; },
      [](HiddenAlert& a) { a.group += "!"; },
      [](HiddenAlert& a) { a.title += "!"; },
      [](HiddenAlert& a) { a.minicardTitle += "!"; },
      [](HiddenAlert& a) { a.replacements.clear(); },
      [](HiddenAlert& a) { a.cardLayout.userMuteCategory = "style"; },
      [](HiddenAlert& a) { a.pname = AlertPname(); },
      [](HiddenAlert& a) { a.categoryHuman += "!"; },
      [](HiddenAlert& a) { a.muted = std::nullopt; },
      [](HiddenAlert& a) { a.inline_ = std::nullopt; },
      [](HiddenAlert& a) { a.extraProperties.occasionalPromotion = std::nullopt; },
  };
  std::unordered_set<std::size_t> hashes{std::hash<HiddenAlert>{}(base)};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    HiddenAlert changed = base;
    changes[i](changed);
    EXPECT_NE(changed, base) << "field " << i + 1;
    hashes.insert(std::hash<HiddenAlert>{}(changed));
  }
  EXPECT_EQ(hashes.size(), changes.size() + 1);

  const HiddenAlert built(base.id, base.rev, base.begin, base.end, base.highlightBegin, base.highlightEnd,
                          base.transformJSON, base.text, base.highlightText, base.group, base.title,
                          base.minicardTitle, base.replacements, base.cardLayout, base.pname, base.categoryHuman,
                          base.muted, base.inline_, base.extraProperties);
  EXPECT_EQ(built, base);
  EXPECT_TRUE(built.hidden());
}

}  // namespace
}  // namespace lx::coremodel

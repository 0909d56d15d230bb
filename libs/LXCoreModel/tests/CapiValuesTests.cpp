#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "LXCoreModel/Capi/FeelwispBrandToneLabel.h"
#include "LXCoreModel/Capi/RawStringTypes.h"
#include "LXCoreModel/Capi/SuperUnderlineSpan.h"
#include "LXCoreModel/Capi/ToneSlider.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using Case = DecodingError::Case;
using IndexOffset = foundation::UTF16Offset;

struct Failure {
  Case kind;
  std::vector<std::string> path;
  friend bool operator==(const Failure&, const Failure&) = default;
};

template <class T>
std::optional<Failure> failureOf(const foundation::Result<T>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* decoding = result.error()->template as<DecodingError>();
  if (decoding == nullptr) return std::nullopt;
  return Failure{decoding->value(), decoding->context().codingPath};
}

// ---- open word sets

template <class T>
class OpenWordSetTests : public ::testing::Test {};
using OpenWordSets = ::testing::Types<OccasionalPromotion, PremiumYellowFooterVariant, UphookSubvariant,
                                      SuperUnderlineSpan::Style, SessionUUID>;
TYPED_TEST_SUITE(OpenWordSetTests, OpenWordSets);

TYPED_TEST(OpenWordSetTests, KeepAnyStringAndRejectOtherValues) {
  for (const char* word : {"uphook", "WT_NF_GW", "", "ñ😀"}) {
    const auto decoded = TypeParam::decode(json(word));
    ASSERT_TRUE(decoded) << word;
    EXPECT_EQ(decoded.get(), TypeParam(word));
    EXPECT_EQ(std::hash<TypeParam>{}(decoded.get()), std::hash<TypeParam>{}(TypeParam(word)));
    EXPECT_EQ(json(decoded.get()), json(word));
  }
  for (const json& bad : {json(1), json(nullptr), json::array({"a"}), json::object()}) {
    EXPECT_EQ(failureOf(TypeParam::decode(bad)), (Failure{Case::typeMismatch, {}})) << bad;
  }
}

TEST(CapiValuesTests, PromotionConstants) {
  EXPECT_EQ(OccasionalPromotion("uphook"), OccasionalPromotion::uphook());
  EXPECT_EQ(OccasionalPromotion::locked().rawValue, "locked");
  EXPECT_EQ(OccasionalPromotion::unlocked().rawValue, "unlocked");
  EXPECT_EQ(OccasionalPromotion::inline_().rawValue, "inline");
  EXPECT_NE(OccasionalPromotion("Uphook"), OccasionalPromotion::uphook());
  EXPECT_EQ(PremiumYellowFooterVariant::premium().rawValue, "premium");
  EXPECT_EQ(PremiumYellowFooterVariant::trial().rawValue, "trial");
}

TEST(CapiValuesTests, UphookSubvariantsListAllTwentyOneInOrder) {
  std::vector<std::string> texts;
  for (const auto& value : UphookSubvariant::allCases()) texts.push_back(value.rawValue);
  EXPECT_EQ(texts, (std::vector<std::string>{"_UNKNOWN", "CONFIDENCE", "SHINE", "WT_IMPACT", "WT_NF_GW", "WT_APPLY",
                                             "WT_MSI", "WT_SN_H", "WT_MWE", "WT_CW_A", "WT_SO", "WT_CC_TDS",
                                             "WT_CPP_TDS", "WT_CC_CS", "WT_CPP_CS", "WT_TURN_IN_RP", "WT_PT_I_RP",
                                             "WT_TURN_IN_AE", "WT_PT_I_AE", "WT_EXPRESS", "WT_JUST_RIGHT"}));
  EXPECT_EQ(UphookSubvariant::decode(json("_UNKNOWN")).get(), UphookSubvariant::unknown());
  const auto other = UphookSubvariant::decode(json("WT_NEW_ONE")).get();
  const auto& all = UphookSubvariant::allCases();
  EXPECT_EQ(std::find(all.begin(), all.end(), other), all.end());
  EXPECT_EQ(json(other), json("WT_NEW_ONE"));
}

// ---- brand-tone label

TEST(CapiValuesTests, BrandToneLabelIsClosed) {
  EXPECT_EQ(decodeFeelwispBrandToneLabel(json("on")).get(), FeelwispBrandToneLabel::on);
  EXPECT_EQ(decodeFeelwispBrandToneLabel(json("off")).get(), FeelwispBrandToneLabel::off);
  EXPECT_EQ(json(FeelwispBrandToneLabel::off), json("off"));
  EXPECT_EQ(feelwispBrandToneLabelFromRawValue("On"), std::nullopt);
  EXPECT_EQ(failureOf(decodeFeelwispBrandToneLabel(json("ON"))), (Failure{Case::dataCorrupted, {}}));
  EXPECT_EQ(failureOf(decodeFeelwispBrandToneLabel(json(true))), (Failure{Case::typeMismatch, {}}));

  // As a member of a record, the error names the member.
  const json object = {{"brandToneLabel", "maybe"}};
  const auto members = detail::ObjectMembers::make(object).get();
  EXPECT_EQ(failureOf(members.optional<FeelwispBrandToneLabel>("brandToneLabel")),
            (Failure{Case::dataCorrupted, {"brandToneLabel"}}));
}

// ---- super underline spans

TEST(CapiValuesTests, SuperUnderlineSpanReadsAndWritesItsMembers) {
  const auto plain = SuperUnderlineSpan::decode(json::parse(R"({"s": 3, "e": 9})"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain.get(), SuperUnderlineSpan(IndexOffset(3), IndexOffset(9)));
  EXPECT_EQ(json(plain.get()), json::parse(R"({"s": 3, "e": 9})"));

  const auto full = SuperUnderlineSpan::decode(
      json::parse(R"({"s": 0, "e": 2, "style": "dotted", "shouldDrawEllipsisOutsideSpan": false, "x": 1})"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full.get().style, SuperUnderlineSpan::Style("dotted"));
  for (const auto* known : {&SuperUnderlineSpan::Style::beginning(), &SuperUnderlineSpan::Style::middle(),
                            &SuperUnderlineSpan::Style::ending()}) {
    EXPECT_NE(full.get().style, *known);
  }
  EXPECT_EQ(full.get().shouldDrawEllipsisOutsideSpan, false);
  EXPECT_EQ(json(full.get()),
            json::parse(R"({"s": 0, "e": 2, "style": "dotted", "shouldDrawEllipsisOutsideSpan": false})"));

  const auto nulls = SuperUnderlineSpan::decode(
      json::parse(R"({"s": 0, "e": 2, "style": null, "shouldDrawEllipsisOutsideSpan": null})"));
  ASSERT_TRUE(nulls);
  EXPECT_EQ(nulls.get(), SuperUnderlineSpan(IndexOffset(0), IndexOffset(2)));
}

TEST(CapiValuesTests, SuperUnderlineSpanEqualityAndHashCoverEveryField) {
  using Style = SuperUnderlineSpan::Style;
  const SuperUnderlineSpan spans[] = {
      {IndexOffset(0), IndexOffset(2)},
      {IndexOffset(0), IndexOffset(3)},
      {IndexOffset(0), IndexOffset(2), Style::beginning()},
      {IndexOffset(0), IndexOffset(2), Style::ending()},
      {IndexOffset(0), IndexOffset(2), std::nullopt, false},
      {IndexOffset(0), IndexOffset(2), std::nullopt, true},
  };
  for (std::size_t i = 0; i < std::size(spans); ++i) {
    for (std::size_t j = 0; j < std::size(spans); ++j) EXPECT_EQ(spans[i] == spans[j], i == j) << i << " " << j;
  }
  const SuperUnderlineSpan copy(IndexOffset(0), IndexOffset(2), Style("ending"), true);
  EXPECT_EQ(std::hash<SuperUnderlineSpan>{}(copy),
            std::hash<SuperUnderlineSpan>{}(SuperUnderlineSpan(IndexOffset(0), IndexOffset(2), Style::ending(), true)));
}

TEST(CapiValuesTests, SuperUnderlineSpanFailures) {
  const std::pair<const char*, Failure> rows[] = {
      {R"([])", {Case::typeMismatch, {}}},
      {R"({"e": 1})", {Case::keyNotFound, {}}},
      {R"({"s": 1, "e": "2"})", {Case::typeMismatch, {"e"}}},
      {R"({"s": 1, "e": 2, "style": 3})", {Case::typeMismatch, {"style"}}},
      {R"({"s": 1, "e": 2, "shouldDrawEllipsisOutsideSpan": "true"})",
       {Case::typeMismatch, {"shouldDrawEllipsisOutsideSpan"}}},
  };
  for (const auto& [text, failure] : rows) {
    EXPECT_EQ(failureOf(SuperUnderlineSpan::decode(json::parse(text))), failure) << text;
  }
}

TEST(CapiValuesTests, SessionUUIDsAreFreshUpperCaseUUIDTexts) {
  const SessionUUID first = SessionUUID::random();
  const SessionUUID second = SessionUUID::random();
  EXPECT_NE(first, second);
  EXPECT_TRUE(std::regex_match(first.rawValue, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
      << first.rawValue;
  EXPECT_EQ(SessionUUID::decode(json(first)).get(), first);
}

// ---- tone slider

TEST(CapiValuesTests, ToneSliderReadsTheArrayInsideTheString) {
  const auto empty = ToneSlider::decode(json("[]"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.get().choices.empty());

  const auto two = ToneSlider::decode(json(R"([{"emoji_id": "smile", "name": "Joyful 😀"}, {"name": "Calm"}])"));
  ASSERT_TRUE(two) << two.error()->base().debugDescription();
  ASSERT_EQ(two.get().choices.size(), 2u);
  EXPECT_EQ(two.get().choices[0].emojiID, "smile");
  EXPECT_EQ(two.get().choices[0].name, "Joyful 😀");
  EXPECT_EQ(two.get().choices[1].emojiID, std::nullopt);
  EXPECT_EQ(two.get().choices[1].name, "Calm");
  EXPECT_EQ(json(two.get().choices[1]), json::parse(R"({"name": "Calm"})"));

  const auto fromText = ToneSlider::fromText(R"([{"emoji_id": "smile", "name": "Joyful 😀"}, {"name": "Calm"}])");
  ASSERT_TRUE(fromText);
  EXPECT_EQ(fromText.get(), two.get());
  EXPECT_EQ(std::hash<ToneSlider>{}(fromText.get()), std::hash<ToneSlider>{}(two.get()));
  EXPECT_NE((ToneSlider{{{std::nullopt, "Calm"}}}), (ToneSlider{{{"", "Calm"}}}));
}

TEST(CapiValuesTests, ToneSliderFailures) {
  const std::pair<json, Failure> rows[] = {
      {json::array(), {Case::typeMismatch, {}}},
      {json(nullptr), {Case::typeMismatch, {}}},
      {json("not json"), {Case::dataCorrupted, {}}},
      {json(""), {Case::dataCorrupted, {}}},
      {json(R"({"name": "Calm"})"), {Case::typeMismatch, {}}},
      {json(R"(["Calm"])"), {Case::typeMismatch, {"Index 0"}}},
      {json(R"([{"name": "Calm"}, {"emoji_id": 4}])"), {Case::typeMismatch, {"Index 1", "emoji_id"}}},
      {json(std::string(64, '[') + std::string(64, ']')), {Case::dataCorrupted, {}}},
  };
  for (const auto& [value, failure] : rows) EXPECT_EQ(failureOf(ToneSlider::decode(value)), failure) << value;
}

}  // namespace
}  // namespace lx::coremodel

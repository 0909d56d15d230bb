#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/CardLayout.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using Group = CardLayout::Group;
using Outcome = CardLayout::Outcome;
using foundation::DecodingError;
using nlohmann::json;
using Path = std::vector<std::string>;

TEST(CardLayoutTests, ConstantsHaveTheServiceTexts) {
  const std::vector<std::pair<Group, std::string>> groups = {
      {Group::suggestedTerm(), "Suggested Term"},
      {Group::spelling(), "Spelling"},
      {Group::originality(), "Originality"},
      {Group::empty(), ""},
  };
  for (const auto& [group, text] : groups) EXPECT_EQ(group.rawValue, text);

  const std::vector<std::pair<Outcome, std::string>> outcomes = {
      {Outcome::delivery(), "Delivery"},         {Outcome::correctness(), "Correctness"},
      {Outcome::plagiarism(), "Originality"},    {Outcome::engagement(), "Engagement"},
      {Outcome::clarity(), "Clarity"},           {Outcome::styleGuide(), "Style guide"},
      {Outcome::knowledgeHub(), "Knowledge Hub"}, {Outcome::writingExpert(), "Writing Expert"},
      {Outcome::unknown(), "unknown"},
  };
  for (const auto& [outcome, text] : outcomes) EXPECT_EQ(outcome.rawValue, text);
}

TEST(CardLayoutTests, CreatingAnOutcomeTurnsToneIntoDelivery) {
  struct Case {
    std::string text;
    std::string stored;
  };
  const Case cases[] = {
      {"Tone", "Delivery"},
      {"tone", "tone"},      // only the exact word
      {"Tone ", "Tone "},
      {"Delivery", "Delivery"},
      {"", ""},
      {"Ton\u00e9", "Ton\u00e9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text).rawValue, c.stored) << c.text;

  EXPECT_EQ(Outcome("Tone"), Outcome::delivery());
  EXPECT_EQ(Outcome("Originality"), Outcome::plagiarism());

  // Assigning the text of an existing outcome stores it unchanged.
  Outcome outcome = Outcome::clarity();
  outcome.rawValue = "Tone";
  EXPECT_EQ(outcome.rawValue, "Tone");
  EXPECT_NE(outcome, Outcome::delivery());
}

TEST(CardLayoutTests, DecodesOptionalMembersAsAbsentOrNull) {
  struct Case {
    const char* text;
    CardLayout expected;
  };
  auto decoded = [](Group group, std::optional<Outcome> outcome, std::optional<std::string> category) {
    CardLayout layout(std::move(group), std::nullopt, std::move(category));
    layout.outcome = std::move(outcome);
    return layout;
  };
  const Case cases[] = {
      {R"({"group":"Spelling"})", decoded(Group::spelling(), std::nullopt, std::nullopt)},
      {R"({"group":"Spelling","outcome":null,"userMuteCategory":null})",
       decoded(Group::spelling(), std::nullopt, std::nullopt)},
      {R"({"group":"","outcome":"Tone","userMuteCategory":"passive_voice"})",
       decoded(Group::empty(), Outcome::delivery(), "passive_voice")},
      {R"({"group":"Custom Group","outcome":"Originality","userMuteCategory":"","extra":[1]})",
       decoded(Group("Custom Group"), Outcome::plagiarism(), "")},
      {R"({"Group":"x","group":"Spelling","OUTCOME":"Clarity"})", decoded(Group::spelling(), std::nullopt, std::nullopt)},
  };
  for (const auto& c : cases) {
    const auto layout = CardLayout::decode(json::parse(c.text));
    ASSERT_TRUE(layout) << c.text;
    EXPECT_EQ(*layout.value(), c.expected) << c.text;
  }
}

TEST(CardLayoutTests, DecodingFailsOnTheFirstBadMember) {
  struct Case {
    const char* text;
    DecodingError::Case error;
    Path path;
  };
  const Case cases[] = {
      {R"([])", DecodingError::Case::typeMismatch, {}},
      {R"("Spelling")", DecodingError::Case::typeMismatch, {}},
      {R"({})", DecodingError::Case::keyNotFound, {}},
      {R"({"outcome":"Clarity"})", DecodingError::Case::keyNotFound, {}},
      {R"({"group":null})", DecodingError::Case::valueNotFound, {"group"}},
      {R"({"group":3})", DecodingError::Case::typeMismatch, {"group"}},
      {R"({"group":"Spelling","outcome":{}})", DecodingError::Case::typeMismatch, {"outcome"}},
      {R"({"group":"Spelling","userMuteCategory":false})", DecodingError::Case::typeMismatch,
       {"userMuteCategory"}},
      // "group" is read first although "outcome" is bad too.
      {R"({"group":1,"outcome":2})", DecodingError::Case::typeMismatch, {"group"}},
      {R"({"outcome":2,"userMuteCategory":3})", DecodingError::Case::keyNotFound, {}},
  };
  for (const auto& c : cases) {
    const auto layout = CardLayout::decode(json::parse(c.text));
    ASSERT_FALSE(layout) << c.text;
    const auto* error = layout.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_EQ(error->value(), c.error) << c.text;
    EXPECT_EQ(error->context().codingPath, c.path) << c.text;
  }
  const auto missing = CardLayout::decode(json::object());
  EXPECT_EQ(missing.error()->as<DecodingError>()->subject(), "group");
}

TEST(CardLayoutTests, EncodesOnlyPresentMembers) {
  const auto decoded = CardLayout::decode(json::parse(R"({"group":"Spelling","outcome":null})"));
  EXPECT_EQ(decoded.value()->encode(), json::parse(R"({"group":"Spelling"})"));

  // "Tone" became "Delivery" when the outcome was created, so it is written as such.
  const auto tone = CardLayout::decode(json::parse(R"({"group":"","outcome":"Tone","userMuteCategory":"m"})"));
  EXPECT_EQ(tone.value()->encode(), json::parse(R"({"group":"","outcome":"Delivery","userMuteCategory":"m"})"));
  EXPECT_EQ(CardLayout::decode(tone.value()->encode()).value(), tone.value());

  EXPECT_EQ(json(Group::spelling()), json("Spelling"));
  EXPECT_EQ(json(Outcome::styleGuide()), json("Style guide"));
  EXPECT_EQ(Group::decode(json("Spelling")).value(), Group::spelling());
  EXPECT_EQ(Outcome::decode(json("Tone")).value(), Outcome::delivery());
  EXPECT_EQ(Group::decode(json(1)).error()->as<DecodingError>()->value(), DecodingError::Case::typeMismatch);
  EXPECT_EQ(Outcome::decode(json()).error()->as<DecodingError>()->value(), DecodingError::Case::typeMismatch);
}

TEST(CardLayoutTests, ConstructorDefaultsToUnknownWhileDecodingDoesNot) {
  const CardLayout constructed(Group::spelling(), std::nullopt, std::nullopt);
  EXPECT_EQ(constructed.outcome, Outcome::unknown());
  EXPECT_EQ(constructed.encode(), json::parse(R"({"group":"Spelling","outcome":"unknown"})"));

  const auto decoded = CardLayout::decode(json::parse(R"({"group":"Spelling"})"));
  EXPECT_FALSE(decoded.value()->outcome);
  EXPECT_NE(constructed, *decoded.value());

  const CardLayout tone(Group::spelling(), Outcome("Tone"), "  kept as given ");
  EXPECT_EQ(tone.outcome, Outcome::delivery());
  EXPECT_EQ(tone.userMuteCategory, "  kept as given ");
}

TEST(CardLayoutTests, AbsentDiffersFromPresentInEqualityAndHashing) {
  const auto make = [](std::optional<Outcome> outcome, std::optional<std::string> category) {
    CardLayout layout(Group::spelling(), std::nullopt, std::move(category));
    layout.outcome = std::move(outcome);
    return layout;
  };
  const std::vector<CardLayout> distinct = {
      make(std::nullopt, std::nullopt),
      make(std::nullopt, ""),
      make(Outcome(""), std::nullopt),
      make(Outcome(""), ""),
      make(Outcome::clarity(), "x"),
      make(Outcome::clarity(), std::nullopt),
  };
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    for (std::size_t j = 0; j < distinct.size(); ++j) {
      EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " " << j;
      if (i != j) {
        EXPECT_NE(std::hash<CardLayout>()(distinct[i]), std::hash<CardLayout>()(distinct[j])) << i << " " << j;
      }
    }
  }
  EXPECT_EQ(std::hash<CardLayout>()(make(Outcome("Tone"), "x")), std::hash<CardLayout>()(make(Outcome::delivery(), "x")));
  EXPECT_EQ(std::hash<Group>()(Group("Spelling")), std::hash<Group>()(Group::spelling()));
  EXPECT_NE(Group("spelling"), Group::spelling());
}

}  // namespace
}  // namespace lx::coremodel

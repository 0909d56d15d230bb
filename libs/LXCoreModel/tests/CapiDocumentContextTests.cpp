#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "LXCoreModel/CapiDocumentContext.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coremodel {
namespace {

using Context = CapiDocumentContext;
using Outcome = CapiDocumentContext::OutcomeContext;
using foundation::DecodingError;
using foundation::Error;
using nlohmann::json;

// The error that decoding `text` as a context throws.
std::optional<Error> decodingError(const std::string& text) {
  try {
    (void)json::parse(text).get<Context>();
  } catch (const Error& error) {
    return error;
  }
  return std::nullopt;
}

TEST(CapiDocumentContextTests, ConstantsKeepTheirRawValuesAndOrder) {
  EXPECT_EQ(Context::Domain::email().rawValue, "mail");
  EXPECT_EQ(Context::Goal::tellAStory().rawValue, "tell_a_story");
  const auto texts = [](const auto& all) {
    std::vector<std::string> result;
    for (const auto& word : all) result.push_back(word.rawValue);
    return result;
  };
  EXPECT_EQ(texts(Context::Domain::allCases()),
            (std::vector<std::string>{"academic", "business", "general", "mail", "casual", "creative"}));
  EXPECT_EQ(texts(Context::Goal::allCases()),
            (std::vector<std::string>{"inform", "describe", "convince", "tell_a_story"}));
  EXPECT_EQ(texts(Context::Audience::allCases()), (std::vector<std::string>{"general", "knowledgeable", "expert"}));
  EXPECT_EQ(texts(Context::Style::allCases()), (std::vector<std::string>{"informal", "neutral", "formal"}));
  EXPECT_EQ(texts(Outcome::CitationStyle::allCases()), (std::vector<std::string>{"apa", "mla", "chicago", "other"}));
  EXPECT_EQ(texts(Outcome::OutcomeType::allCases()), (std::vector<std::string>{"essay", "report", "other"}));
}

TEST(CapiDocumentContextTests, MakeRefusesContextsThatSayNothing) {
  EXPECT_FALSE(Context::make(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_FALSE(Context::make(std::nullopt, std::vector<Context::Goal>{}, std::nullopt, std::nullopt));
  // The writing intent alone says nothing.
  EXPECT_FALSE(Context::make(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             WritingIntent::assignmentWriting));
  EXPECT_FALSE(Outcome::make(std::nullopt, std::nullopt));

  // Empty goals with another field stay an empty list; the intent is kept beside a field.
  const auto context = Context::make(std::nullopt, std::vector<Context::Goal>{}, std::nullopt, Context::Style::formal(),
                                     std::nullopt, std::nullopt, WritingIntent::default_);
  ASSERT_TRUE(context);
  ASSERT_TRUE(context->goals());
  EXPECT_TRUE(context->goals()->empty());
  EXPECT_EQ(context->writingIntent(), WritingIntent::default_);
  EXPECT_EQ(json(*context), json::parse(R"({"goals":[],"style":"formal","writingIntent":"DEFAULT"})"));
}

TEST(CapiDocumentContextTests, EncodesOnlyPresentFieldsAndDecodesBackToTheSameValue) {
  const auto full =
      Context::make(Context::Domain::email(), std::vector{Context::Goal::inform(), Context::Goal{"entertain"}},
                    Context::Audience::expert(), Context::Style::neutral(),
                    Outcome::make(std::nullopt, Outcome::OutcomeType::essay()), CapiDialect::australian,
                    WritingIntent::assignmentWriting);
  ASSERT_TRUE(full);
  const json expected = json::parse(R"({"domain":"mail","goals":["inform","entertain"],"audience":"expert",
      "style":"neutral","outcomeContext":{"type":"essay"},"dialect":"australian","writingIntent":"ASSIGNMENT_WRITING"})");
  EXPECT_EQ(json(*full), expected);
  EXPECT_EQ(expected.get<Context>(), *full);
  EXPECT_EQ(json(*Context::make(Context::Domain::email(), std::nullopt, std::nullopt, std::nullopt)),
            json::parse(R"({"domain":"mail"})"));
}

TEST(CapiDocumentContextTests, DecodingIsLenientAboutAbsenceAndUnknownWordsButNotAboutClosedSets) {
  // Empty object, nulls and unknown keys: every field absent; no emptiness rule applies.
  EXPECT_EQ(json::parse(R"({})").get<Context>(), Context());
  EXPECT_EQ(json::parse(R"({"domain":null,"goals":null,"extra":{"x":1}})").get<Context>(), Context());
  const auto onlyIntent = json::parse(R"({"writingIntent":"DEFAULT"})").get<Context>();
  EXPECT_EQ(onlyIntent.writingIntent(), WritingIntent::default_);
  EXPECT_EQ(json::parse(R"({"outcomeContext":{}})").get<Context>().outcomeContext(), Outcome());
  // Open words are kept as received.
  EXPECT_EQ(json::parse(R"({"domain":"legal"})").get<Context>().domain(), Context::Domain{"legal"});

  // Closed sets and wrong kinds fail, naming the member.
  const auto dialect = decodingError(R"({"dialect":"scottish"})");
  ASSERT_TRUE(dialect);
  EXPECT_TRUE(dialect->matches(foundation::OptionalError<CapiDialect>::unexpectedNilError()));
  const struct {
    const char* body;
    DecodingError::Case kind;
    std::vector<std::string> path;
  } failures[] = {
      {R"({"writingIntent":"OTHER"})", DecodingError::Case::dataCorrupted, {"writingIntent"}},
      {R"({"domain":7})", DecodingError::Case::typeMismatch, {"domain"}},
      {R"({"goals":"inform"})", DecodingError::Case::typeMismatch, {"goals"}},
      {R"({"goals":["inform",3]})", DecodingError::Case::typeMismatch, {"goals", "Index 1"}},
      {R"({"outcomeContext":{"citation":false}})", DecodingError::Case::typeMismatch, {"outcomeContext", "citation"}},
      {R"([])", DecodingError::Case::typeMismatch, {}},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.body);
    const auto error = decodingError(f.body);
    ASSERT_TRUE(error && error->is<DecodingError>());
    EXPECT_EQ(error->as<DecodingError>()->value(), f.kind);
    EXPECT_EQ(error->as<DecodingError>()->context().codingPath, f.path);
  }
}

TEST(CapiDocumentContextTests, EqualityAndHashingTellAbsentFromEmptyGoals) {
  const auto withEmpty =
      Context::make(std::nullopt, std::vector<Context::Goal>{}, std::nullopt, Context::Style::formal());
  const auto withoutGoals = Context::make(std::nullopt, std::nullopt, std::nullopt, Context::Style::formal());
  ASSERT_TRUE(withEmpty && withoutGoals);
  EXPECT_NE(*withEmpty, *withoutGoals);
  EXPECT_EQ(*withEmpty, json(*withEmpty).get<Context>());

  std::unordered_set<Context> set{*withEmpty, *withoutGoals, json(*withEmpty).get<Context>()};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(std::hash<Context>()(*withEmpty), std::hash<Context>()(json(*withEmpty).get<Context>()));
}

}  // namespace
}  // namespace lx::coremodel

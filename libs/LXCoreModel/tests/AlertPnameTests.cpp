#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/AlertPname.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using nlohmann::json;

std::vector<std::string> texts(const AlertPname& pname) {
  std::vector<std::string> result;
  for (const auto& component : pname.components) result.push_back(component.value);
  return result;
}

TEST(AlertPnameTests, SplitsAtWholeSlashCharactersAndDropsEmptyPieces) {
  struct Row {
    std::string text;
    std::vector<std::string> components;
    std::string description;
  };
  const Row rows[] = {
      {"Spelling/Misspelled/General", {"Spelling", "Misspelled", "General"}, "Spelling/Misspelled/General"},
      {"Style/Sensitivity/", {"Style", "Sensitivity"}, "Style/Sensitivity"},
      {"a//b", {"a", "b"}, "a/b"},
      {"/a/", {"a"}, "a"},
      {"", {}, ""},
      {"/", {}, ""},
      {"///", {}, ""},
      // Kept unchanged: spaces, case.
      {" a / B ", {" a ", " B "}, " a / B "},
      // A "/" joined with a following combining mark is one character, not a separator.
      {"a/\u0301b/c", {"a/\u0301b", "c"}, "a/\u0301b/c"},
      {"/\u0301", {"/\u0301"}, "/\u0301"},
      // Astral emoji, regional indicators, CR LF and a ZWJ sequence around separators.
      {"😀/🇫🇷🇩🇪/x\r\ny/👩‍💻", {"😀", "🇫🇷🇩🇪", "x\r\ny", "👩‍💻"}, "😀/🇫🇷🇩🇪/x\r\ny/👩‍💻"},
      {"é/e\u0301", {"é", "e\u0301"}, "é/e\u0301"},
  };
  for (const auto& row : rows) {
    const AlertPname pname(row.text);
    EXPECT_EQ(texts(pname), row.components) << row.text;
    EXPECT_EQ(pname.description(), row.description) << row.text;
  }
}

TEST(AlertPnameTests, EqualityAndHashingGoByComponents) {
  EXPECT_EQ(AlertPname::sensitivity(), AlertPname("Style/Sensitivity"));
  EXPECT_EQ(std::hash<AlertPname>{}(AlertPname::sensitivity()), std::hash<AlertPname>{}(AlertPname("/Style//Sensitivity")));
  EXPECT_EQ(AlertPname("a/b"), AlertPname(std::vector<AlertPname::Component>{"a", "b"}));
  // A component made from a text is not split.
  EXPECT_NE(AlertPname("a/b"), AlertPname(std::vector<AlertPname::Component>{"a/b"}));
  EXPECT_NE(AlertPname("spelling/misspelled"), AlertPname::misspelled());
  EXPECT_TRUE(AlertPname::misspelledGeneral().contains("General"));
  EXPECT_FALSE(AlertPname::misspelledGeneral().contains("general"));
}

TEST(AlertPnameTests, JSONIsOneNormalisedString) {
  const auto decoded = AlertPname::decode(json("Style/Sensitivity/"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.get(), AlertPname::sensitivity());
  EXPECT_EQ(json(decoded.get()), json("Style/Sensitivity"));

  for (const json& bad : {json(1), json(nullptr), json::array({"a"}), json::object()}) {
    const auto failed = AlertPname::decode(bad);
    ASSERT_FALSE(failed) << bad;
    const auto* error = failed.error()->as<foundation::DecodingError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->value(), foundation::DecodingError::Case::typeMismatch);
  }
}

TEST(AlertPnameTests, PrefixAndSuffixTests) {
  const AlertPname none;
  struct Row {
    AlertPname pname;
    AlertPname other;
    bool starts;
    bool ends;
  };
  const Row rows[] = {
      {AlertPname::misspelledGeneral(), AlertPname::misspelled(), true, false},
      {AlertPname::misspelledGeneral(), "General", false, true},
      {AlertPname::confusedGeneral(), "General", false, true},
      {AlertPname::unknownWord(), "General", false, true},
      {AlertPname::misspelledGeneral(), AlertPname::misspelledGeneral(), true, true},
      {AlertPname::misspelled(), AlertPname::misspelledGeneral(), false, false},
      // Whole components: UnoriginalContentAI is not UnoriginalContent.
      {AlertPname::aiDetector(), AlertPname::plagiarism(), false, false},
      {"spelling/misspelled/General", AlertPname::misspelled(), false, false},
      {AlertPname::halvex(), none, true, true},
      {none, none, true, true},
      {none, "a", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.pname.starts(row.other), row.starts) << row.pname << " starts with " << row.other;
    EXPECT_EQ(row.pname.ends(row.other), row.ends) << row.pname << " ends with " << row.other;
  }
}

TEST(AlertPnameTests, DerivedPredicates) {
  struct Row {
    AlertPname pname;
    bool inclusiveLanguage;
    bool halvex;
    bool melpora;
    bool lists;
  };
  const Row rows[] = {
      {AlertPname::sensitivity(), true, false, false, false},
      {"Style/Sensitivity/Gender/Pronoun", true, false, false, false},
      {"Style/Sensitivity/ExtremelySensitive/Other", true, false, false, false},
      {AlertPname::ethicalAISuicideIdeation(), false, false, false, false},
      {"Style/Sensitivity/SupportUkraine/WarLanguage/Detail", false, false, false, false},
      {"Style/SensitivityExtra/Gender", false, false, false, false},
      {AlertPname::halvex(), false, true, false, false},
      {"Halvex/Rewrite", false, true, false, false},
      {"HalvexPlus/Rewrite", false, false, false, false},
      {"Melpora/Rewrite/QualityPush/Long", false, false, true, false},
      {"Melpora/Rewrite", false, false, false, false},
      {"Style/Clarity/Lists/Bullets", false, false, false, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.pname.isInclusiveLanguage(), row.inclusiveLanguage) << row.pname;
    EXPECT_EQ(row.pname.isHalvex(), row.halvex) << row.pname;
    EXPECT_EQ(row.pname.isMelporaRewrite(), row.melpora) << row.pname;
    EXPECT_EQ(row.pname.isListsRewrite(), row.lists) << row.pname;
  }
}

TEST(AlertPnameTests, ConstantsAndListsKeepTheirTexts) {
  const std::pair<const AlertPname&, const char*> constants[] = {
      {AlertPname::misspelledGeneral(), "Spelling/Misspelled/General"},
      {AlertPname::confusedGeneral(), "Spelling/AccidentallyConfused/General"},
      {AlertPname::unknownWord(), "Spelling/Unknown/General"},
      {AlertPname::misspelled(), "Spelling/Misspelled"},
      {AlertPname::confused(), "Spelling/AccidentallyConfused"},
      {AlertPname::toneImprovement(), "Style/ToneImprovement"},
      {AlertPname::passiveVoice(), "Style/PassiveVoice"},
      {AlertPname::correctnessFullSentenceRewrite(), "Correctness/FullSentence/Fusion"},
      {AlertPname::writingExpert(), "WritingExpert"},
      {AlertPname::lowercaseSentenceStart(), "Style/Formatting/LowerCaseSentenceStart"},
      {AlertPname::sensitivity(), "Style/Sensitivity"},
      {AlertPname::ethicalAIStandWithUkraine(), "Style/Sensitivity/SupportUkraine/WarLanguage"},
      {AlertPname::ethicalAISuicideIdeation(), "Style/Sensitivity/ExtremelySensitive/SuicideIdeation"},
      {AlertPname::citationDetection(), "Style/StudentOFE/EssayDetection/CitationDetection"},
      {AlertPname::plagiarism(), "Plagiarism/Plagiarism/UnoriginalContent"},
      {AlertPname::aiDetector(), "Plagiarism/Plagiarism/UnoriginalContentAI"},
      {AlertPname::suggestedTermPrefix(), "KnowledgeHub/SuggestedTerm"},
      {AlertPname::termDetails(), "KnowledgeHub/TermDetails/TermDetails"},
      {AlertPname::melporaImproveItPush(), "Melpora/Rewrite/QualityPush"},
      {AlertPname::reformatList(), "Style/Clarity/Lists"},
      {AlertPname::halvex(), "Halvex"},
  };
  for (const auto& [constant, text] : constants) EXPECT_EQ(constant.description(), text);
  // Built once: every use returns the same object.
  EXPECT_EQ(&AlertPname::halvex(), &AlertPname::halvex());

  const auto descriptions = [](const std::vector<AlertPname>& list) {
    std::vector<std::string> result;
    for (const auto& pname : list) result.push_back(pname.description());
    return result;
  };
  EXPECT_EQ(descriptions(AlertPname::swappedCorrectnessSuggestions()),
            (std::vector<std::string>{"Style/Formatting/NumberVsWord", "Spelling/Misspelled/WPCMissingHyphen",
                                      "Spelling/Misspelled/MissingHyphen", "Spelling/Misspelled/OPCMissingHyphen",
                                      "Spelling/Misspelled/MissingHyphenInPrefixes",
                                      "Spelling/Misspelled/MissingHyphenInNumbers", "Spelling/Misspelled/General"}));
  EXPECT_EQ(descriptions(AlertPname::swappedClaritySuggestions()),
            (std::vector<std::string>{"Style/Wordiness/UnnecessaryPreposition", "Style/Wordiness/RepeatedAdjunct",
                                      "Style/Wordiness/DuplicateReference", "Style/Wordiness/InflatedPhrases",
                                      "Style/Wordiness/Tautology"}));
}

}  // namespace
}  // namespace lx::coremodel

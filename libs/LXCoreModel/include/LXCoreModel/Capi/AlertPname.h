#pragma once

// AlertPname: the point name of the rule behind an alert, a path of names from the general to
// the specific ("Spelling/Misspelled/General"), kept split into its components.
//
// Guarantees:
// - Built from a text by splitting at every character (extended grapheme cluster) that is
//   exactly "/"; a "/" that forms one character with a following combining mark is part of a
//   component. Empty pieces are dropped, so leading, trailing and doubled slashes make no
//   component and the description is normalised ("Style/Sensitivity/" reads back as
//   "Style/Sensitivity"). Components are kept unchanged: no trimming, no case folding.
// - Equality and hashing go by the components, case-sensitive; a value of no components is
//   the prefix and suffix of every point name.
// - JSON: one string; decoding never fails on a string; any other JSON value fails with
//   DecodingError::typeMismatch.
// - The named constants and lists are built once, on first use, safely from any thread.
//
//   AlertPname pname("Style/Sensitivity/Gender");
//   pname.starts(AlertPname::sensitivity());    // true
//   pname.isInclusiveLanguage();                // true

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

class AlertPname {
 public:
  // One component; a text given to it is taken whole, never split.
  struct Component {
    std::string value;

    Component() = default;
    Component(std::string value) : value(std::move(value)) {}            // NOLINT: a text is a component
    Component(const char* value) : value(value) {}                       // NOLINT
    [[nodiscard]] const std::string& description() const { return value; }
    friend bool operator==(const Component&, const Component&) = default;
  };

  std::vector<Component> components;

  // No components.
  AlertPname() = default;
  explicit AlertPname(std::vector<Component> components) : components(std::move(components)) {}
  // The components of `text` (init(string:)), split as described above.
  explicit AlertPname(std::string_view text);
  // A literal splits the same way.
  AlertPname(const char* text) : AlertPname(std::string_view(text)) {}  // NOLINT: literals are point names

  // The components joined by "/", without a leading or trailing "/".
  [[nodiscard]] std::string description() const;

  [[nodiscard]] bool contains(const Component& component) const;
  // Whether the first components equal all of the prefix's, pairwise.
  [[nodiscard]] bool starts(const AlertPname& prefix) const;
  // Whether the last components equal all of the suffix's, pairwise from the end.
  [[nodiscard]] bool ends(const AlertPname& suffix) const;

  [[nodiscard]] bool isMelporaRewrite() const;  // starts with melporaImproveItPush
  [[nodiscard]] bool isHalvex() const;          // starts with halvex
  [[nodiscard]] bool isListsRewrite() const;    // starts with reformatList
  // Starts with sensitivity, but with neither ethicalAIStandWithUkraine nor
  // ethicalAISuicideIdeation.
  [[nodiscard]] bool isInclusiveLanguage() const;

  // The point name of one JSON string.
  [[nodiscard]] static foundation::Result<AlertPname> decode(const nlohmann::json& json);

  [[nodiscard]] static const AlertPname& misspelledGeneral();               // "Spelling/Misspelled/General"
  [[nodiscard]] static const AlertPname& confusedGeneral();                 // "Spelling/AccidentallyConfused/General"
  [[nodiscard]] static const AlertPname& unknownWord();                     // "Spelling/Unknown/General"
  [[nodiscard]] static const AlertPname& misspelled();                      // "Spelling/Misspelled"
  [[nodiscard]] static const AlertPname& confused();                        // "Spelling/AccidentallyConfused"
  [[nodiscard]] static const AlertPname& toneImprovement();                 // "Style/ToneImprovement"
  [[nodiscard]] static const AlertPname& passiveVoice();                    // "Style/PassiveVoice"
  [[nodiscard]] static const AlertPname& correctnessFullSentenceRewrite();  // "Correctness/FullSentence/Fusion"
  [[nodiscard]] static const AlertPname& writingExpert();                   // "WritingExpert"
  [[nodiscard]] static const AlertPname& lowercaseSentenceStart();  // "Style/Formatting/LowerCaseSentenceStart"
  [[nodiscard]] static const AlertPname& sensitivity();             // "Style/Sensitivity/"
  [[nodiscard]] static const AlertPname& ethicalAIStandWithUkraine();  // "Style/Sensitivity/SupportUkraine/WarLanguage"
  // "Style/Sensitivity/ExtremelySensitive/SuicideIdeation"
  [[nodiscard]] static const AlertPname& ethicalAISuicideIdeation();
  // "Style/StudentOFE/EssayDetection/CitationDetection"
  [[nodiscard]] static const AlertPname& citationDetection();
  [[nodiscard]] static const AlertPname& plagiarism();            // "Plagiarism/Plagiarism/UnoriginalContent"
  [[nodiscard]] static const AlertPname& aiDetector();            // "Plagiarism/Plagiarism/UnoriginalContentAI"
  [[nodiscard]] static const AlertPname& suggestedTermPrefix();   // "KnowledgeHub/SuggestedTerm"
  [[nodiscard]] static const AlertPname& termDetails();           // "KnowledgeHub/TermDetails/TermDetails"
  [[nodiscard]] static const AlertPname& melporaImproveItPush();  // "Melpora/Rewrite/QualityPush"
  [[nodiscard]] static const AlertPname& reformatList();          // "Style/Clarity/Lists"
  [[nodiscard]] static const AlertPname& halvex();                // "Halvex"

  // Seven point names, from "Style/Formatting/NumberVsWord" to "Spelling/Misspelled/General".
  [[nodiscard]] static const std::vector<AlertPname>& swappedCorrectnessSuggestions();
  // Five point names, from "Style/Wordiness/UnnecessaryPreposition" to "Style/Wordiness/Tautology".
  [[nodiscard]] static const std::vector<AlertPname>& swappedClaritySuggestions();

  friend bool operator==(const AlertPname&, const AlertPname&) = default;
  friend std::ostream& operator<<(std::ostream& out, const AlertPname& pname) { return out << pname.description(); }
};

void to_json(nlohmann::json& json, const AlertPname& pname);

// The number of components, then each component's text.
[[nodiscard]] std::size_t hashValue(const AlertPname& pname);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::AlertPname::Component> {
  std::size_t operator()(const lx::coremodel::AlertPname::Component& component) const noexcept {
    return std::hash<std::string>{}(component.value);
  }
};

template <>
struct std::hash<lx::coremodel::AlertPname> {
  std::size_t operator()(const lx::coremodel::AlertPname& pname) const noexcept {
    return lx::coremodel::hashValue(pname);
  }
};

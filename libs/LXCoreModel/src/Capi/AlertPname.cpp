#include "LXCoreModel/Capi/AlertPname.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "LXFoundation/FoundationExtensions/Character.h"

namespace lx::coremodel {

namespace {

bool isASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void appendPiece(std::vector<AlertPname::Component>& components, std::string& piece) {
  if (!piece.empty()) components.emplace_back(std::move(piece));
  piece.clear();
}

std::vector<AlertPname::Component> split(std::string_view text) {
  std::vector<AlertPname::Component> components;
  std::string piece;
  if (isASCII(text)) {
    // No ASCII character joins a "/" to its neighbours, so bytes are characters here.
    for (char c : text) {
      if (c == '/') {
        appendPiece(components, piece);
      } else {
        piece += c;
      }
    }
  } else {
    for (const auto& character : foundation::characters(text)) {
      if (character.utf8() == "/") {
        appendPiece(components, piece);
      } else {
        piece += character.utf8();
      }
    }
  }
  appendPiece(components, piece);
  return components;
}


}  // namespace

AlertPname::AlertPname(std::string_view text) : components(split(text)) {}

std::string AlertPname::description() const {
  std::string text;
  for (std::size_t index = 0; index < components.size(); ++index) {
    if (index > 0) text += '/';
    text += components[index].value;
  }
  return text;
}

bool AlertPname::contains(const Component& component) const {
  return std::find(components.begin(), components.end(), component) != components.end();
}

bool AlertPname::starts(const AlertPname& prefix) const {
  if (prefix.components.size() > components.size()) return false;
  return std::equal(prefix.components.begin(), prefix.components.end(), components.begin());
}

bool AlertPname::ends(const AlertPname& suffix) const {
  if (suffix.components.size() > components.size()) return false;
  return std::equal(suffix.components.rbegin(), suffix.components.rend(), components.rbegin());
}

bool AlertPname::isMelporaRewrite() const { return starts(melporaImproveItPush()); }
bool AlertPname::isHalvex() const { return starts(halvex()); }
bool AlertPname::isListsRewrite() const { return starts(reformatList()); }
bool AlertPname::isInclusiveLanguage() const {
  return starts(sensitivity()) && !starts(ethicalAIStandWithUkraine()) && !starts(ethicalAISuicideIdeation());
}

foundation::Result<AlertPname> AlertPname::decode(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  return AlertPname(std::string_view(json.get_ref<const std::string&>()));
}

void to_json(nlohmann::json& json, const AlertPname& pname) { json = pname.description(); }

std::size_t hashValue(const AlertPname& pname) {
  std::size_t seed = pname.components.size();
  for (const auto& component : pname.components) {
    seed = delta::detail::hashCombine(seed, std::hash<std::string>{}(component.value));
  }
  return seed;
}

// Each constant is a function-local static: built once, on first use, from any thread.
#define LX_PNAME_CONSTANT(name, text)       \
  const AlertPname& AlertPname::name() {    \
    static const AlertPname value(text);    \
    return value;                           \
  }

LX_PNAME_CONSTANT(misspelledGeneral, "Spelling/Misspelled/General")
LX_PNAME_CONSTANT(confusedGeneral, "Spelling/AccidentallyConfused/General")
LX_PNAME_CONSTANT(unknownWord, "Spelling/Unknown/General")
LX_PNAME_CONSTANT(misspelled, "Spelling/Misspelled")
LX_PNAME_CONSTANT(confused, "Spelling/AccidentallyConfused")
LX_PNAME_CONSTANT(toneImprovement, "Style/ToneImprovement")
LX_PNAME_CONSTANT(passiveVoice, "Style/PassiveVoice")
LX_PNAME_CONSTANT(correctnessFullSentenceRewrite, "Correctness/FullSentence/Fusion")
LX_PNAME_CONSTANT(writingExpert, "WritingExpert")
LX_PNAME_CONSTANT(lowercaseSentenceStart, "Style/Formatting/LowerCaseSentenceStart")
LX_PNAME_CONSTANT(sensitivity, "Style/Sensitivity/")
LX_PNAME_CONSTANT(ethicalAIStandWithUkraine, "Style/Sensitivity/SupportUkraine/WarLanguage")
LX_PNAME_CONSTANT(ethicalAISuicideIdeation, "Style/Sensitivity/ExtremelySensitive/SuicideIdeation")
LX_PNAME_CONSTANT(citationDetection, "Style/StudentOFE/EssayDetection/CitationDetection")
LX_PNAME_CONSTANT(plagiarism, "Plagiarism/Plagiarism/UnoriginalContent")
LX_PNAME_CONSTANT(aiDetector, "Plagiarism/Plagiarism/UnoriginalContentAI")
LX_PNAME_CONSTANT(suggestedTermPrefix, "KnowledgeHub/SuggestedTerm")
LX_PNAME_CONSTANT(termDetails, "KnowledgeHub/TermDetails/TermDetails")
LX_PNAME_CONSTANT(melporaImproveItPush, "Melpora/Rewrite/QualityPush")
LX_PNAME_CONSTANT(reformatList, "Style/Clarity/Lists")
LX_PNAME_CONSTANT(halvex, "Halvex")

#undef LX_PNAME_CONSTANT

const std::vector<AlertPname>& AlertPname::swappedCorrectnessSuggestions() {
  static const std::vector<AlertPname> list = {
      AlertPname("Style/Formatting/NumberVsWord"),
      AlertPname("Spelling/Misspelled/WPCMissingHyphen"),
      AlertPname("Spelling/Misspelled/MissingHyphen"),
      AlertPname("Spelling/Misspelled/OPCMissingHyphen"),
      AlertPname("Spelling/Misspelled/MissingHyphenInPrefixes"),
      AlertPname("Spelling/Misspelled/MissingHyphenInNumbers"),
      AlertPname("Spelling/Misspelled/General"),
  };
  return list;
}

const std::vector<AlertPname>& AlertPname::swappedClaritySuggestions() {
  static const std::vector<AlertPname> list = {
      AlertPname("Style/Wordiness/UnnecessaryPreposition"),
      AlertPname("Style/Wordiness/RepeatedAdjunct"),
      AlertPname("Style/Wordiness/DuplicateReference"),
      AlertPname("Style/Wordiness/InflatedPhrases"),
      AlertPname("Style/Wordiness/Tautology"),
  };
  return list;
}

}  // namespace lx::coremodel

#pragma once

// TextInfo and TextStats: what the checking service counts in the checked text. TextInfo is
// the short report of one revision (words, characters, readability); TextStats the detailed
// statistics (sentences, unique and rare words, lengths and their indexes).
//
// Guarantees:
// - Plain values; equality compares every field.
// - TextInfo JSON: {"id", "sid", "rev", "wordsCount", "charsCount", "readabilityScore",
//   "messages"?}: every member required except "messages" (an object of texts, none when
//   missing or null, written only when present). TextStats JSON: every member required,
//   under the field's own name. Counts are JSON integers within 64 bits, scores and indexes
//   any JSON number. A missing or mistyped member (one non-text message included) fails the
//   record with the decoder's error naming it; unknown keys are ignored.
// - Reading and speaking times assume 4 and 2 words a second: the word count divided by 4 or
//   2, truncated toward zero, in seconds.
// - TextStats::empty() may be replaced with setEmpty(); both are safe from any thread.
//
//   auto info = TextInfo::decode(message);
//   info.get().readingTime();   // 7 words -> 1 second

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/FoundationExtensions/Duration.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct TextInfo {
  std::int64_t id = 0;                                         // "id"
  std::int64_t sessionIdentifier = 0;                          // "sid"
  std::int64_t revision = 0;                                   // "rev"
  std::int64_t wordsCount = 0;                                 // "wordsCount"
  std::int64_t charsCount = 0;                                 // "charsCount"
  double readabilityScore = 0;                                 // "readabilityScore"
  std::optional<std::map<std::string, std::string>> messages;  // "messages"

  // Every number 0, no messages.
  [[nodiscard]] static const TextInfo& empty();

  // wordsCount / 4 seconds (integer division).
  [[nodiscard]] foundation::TimeInterval readingTime() const;
  // wordsCount / 2 seconds (integer division).
  [[nodiscard]] foundation::TimeInterval speakingTime() const;

  [[nodiscard]] static foundation::Result<TextInfo> decode(const nlohmann::json& json);
  friend bool operator==(const TextInfo&, const TextInfo&) = default;
};

void to_json(nlohmann::json& json, const TextInfo& info);

struct TextStats {
  std::int64_t id = 0;
  std::int64_t words = 0;
  std::int64_t chars = 0;
  std::int64_t sentences = 0;
  double uniqueWords = 0;
  double uniqueWordsIndex = 0;
  double rareWords = 0;
  double rareWordsIndex = 0;
  double wordLength = 0;
  double wordLengthIndex = 0;
  double sentenceLength = 0;
  double sentenceLengthIndex = 0;
  double readabilityScore = 0;
  std::string readabilityDescription;

  // The value shown before the service has answered: at first every number 0 and an empty
  // description, unless replaced with setEmpty().
  [[nodiscard]] static TextStats empty();
  static void setEmpty(TextStats value);

  // words / 4 seconds (integer division).
  [[nodiscard]] foundation::TimeInterval readingTime() const;
  // words / 2 seconds (integer division).
  [[nodiscard]] foundation::TimeInterval speakingTime() const;

  [[nodiscard]] static foundation::Result<TextStats> decode(const nlohmann::json& json);
  friend bool operator==(const TextStats&, const TextStats&) = default;
};

void to_json(nlohmann::json& json, const TextStats& stats);

}  // namespace lx::coremodel

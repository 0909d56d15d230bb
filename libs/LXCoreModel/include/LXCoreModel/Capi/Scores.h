#pragma once

// Scores: how the checking service rates the checked text, overall and by dimension, and the
// state a scoring can end in.
//
// Guarantees:
// - A plain value; equality compares all eight fields, an absent value equalling only an
//   absent one.
// - JSON, read and written: {"GeneralScore", "Correctness", "Clarity", "Engagement", "Tone",
//   "Originality"?, "Style guide"?, "ai_detector_score"?} (note the space in "Style guide").
//   The five scores are required numbers; the optionals are none when missing or null and
//   written only when present. A missing or mistyped member fails with the decoder's error
//   naming it; unknown keys are ignored.
// - Status is closed: "OK", "ERROR", "TOO_SMALL" or "SENSITIVE" exactly; any other text fails
//   with dataCorrupted.
//
//   auto scores = Scores::decode(message["scores"]);
//   nlohmann::json json = Scores::empty(true);   // {..., "Style guide": 0}

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct Scores {
  enum class Status {
    ok,         // "OK"
    error,      // "ERROR"
    tooSmall,   // "TOO_SMALL"
    sensitive,  // "SENSITIVE"
  };

  double generalScore = 0;                // "GeneralScore"
  double correctness = 0;                 // "Correctness"
  double clarity = 0;                     // "Clarity"
  double engagement = 0;                  // "Engagement"
  double tone = 0;                        // "Tone"
  std::optional<double> originality;      // "Originality"
  std::optional<double> styleGuide;       // "Style guide"
  std::optional<double> aiDetectorScore;  // "ai_detector_score"

  Scores() = default;
  Scores(double generalScore, double correctness, double clarity, double engagement, double tone,
         std::optional<double> originality = std::nullopt, std::optional<double> styleGuide = std::nullopt,
         std::optional<double> aiDetectorScore = std::nullopt)
      : generalScore(generalScore),
        correctness(correctness),
        clarity(clarity),
        engagement(engagement),
        tone(tone),
        originality(originality),
        styleGuide(styleGuide),
        aiDetectorScore(aiDetectorScore) {}

  // The five scores 0, originality and the detector score absent, the style guide score 0
  // when `withStyleGuide`, else absent.
  [[nodiscard]] static Scores empty(bool withStyleGuide);

  [[nodiscard]] static foundation::Result<Scores> decode(const nlohmann::json& json);
  friend bool operator==(const Scores&, const Scores&) = default;
};

void to_json(nlohmann::json& json, const Scores& scores);

// The raw text of a status ("OK", "ERROR", "TOO_SMALL", "SENSITIVE").
[[nodiscard]] std::string rawValue(Scores::Status status);
// The status of that raw text (exact, case-sensitive); none for any other text.
[[nodiscard]] std::optional<Scores::Status> scoresStatusFromRawValue(std::string_view rawValue);
// typeMismatch for a value that is not a string, dataCorrupted for an unknown text.
[[nodiscard]] foundation::Result<Scores::Status> decodeScoresStatus(const nlohmann::json& json);
void to_json(nlohmann::json& json, Scores::Status status);

}  // namespace lx::coremodel

#include "LXCoreModel/Capi/Scores.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

using foundation::Result;
using Status = Scores::Status;

Scores Scores::empty(bool withStyleGuide) {
  return Scores(0, 0, 0, 0, 0, std::nullopt, withStyleGuide ? std::optional<double>(0) : std::nullopt, std::nullopt);
}

Result<Scores> Scores::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Scores scores;
  scores.generalScore = LX_TRY(members.required<double>("GeneralScore"));
  scores.correctness = LX_TRY(members.required<double>("Correctness"));
  scores.clarity = LX_TRY(members.required<double>("Clarity"));
  scores.engagement = LX_TRY(members.required<double>("Engagement"));
  scores.tone = LX_TRY(members.required<double>("Tone"));
  scores.originality = LX_TRY(members.optional<double>("Originality"));
  scores.styleGuide = LX_TRY(members.optional<double>("Style guide"));
  scores.aiDetectorScore = LX_TRY(members.optional<double>("ai_detector_score"));
  return scores;
}

void to_json(nlohmann::json& json, const Scores& scores) {
  json = nlohmann::json{{"GeneralScore", scores.generalScore},
                        {"Correctness", scores.correctness},
                        {"Clarity", scores.clarity},
                        {"Engagement", scores.engagement},
                        {"Tone", scores.tone}};
  if (scores.originality) json["Originality"] = *scores.originality;
  if (scores.styleGuide) json["Style guide"] = *scores.styleGuide;
  if (scores.aiDetectorScore) json["ai_detector_score"] = *scores.aiDetectorScore;
}

std::string rawValue(Status status) {
  switch (status) {
    case Status::ok:
      return "OK";
    case Status::error:
      return "ERROR";
    case Status::tooSmall:
      return "TOO_SMALL";
    case Status::sensitive:
      return "SENSITIVE";
  }
  return {};
}

std::optional<Status> scoresStatusFromRawValue(std::string_view rawValue) {
  if (rawValue == "OK") return Status::ok;
  if (rawValue == "ERROR") return Status::error;
  if (rawValue == "TOO_SMALL") return Status::tooSmall;
  if (rawValue == "SENSITIVE") return Status::sensitive;
  return std::nullopt;
}

Result<Status> decodeScoresStatus(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  if (auto status = scoresStatusFromRawValue(json.get_ref<const std::string&>())) return *status;
  return detail::dataCorruptedError("Cannot initialize Status from invalid String value");
}

void to_json(nlohmann::json& json, Status status) { json = rawValue(status); }

}  // namespace lx::coremodel

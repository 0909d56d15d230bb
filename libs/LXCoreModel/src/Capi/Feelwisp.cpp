#include "LXCoreModel/Capi/Feelwisp.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

using foundation::Result;

Result<EmotionReport> EmotionReport::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  EmotionReport report;
  report.emoji = LX_TRY(members.required<std::string>("emoji"));
  report.emojiID = LX_TRY(members.required<std::string>("emojiId"));
  report.name = LX_TRY(members.required<std::string>("name"));
  report.confidence = LX_TRY(members.required<double>("confidence"));
  report.brandToneLabel = LX_TRY(members.optional("brandToneLabel", &decodeFeelwispBrandToneLabel));
  report.brandToneDescription = LX_TRY(members.optional<std::string>("brandToneDescription"));
  return report;
}

Result<FeelwispMessage> FeelwispMessage::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  FeelwispMessage message;
  message.emotions = LX_TRY(members.required<std::vector<EmotionReport>>("emotions"));
  message.hidden = LX_TRY(members.required<bool>("hidden"));
  message.rev = LX_TRY(members.required<std::int64_t>("rev"));
  message.institutionLogo = LX_TRY(members.optional<std::string>("institutionLogo"));
  message.brandTonesEnabled = LX_TRY(members.optional<bool>("brandTonesEnabled"));
  return message;
}

std::optional<platform::foundation::URL> FeelwispMessage::institutionLogoURL() const {
  if (!institutionLogo || institutionLogo->empty()) return std::nullopt;
  return platform::foundation::URL::fromString(*institutionLogo);
}

std::optional<FeelwispEmotion::Intensity> FeelwispEmotion::intensityFromRawValue(std::int64_t rawValue) {
  if (rawValue < 1 || rawValue > 5) return std::nullopt;
  return static_cast<Intensity>(rawValue);
}

FeelwispEmotion::Intensity FeelwispEmotion::makeIntensity(double confidence, double totalConfidence) {
  if (!(totalConfidence > 0)) return Intensity::low;
  if (confidence < 0.25) return Intensity::slight;
  if (confidence < 0.5) return Intensity::moderate;
  return confidence / totalConfidence > 0.5 ? Intensity::veryStrong : Intensity::strong;
}

bool FeelwispEmotion::isEqualIgnoringFeedback(const FeelwispEmotion& a, const FeelwispEmotion& b) {
  return a.id == b.id && a.name == b.name && a.revision == b.revision && a.confidence == b.confidence &&
         a.brandToneLabel == b.brandToneLabel && a.brandToneDescription == b.brandToneDescription;
}

bool operator==(const FeelwispEmotion& a, const FeelwispEmotion& b) {
  return FeelwispEmotion::isEqualIgnoringFeedback(a, b) && a.feedback == b.feedback &&
         a.feedbackReport == b.feedbackReport && a.isFeedbackUploaded == b.isFeedbackUploaded;
}

std::size_t hashValue(const FeelwispEmotion& emotion) {
  using delta::detail::hashCombine;
  const auto optionalHash = [](const auto& value, auto hash) -> std::size_t {
    return value ? hashCombine(1, hash(*value)) : 0;
  };
  const auto enumHash = [](auto value) { return static_cast<std::size_t>(value); };
  std::size_t seed = std::hash<EmotionID>{}(emotion.id);
  seed = hashCombine(seed, std::hash<std::string>{}(emotion.name));
  seed = hashCombine(seed, std::hash<std::int64_t>{}(emotion.revision));
  seed = hashCombine(seed, std::hash<double>{}(emotion.confidence));
  seed = hashCombine(seed, optionalHash(emotion.brandToneLabel, enumHash));
  seed = hashCombine(seed, optionalHash(emotion.brandToneDescription, std::hash<std::string>{}));
  seed = hashCombine(seed, optionalHash(emotion.feedback, enumHash));
  seed = hashCombine(seed, optionalHash(emotion.feedbackReport, enumHash));
  return hashCombine(seed, emotion.isFeedbackUploaded ? 1 : 0);
}

}  // namespace lx::coremodel

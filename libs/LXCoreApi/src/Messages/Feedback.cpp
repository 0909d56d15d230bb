#include "LXCoreApi/Messages/Feedback.h"

#include <array>
#include <chrono>

#include "Foundation/Clock.h"

namespace lx::coreapi {

std::string_view rawValue(FeedbackType type) {
  static constexpr std::array<std::string_view, 24> names = {
      "ignore",          "accept",           "looked",
      "closed",          "expanded",         "mute",
      "acknowledged",    "suggest",          "addToDictionary",
      "incorrect",       "offensiveContent", "emotionLike",
      "emotionDislike",  "emotionIgnoreOffensive", "emotionSentenceLike",
      "emotionSentenceDislike", "snippetAccepted", "rendered",
      "userSatisfactionFeedback", "lookedLockedUIUphook", "dismissLockedUIUphook",
      "clickCTALockedUIUphook", "writingExpert", "qv2",
  };
  return names[static_cast<std::size_t>(type)];
}

namespace {

template <class T>
void putIfPresent(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

}  // namespace

void to_json(nlohmann::json& json, const Feedback& feedback) {
  json = nlohmann::json::object();
  json["type"] = rawValue(feedback.type);
  putIfPresent(json, "rev", feedback.rev);
  putIfPresent(json, "subtype", feedback.subtype);
  putIfPresent(json, "alertId", feedback.alertId);
  putIfPresent(json, "alternativeIndex", feedback.alternativeIndex);
  putIfPresent(json, "text", feedback.text);
  putIfPresent(json, "emotion", feedback.emotion);
  putIfPresent(json, "snippetUuid", feedback.snippetUuid);
  putIfPresent(json, "rangeBegin", feedback.rangeBegin);
  putIfPresent(json, "rangeEnd", feedback.rangeEnd);
  putIfPresent(json, "userAction", feedback.userAction);
  putIfPresent(json, "userSatisfaction", feedback.userSatisfaction);
  putIfPresent(json, "userSatisfactionDescription", feedback.userSatisfactionDescription);
  putIfPresent(json, "userMuteScope", feedback.userMuteScope);
  putIfPresent(json, "userMuteCategories", feedback.userMuteCategories);
  putIfPresent(json, "weStage", feedback.weStage);
  putIfPresent(json, "vbarId", feedback.vbarId);
  putIfPresent(json, "vbarType", feedback.vbarType);
  putIfPresent(json, "qv2FreeSample", feedback.qv2FreeSample);
  putIfPresent(json, "qv2Action", feedback.qv2Action);
  putIfPresent(json, "qv2ActionName", feedback.qv2ActionName);
  putIfPresent(json, "qv2UserPrompt", feedback.qv2UserPrompt);
  putIfPresent(json, "qv2ActionResult", feedback.qv2ActionResult);
  putIfPresent(json, "qv2ActionInfo", feedback.qv2ActionInfo);
  putIfPresent(json, "qv2AlternativeActionInfo", feedback.qv2AlternativeActionInfo);
}

FeedbackMessage FeedbackMessage::make(std::int64_t id, Feedback feedback, std::int64_t clientTimestamp,
                                      CapiDataSanitizer& sanitizer) {
  if (feedback.text) feedback.text = sanitizer.sanitizeText(std::move(*feedback.text));
  return FeedbackMessage{id, std::move(feedback), "feedback", clientTimestamp};
}

namespace {

// "id", "action", "clientTimestamp", then the feedback's keys, which never replace those three.
void writeFeedbackMessage(nlohmann::json& json, std::int64_t id, const std::string& action, std::int64_t timestamp,
                          const nlohmann::json& feedback) {
  json = nlohmann::json::object();
  if (feedback.is_object()) {
    for (const auto& [key, value] : feedback.items()) json[key] = value;
  }
  json["id"] = id;
  json["action"] = action;
  json["clientTimestamp"] = timestamp;
}

}  // namespace

void to_json(nlohmann::json& json, const FeedbackMessage& message) {
  writeFeedbackMessage(json, message.id, message.action, message.clientTimestamp, nlohmann::json(message.feedback));
}

std::int64_t GenericFeedbackMessage::currentTimestampMilliseconds() {
  const auto now = platform::foundation::WallClock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

void to_json(nlohmann::json& json, const GenericFeedbackMessage& message) {
  writeFeedbackMessage(json, message.id, message.action, message.clientTimestamp, message.feedback);
}

}  // namespace lx::coreapi

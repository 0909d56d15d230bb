#pragma once

// The feedback record of "feedback" messages and the two messages that carry one.
//
// - Feedback writes "type" always and every other key only when its field holds a value.
// - FeedbackMessage and GenericFeedbackMessage write "id", "action" ("feedback"),
//   "clientTimestamp" (whole milliseconds since 1970) and then the feedback's own keys at the
//   top level of the same object.
// - make() passes the free text of the feedback ("text") through the data sanitizer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/CapiDataSanitizer.h"

namespace lx::coreapi {

enum class FeedbackType {
  ignore,
  accept,
  looked,
  closed,
  expanded,
  mute,
  acknowledged,
  suggest,
  addToDictionary,
  incorrect,
  offensiveContent,
  emotionLike,
  emotionDislike,
  emotionIgnoreOffensive,
  emotionSentenceLike,
  emotionSentenceDislike,
  snippetAccepted,
  rendered,
  userSatisfactionFeedback,
  lookedLockedUIUphook,
  dismissLockedUIUphook,
  clickCTALockedUIUphook,
  writingExpert,
  qv2,
};

// The case's name as written on the wire ("addToDictionary").
[[nodiscard]] std::string_view rawValue(FeedbackType type);

struct Feedback {
  FeedbackType type = FeedbackType::ignore;
  std::optional<std::int64_t> rev;
  std::optional<std::string> subtype;
  std::optional<std::int64_t> alertId;
  std::optional<std::int64_t> alternativeIndex;
  std::optional<std::string> text;
  std::optional<std::string> emotion;
  std::optional<std::string> snippetUuid;
  std::optional<std::int64_t> rangeBegin;
  std::optional<std::int64_t> rangeEnd;
  std::optional<std::string> userAction;
  std::optional<std::int64_t> userSatisfaction;
  std::optional<std::string> userSatisfactionDescription;
  std::optional<std::string> userMuteScope;
  std::optional<std::vector<std::string>> userMuteCategories;
  std::optional<std::string> weStage;
  std::optional<std::string> vbarId;
  std::optional<std::string> vbarType;
  std::optional<bool> qv2FreeSample;
  std::optional<std::string> qv2Action;
  std::optional<std::string> qv2ActionName;
  std::optional<std::string> qv2UserPrompt;
  std::optional<std::string> qv2ActionResult;
  std::optional<nlohmann::json> qv2ActionInfo;
  std::optional<nlohmann::json> qv2AlternativeActionInfo;

  friend bool operator==(const Feedback&, const Feedback&) = default;
};
void to_json(nlohmann::json& json, const Feedback& feedback);

struct FeedbackMessage {
  std::int64_t id = 0;
  Feedback feedback;
  std::string action = "feedback";
  std::int64_t clientTimestamp = 0;

  // The message for `feedback` with its text sanitized.
  [[nodiscard]] static FeedbackMessage make(std::int64_t id, Feedback feedback, std::int64_t clientTimestamp,
                                            CapiDataSanitizer& sanitizer);
};
void to_json(nlohmann::json& json, const FeedbackMessage& message);

// A feedback value whose own keys go at the top level of a "feedback" message.
template <class T>
concept EncodableFeedback = requires(nlohmann::json& json, const T& value) { to_json(json, value); };

// A feedback message around any EncodableFeedback (or a JSON object).
struct GenericFeedbackMessage {
  std::int64_t id = 0;
  nlohmann::json feedback = nlohmann::json::object();
  std::string action = "feedback";
  std::int64_t clientTimestamp = 0;

  // `clientTimestamp` is the current time in whole milliseconds since 1970.
  template <class Value>
    requires EncodableFeedback<Value> || std::is_same_v<Value, nlohmann::json>
  GenericFeedbackMessage(std::int64_t id, const Value& value)
      : id(id), feedback(value), clientTimestamp(currentTimestampMilliseconds()) {}

  [[nodiscard]] static std::int64_t currentTimestampMilliseconds();
};
void to_json(nlohmann::json& json, const GenericFeedbackMessage& message);

}  // namespace lx::coreapi

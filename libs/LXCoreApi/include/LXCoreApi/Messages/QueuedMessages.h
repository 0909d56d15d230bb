#pragma once

// Outgoing messages that wait in the change queue behind pending text changes and are built
// only when they are sent, with the revision number current at that moment.
//
// - The records below are encoded with encodeMessage (MessageEncoding.h). Builders named
//   make() pass user text through the data sanitizer.
// - Generative-assistant messages write "id", "rev" and range bounds as 32-bit integers; a value
//   out of that range makes encoding fail rather than truncate.
// - QueuedRawMessage checks when it is made that the object can take "id" and the revision, so
//   build() never fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/CapiDataSanitizer.h"
#include "LXCoreApi/Messages/TiravelMessages.h"
#include "LXCoreModel/CapiDocumentContext.h"

namespace lx::coreapi {

// {"id":..,"action":"set_context","rev":..,"documentContext":{..}}; "documentContext" only
// when there is one.
struct SetContextRequestMessage {
  std::int64_t id = 0;
  std::optional<coremodel::CapiDocumentContext> documentContext;
  std::string action = "set_context";
  std::int64_t revision = 0;
};
void to_json(nlohmann::json& json, const SetContextRequestMessage& message);

// A shown or accepted inline completion.
struct InlinePredictionsFeedback {
  enum class Action { shown, accepted };
  Action type = Action::shown;
  std::string alertId;
  std::string context;
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::string after;
  std::string before;
};
// "COMPLETION_SHOWN" or "COMPLETION_ACCEPTED".
[[nodiscard]] std::string_view rawValue(InlinePredictionsFeedback::Action action);

struct InlinePredictionsFeedbackMessage {
  std::int64_t id = 0;
  std::string action = "feedback";
  std::string type;
  std::string alertId;
  std::string context;
  std::string text;
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::string pname;
  std::string after;
  std::string before;

  // "context" and "text" both hold the completion's context; "pname" is always
  // "Completions/Ferrin/Sentence/Start".
  [[nodiscard]] static InlinePredictionsFeedbackMessage make(std::int64_t id, const InlinePredictionsFeedback& feedback,
                                                             CapiDataSanitizer& sanitizer);
};
void to_json(nlohmann::json& json, const InlinePredictionsFeedbackMessage& message);

enum class CoreMLTapsEventType { autocorrectIgnore, autocorrectAccept, swipeRevert, swipeAccept, swipeAcceptAlternative };
// "AUTOCORRECT_IGNORE", "AUTOCORRECT_ACCEPT", "SWIPE_REVERT", "SWIPE_ACCEPT" or
// "SWIPE_ACCEPT_ALTERNATIVE".
[[nodiscard]] std::string_view rawValue(CoreMLTapsEventType type);

// A typing event: which correction happened, the text around it and the taps that made it.
struct CoreMLTapsEvent {
  struct EventType {
    CoreMLTapsEventType kind = CoreMLTapsEventType::autocorrectAccept;
    // Only autocorrectIgnore, swipeRevert and swipeAcceptAlternative carry one.
    std::optional<std::string> expected;

    [[nodiscard]] static EventType autocorrectIgnore(std::string expected) {
      return {CoreMLTapsEventType::autocorrectIgnore, std::move(expected)};
    }
    [[nodiscard]] static EventType swipeAcceptAlternative(std::string expected) {
      return {CoreMLTapsEventType::swipeAcceptAlternative, std::move(expected)};
    }
    [[nodiscard]] static EventType swipeRevert(std::string expected) {
      return {CoreMLTapsEventType::swipeRevert, std::move(expected)};
    }
    [[nodiscard]] static EventType autocorrectAccept() { return {CoreMLTapsEventType::autocorrectAccept, {}}; }
    [[nodiscard]] static EventType swipeAccept() { return {CoreMLTapsEventType::swipeAccept, {}}; }
  };
  EventType type;
  std::string text;
  std::string before;
  std::string after;
  std::string pname;
  nlohmann::json taps = nlohmann::json::array();
  std::string keyboardLayout;
};

struct CoreMLTapsEventMessage {
  std::int64_t id = 0;
  std::string action = "ml_taps_event";
  CoreMLTapsEventType type = CoreMLTapsEventType::autocorrectAccept;
  std::string pname;
  std::string text;
  std::string before;
  std::string after;
  std::optional<std::string> expected;
  nlohmann::json taps = nlohmann::json::array();
  std::string keyboardLayout;

  // Text, before, after and expected pass through the data sanitizer.
  [[nodiscard]] static CoreMLTapsEventMessage make(std::int64_t id, const CoreMLTapsEvent& event,
                                                   CapiDataSanitizer& sanitizer);
};
void to_json(nlohmann::json& json, const CoreMLTapsEventMessage& message);

// Generative-assistant messages that wait in the queue.
enum class TiravelEntryPoint { ideation, quickReply, quickRewrite, rewrite, pushRewrite, appActionDeeplink };
[[nodiscard]] std::string_view rawValue(TiravelEntryPoint entryPoint);

// {"start":..,"end":..}, 32-bit on the wire.
struct TiravelTextRange {
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const TiravelTextRange&, const TiravelTextRange&) = default;
};
void to_json(nlohmann::json& json, const TiravelTextRange& range);

struct TiravelMetadata {
  bool isQv2Assistant = false;
  friend bool operator==(const TiravelMetadata&, const TiravelMetadata&) = default;
};
void to_json(nlohmann::json& json, const TiravelMetadata& metadata);

struct TiravelMessageStartSession {
  std::int64_t id = 0;
  std::int64_t rev = 0;
  TiravelEntryPoint entryPoint = TiravelEntryPoint::ideation;
  TiravelTextRange selectedRange;
  std::optional<TiravelOuterContext> outerContext;
  std::optional<std::string> stateBlob;
  std::optional<TiravelMetadata> metadata;

  // The outer context passed through the data sanitizer.
  [[nodiscard]] static TiravelMessageStartSession make(std::int64_t id, std::int64_t revision,
                                                       TiravelEntryPoint entryPoint, TiravelTextRange selectionRange,
                                                       std::optional<TiravelOuterContext> outerContext,
                                                       std::optional<std::string> stateBlob,
                                                       std::optional<TiravelMetadata> metadata,
                                                       CapiDataSanitizer& sanitizer);
};
// "action" "tiravel:startSession", then the record's keys.
void to_json(nlohmann::json& json, const TiravelMessageStartSession& message);

// The argument of the facade's generative-assistant action.
struct TiravelActionInvocation {
  std::string contextID;
  std::string actionID;
  std::vector<TiravelActionArg> actionArgs;
  std::optional<std::string> previousText;
  std::string stateBlob;
  TiravelTextRange selectionRange;
};

struct TiravelMessageAction {
  std::int64_t id = 0;
  std::int64_t rev = 0;
  std::string contextID;
  std::string actionID;
  std::string stateBlob;
  std::vector<TiravelActionArg> args;
  std::optional<std::string> previousText;
  std::optional<TiravelTextRange> selectedRange;
  std::optional<TiravelMetadata> metadata;

  // Arguments and previous text pass through the data sanitizer; "selectedRange" is always
  // written and "metadata" never.
  [[nodiscard]] static TiravelMessageAction make(std::int64_t id, std::int64_t revision,
                                                 const TiravelActionInvocation& invocation,
                                                 CapiDataSanitizer& sanitizer);
};
// "action" "tiravel:action", then the record's keys.
void to_json(nlohmann::json& json, const TiravelMessageAction& message);

// A prepared JSON object sent as it is, with "id" set at the top level and, when a key path
// is given, the revision number set at that path ("a.b": key "b" of the object under "a").
class QueuedRawMessage {
 public:
  // None when `object` is not a JSON object that serialises (no non-finite number, UTF-8 text
  // only), or when a key before the last one of `keyPath` does not name an object inside it.
  [[nodiscard]] static std::optional<QueuedRawMessage> make(nlohmann::json object,
                                                            std::optional<std::string> keyPath, std::int64_t id);

  [[nodiscard]] std::int64_t id() const { return id_; }

  // A copy of the object with the revision written at the key path, then "id" at the top
  // level; both replace what was there.
  [[nodiscard]] nlohmann::json build(std::int64_t revision) const;

 private:
  QueuedRawMessage(nlohmann::json object, std::vector<std::string> keys, std::int64_t id)
      : object_(std::move(object)), keys_(std::move(keys)), id_(id) {}

  nlohmann::json object_;
  std::vector<std::string> keys_;
  std::int64_t id_;
};

}  // namespace lx::coreapi

#pragma once

// The outgoing checking messages that the engine encodes and writes at once (besides the
// feedback record of Feedback.h): each a record with a to_json, keys as the service reads them.
// Turn one into frame text with encodeMessage (MessageEncoding.h).
//
// - Every message writes "id" and "action"; optional fields are left out when empty.
// - The generative-assistant messages write their ids as 32-bit integers: a value out of that
//   range makes encoding fail rather than truncate.
// - Builders named make() pass user text through the data sanitizer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/CapiDataSanitizer.h"
#include "LXCoreApi/Messages/SessionAndDocContext.h"

namespace lx::coreapi {

// {"id":3,"action":"get_snippets_list"}
struct GetSnippetsListMessage {
  std::int64_t id = 0;
  std::string action = "get_snippets_list";
};
void to_json(nlohmann::json& json, const GetSnippetsListMessage& message);

struct DebugReportMessage {
  enum class ErrorType { sduiDecodeError, sduiMissingComponentError };

  std::int64_t id = 0;
  std::int64_t alertID = 0;
  std::string errorMessage;
  std::string action = "debug_report";
  ErrorType type = ErrorType::sduiDecodeError;

  // Without an alert id: "alertId" 0 and " AlertId is unknown for this error" appended.
  [[nodiscard]] static DebugReportMessage make(std::int64_t id, std::string errorMessage,
                                               std::optional<std::int64_t> alertID, ErrorType type);
};
// "sdui_decode_error" or "sdui_missing_component_error".
[[nodiscard]] std::string_view rawValue(DebugReportMessage::ErrorType type);
void to_json(nlohmann::json& json, const DebugReportMessage& message);

struct UpdateContextInfo {
  std::int64_t id = 0;
  std::string action = "update_context_info";
  SessionAndDocContext docContext;

  // The context passed through sanitize(staticContext:).
  [[nodiscard]] static UpdateContextInfo make(std::int64_t id, SessionAndDocContext context,
                                              CapiDataSanitizer& sanitizer);
};
void to_json(nlohmann::json& json, const UpdateContextInfo& message);

struct StorageEntry {
  std::string key;
  std::string data;
  friend bool operator==(const StorageEntry&, const StorageEntry&) = default;
};
void to_json(nlohmann::json& json, const StorageEntry& entry);

// The storage answer: its id is the caller's, not the engine's.
struct StorageMessageEntries {
  std::int32_t id = 0;
  std::vector<StorageEntry> data;
  friend bool operator==(const StorageMessageEntries&, const StorageMessageEntries&) = default;
};
// {"action":"storage:entries","id":..,"data":[{"key":..,"data":..}]}
void to_json(nlohmann::json& json, const StorageMessageEntries& message);

struct CapiUserAction {
  std::string rawValue;
  friend bool operator==(const CapiUserAction&, const CapiUserAction&) = default;
};

struct UserActionMessage {
  std::int64_t id = 0;
  std::string action = "user_action";
  std::int64_t clientTimestamp = 0;
  std::string sessionIdentifier;
  std::string componentIdentifier;
  CapiUserAction userAction;
};
// "id", "action", "sessionId", "componentId", "userAction", "clientTimestamp".
void to_json(nlohmann::json& json, const UserActionMessage& message);

// Surveys.
struct UserSurvey {
  enum class Placement { gmail, gdocs, zgo, writingExpertAcceptCard, writingExpertDismissCard };
};
enum class UserSurveyType { score, scoreWithOpenAnswer, setOfOptions };
[[nodiscard]] std::string_view rawValue(UserSurvey::Placement placement);
[[nodiscard]] std::string_view rawValue(UserSurveyType type);

struct ScoreSurvey {
  struct Submitted { std::int64_t score = 0; };
  struct Declined {};
  using Response = std::variant<Submitted, Declined>;
};
struct OpenAnswerScoreSurvey {
  struct Submitted {
    std::int64_t score = 0;
    std::optional<std::string> openAnswer;
  };
  struct Declined {};
  using Response = std::variant<Submitted, Declined>;
};
struct SetOfOptionsSurvey {
  struct Submitted { std::string selectedOption; };
  struct Declined { std::string declineLocation; };
  using Response = std::variant<Submitted, Declined>;
};
using UserSurveyResponse = std::variant<ScoreSurvey::Response, OpenAnswerScoreSurvey::Response, SetOfOptionsSurvey::Response>;

struct SubmitSurveyResultMessage {
  std::int64_t id = 0;
  std::string action = "submit_survey_result";
  UserSurveyType surveyType = UserSurveyType::score;
  UserSurvey::Placement placement = UserSurvey::Placement::gmail;
  std::optional<std::string> score;
  std::optional<std::string> openAnswer;
  std::optional<std::string> selectedOption;
  std::optional<std::int64_t> alertID;

  // The fields for `response`; a declined survey sends "score" "declined". The open answer
  // passes through the data sanitizer.
  [[nodiscard]] static SubmitSurveyResultMessage make(std::int64_t id, const UserSurveyResponse& response,
                                                      UserSurvey::Placement placement,
                                                      std::optional<std::int64_t> alertID,
                                                      CapiDataSanitizer& sanitizer);
};
void to_json(nlohmann::json& json, const SubmitSurveyResultMessage& message);

// Which whole-document checks to switch; an absent flag is not mentioned.
struct CapiChecks {
  std::optional<bool> aiDetector;
  std::optional<bool> aiStudio;
  std::optional<bool> plagiarism;
  std::optional<bool> writingExpertCheck;
  std::optional<bool> streamlineMyWriting;
  friend bool operator==(const CapiChecks&, const CapiChecks&) = default;
};
void to_json(nlohmann::json& json, const CapiChecks& checks);

struct CapiChecksAIStudioParams {
  std::string playbookId;
};
struct CapiChecksParams {
  std::optional<CapiChecksAIStudioParams> aiStudio;
};
void to_json(nlohmann::json& json, const CapiChecksParams& params);

struct ToggleChecksMessage {
  std::int64_t id = 0;
  std::string action = "toggle_checks";
  CapiChecks checks;
  std::optional<CapiChecksParams> params;
};
void to_json(nlohmann::json& json, const ToggleChecksMessage& message);

// A whole-document check started asynchronously ("plagiarism").
struct AsyncCheck {
  std::string rawValue;
  friend bool operator==(const AsyncCheck&, const AsyncCheck&) = default;
};

// Paragraph-bar feedback, sent as "vbar_feedback:vBarFeedbackRequest".
struct VBarsFeedbackRequestMessage {
  struct Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
  };
  std::string actionType;
  std::string vBarId;
  std::string vBarType;
  Range range;
  std::optional<std::string> pname;
  std::optional<std::string> userPrompt;
  std::optional<std::string> result;
  std::optional<std::int64_t> loadingTimeMs;
  std::optional<std::string> rewrite;
  std::optional<std::string> failureReason;
  std::optional<nlohmann::json> metadata;

  static constexpr std::string_view action = "vbar_feedback:vBarFeedbackRequest";
};
void to_json(nlohmann::json& json, const VBarsFeedbackRequestMessage& message);

// Writes the payload's keys at the top level, then "id" and "action" (the payload's own).
template <class Payload>
struct AnyOutgoingMessageEnvelope {
  std::int64_t id = 0;
  Payload payload;
};
template <class Payload>
void to_json(nlohmann::json& json, const AnyOutgoingMessageEnvelope<Payload>& envelope) {
  json = envelope.payload;
  json["id"] = envelope.id;
  json["action"] = Payload::action;
}

// Generative-assistant messages sent at once.
struct TiravelStyle {
  std::string button;
  std::vector<std::string> tones;
  std::int64_t maxTones = 0;
  friend bool operator==(const TiravelStyle&, const TiravelStyle&) = default;
};
void to_json(nlohmann::json& json, const TiravelStyle& style);

struct TiravelVoice {
  std::string selectedStyle;
  std::vector<std::string> selectedTones;
  bool needSetup = false;
  std::optional<std::vector<TiravelStyle>> styles;
  std::optional<std::string> selectedRole;
  std::optional<std::vector<std::string>> roles;
  friend bool operator==(const TiravelVoice&, const TiravelVoice&) = default;
};
void to_json(nlohmann::json& json, const TiravelVoice& voice);

// {"action":"tiravel:setVoice","id":..,"voice":{..}}
struct TiravelMessageSetVoice {
  std::int64_t id = 0;
  TiravelVoice voice;
};
void to_json(nlohmann::json& json, const TiravelMessageSetVoice& message);

// {"action":"tiravel:interrupt","id":..,"promptId":..}
struct TiravelMessageInterrupt {
  std::int64_t id = 0;
  std::int64_t promptID = 0;
};
void to_json(nlohmann::json& json, const TiravelMessageInterrupt& message);

// {"action":"tiravel:endSession","id":..}
struct TiravelMessageEndSession {
  std::int64_t id = 0;
};
void to_json(nlohmann::json& json, const TiravelMessageEndSession& message);

// {"action":"tiravel:getState","id":..}
struct TiravelMessageGetState {
  std::int64_t id = 0;
};
void to_json(nlohmann::json& json, const TiravelMessageGetState& message);

// The outgoing messages of the plugin protocols that the engine encodes: one payload each.
// Encoding writes "action" ("storage:entries", "tiravel:setVoice", ...) and the payload's keys
// at the top level of one object.
using CapiServiceOutgoingMessage =
    std::variant<StorageMessageEntries, TiravelMessageSetVoice, TiravelMessageInterrupt, TiravelMessageEndSession,
                 TiravelMessageGetState>;
void to_json(nlohmann::json& json, const CapiServiceOutgoingMessage& message);

}  // namespace lx::coreapi

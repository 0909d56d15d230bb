#include "LXCoreApi/Messages/ImmediateMessages.h"

#include "LXCoreApi/Messages/MessageEncoding.h"

namespace lx::coreapi {

namespace {

template <class T>
void putIfPresent(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

void to_json(nlohmann::json& json, const GetSnippetsListMessage& message) {
  json = {{"id", message.id}, {"action", message.action}};
}

std::string_view rawValue(DebugReportMessage::ErrorType type) {
  return type == DebugReportMessage::ErrorType::sduiDecodeError ? "sdui_decode_error" : "sdui_missing_component_error";
}

DebugReportMessage DebugReportMessage::make(std::int64_t id, std::string errorMessage,
                                            std::optional<std::int64_t> alertID, ErrorType type) {
  if (!alertID) errorMessage += " AlertId is unknown for this error";
  return DebugReportMessage{id, alertID.value_or(0), std::move(errorMessage), "debug_report", type};
}

void to_json(nlohmann::json& json, const DebugReportMessage& message) {
  json = {{"id", message.id},
          {"alertId", message.alertID},
          {"errorMessage", message.errorMessage},
          {"action", message.action},
          {"type", rawValue(message.type)}};
}

UpdateContextInfo UpdateContextInfo::make(std::int64_t id, SessionAndDocContext context, CapiDataSanitizer& sanitizer) {
  return UpdateContextInfo{id, "update_context_info", sanitizer.sanitize(std::move(context))};
}

void to_json(nlohmann::json& json, const UpdateContextInfo& message) {
  json = {{"id", message.id}, {"action", message.action}, {"docContext", message.docContext.object}};
}

void to_json(nlohmann::json& json, const StorageEntry& entry) { json = {{"key", entry.key}, {"data", entry.data}}; }

void to_json(nlohmann::json& json, const StorageMessageEntries& message) {
  json = {{"action", "storage:entries"}, {"id", message.id}, {"data", message.data}};
}

void to_json(nlohmann::json& json, const UserActionMessage& message) {
  json = {{"id", message.id},
          {"action", message.action},
          {"sessionId", message.sessionIdentifier},
          {"componentId", message.componentIdentifier},
          {"userAction", message.userAction.rawValue},
          {"clientTimestamp", message.clientTimestamp}};
}

std::string_view rawValue(UserSurvey::Placement placement) {
  switch (placement) {
    case UserSurvey::Placement::gmail: return "gmail";
    case UserSurvey::Placement::gdocs: return "gdocs";
    case UserSurvey::Placement::zgo: return "zgo";
    case UserSurvey::Placement::writingExpertAcceptCard: return "writing_expert_accept_card";
    case UserSurvey::Placement::writingExpertDismissCard: return "writing_expert_dismiss_card";
  }
  return "gmail";
}

std::string_view rawValue(UserSurveyType type) {
  switch (type) {
    case UserSurveyType::score: return "score";
    case UserSurveyType::scoreWithOpenAnswer: return "open_answer_score";
    case UserSurveyType::setOfOptions: return "set_of_options";
  }
  return "score";
}

SubmitSurveyResultMessage SubmitSurveyResultMessage::make(std::int64_t id, const UserSurveyResponse& response,
                                                          UserSurvey::Placement placement,
                                                          std::optional<std::int64_t> alertID,
                                                          CapiDataSanitizer& sanitizer) {
  SubmitSurveyResultMessage message;
  message.id = id;
  message.placement = placement;
  message.alertID = alertID;
  std::visit(
      Overloaded{
          [&](const ScoreSurvey::Response& answer) {
            message.surveyType = UserSurveyType::score;
            std::visit(Overloaded{[&](const ScoreSurvey::Submitted& submitted) {
                                    message.score = std::to_string(submitted.score);
                                  },
                                  [&](const ScoreSurvey::Declined&) { message.score = "declined"; }},
                       answer);
          },
          [&](const OpenAnswerScoreSurvey::Response& answer) {
            message.surveyType = UserSurveyType::scoreWithOpenAnswer;
            std::visit(Overloaded{[&](const OpenAnswerScoreSurvey::Submitted& submitted) {
                                    message.score = std::to_string(submitted.score);
                                    if (submitted.openAnswer) {
                                      message.openAnswer = sanitizer.sanitizeText(*submitted.openAnswer);
                                    }
                                  },
                                  [&](const OpenAnswerScoreSurvey::Declined&) { message.score = "declined"; }},
                       answer);
          },
          [&](const SetOfOptionsSurvey::Response& answer) {
            message.surveyType = UserSurveyType::setOfOptions;
            std::visit(Overloaded{[&](const SetOfOptionsSurvey::Submitted& submitted) {
                                    message.selectedOption = submitted.selectedOption;
                                  },
                                  [&](const SetOfOptionsSurvey::Declined& declined) {
                                    message.score = "declined";
                                    message.selectedOption = declined.declineLocation;
                                  }},
                       answer);
          },
      },
      response);
  return message;
}

void to_json(nlohmann::json& json, const SubmitSurveyResultMessage& message) {
  json = {{"id", message.id},
          {"action", message.action},
          {"type", rawValue(message.surveyType)},
          {"placement", rawValue(message.placement)}};
  putIfPresent(json, "score", message.score);
  putIfPresent(json, "open_answer", message.openAnswer);
  putIfPresent(json, "selected_option", message.selectedOption);
  putIfPresent(json, "alert_id", message.alertID);
}

void to_json(nlohmann::json& json, const CapiChecks& checks) {
  json = nlohmann::json::object();
  putIfPresent(json, "ai_detector", checks.aiDetector);
  putIfPresent(json, "ai_studio", checks.aiStudio);
  putIfPresent(json, "plagiarism", checks.plagiarism);
  putIfPresent(json, "writing_expert_check", checks.writingExpertCheck);
  putIfPresent(json, "streamline_my_writing", checks.streamlineMyWriting);
}

void to_json(nlohmann::json& json, const CapiChecksParams& params) {
  json = nlohmann::json::object();
  if (params.aiStudio) json["ai_studio"] = {{"playbook_id", params.aiStudio->playbookId}};
}

void to_json(nlohmann::json& json, const ToggleChecksMessage& message) {
  json = {{"id", message.id}, {"action", message.action}, {"checks", message.checks}};
  putIfPresent(json, "params", message.params);
}

void to_json(nlohmann::json& json, const VBarsFeedbackRequestMessage& message) {
  json = {{"actionType", message.actionType},
          {"vBarId", message.vBarId},
          {"vBarType", message.vBarType},
          {"range", {{"start", message.range.start}, {"end", message.range.end}}}};
  putIfPresent(json, "pname", message.pname);
  putIfPresent(json, "userPrompt", message.userPrompt);
  putIfPresent(json, "result", message.result);
  putIfPresent(json, "loadingTimeMs", message.loadingTimeMs);
  putIfPresent(json, "rewrite", message.rewrite);
  putIfPresent(json, "failureReason", message.failureReason);
  putIfPresent(json, "metadata", message.metadata);
}

void to_json(nlohmann::json& json, const TiravelStyle& style) {
  json = {{"button", style.button}, {"tones", style.tones}, {"maxTones", style.maxTones}};
}

void to_json(nlohmann::json& json, const TiravelVoice& voice) {
  json = {{"selectedStyle", voice.selectedStyle}, {"selectedTones", voice.selectedTones}, {"needSetup", voice.needSetup}};
  putIfPresent(json, "styles", voice.styles);
  putIfPresent(json, "selectedRole", voice.selectedRole);
  putIfPresent(json, "roles", voice.roles);
}

void to_json(nlohmann::json& json, const TiravelMessageSetVoice& message) {
  json = {{"action", "tiravel:setVoice"}, {"id", checkedInt32(message.id, "id")}, {"voice", message.voice}};
}

void to_json(nlohmann::json& json, const TiravelMessageInterrupt& message) {
  json = {{"action", "tiravel:interrupt"},
          {"id", checkedInt32(message.id, "id")},
          {"promptId", checkedInt32(message.promptID, "promptId")}};
}

void to_json(nlohmann::json& json, const TiravelMessageEndSession& message) {
  json = {{"action", "tiravel:endSession"}, {"id", checkedInt32(message.id, "id")}};
}

void to_json(nlohmann::json& json, const TiravelMessageGetState& message) {
  json = {{"action", "tiravel:getState"}, {"id", checkedInt32(message.id, "id")}};
}

void to_json(nlohmann::json& json, const CapiServiceOutgoingMessage& message) {
  std::visit([&](const auto& payload) { to_json(json, payload); }, message);
}

}  // namespace lx::coreapi

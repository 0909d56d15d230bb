#include "LXCoreApi/Messages/QueuedMessages.h"

#include "LXCoreApi/Messages/MessageEncoding.h"

namespace lx::coreapi {

namespace {

template <class T>
void putIfPresent(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

constexpr std::string_view completionsPname = "Completions/Ferrin/Sentence/Start";

}  // namespace

void to_json(nlohmann::json& json, const SetContextRequestMessage& message) {
  json = {{"id", message.id}, {"action", message.action}, {"rev", message.revision}};
  putIfPresent(json, "documentContext", message.documentContext);
}

std::string_view rawValue(InlinePredictionsFeedback::Action action) {
  return action == InlinePredictionsFeedback::Action::shown ? "COMPLETION_SHOWN" : "COMPLETION_ACCEPTED";
}

InlinePredictionsFeedbackMessage InlinePredictionsFeedbackMessage::make(std::int64_t id,
                                                                        const InlinePredictionsFeedback& feedback,
                                                                        CapiDataSanitizer& sanitizer) {
  InlinePredictionsFeedbackMessage message;
  message.id = id;
  message.type = std::string(rawValue(feedback.type));
  message.alertId = feedback.alertId;
  message.context = sanitizer.sanitizeText(feedback.context);
  message.text = message.context;
  message.begin = feedback.begin;
  message.end = feedback.end;
  message.pname = std::string(completionsPname);
  message.after = sanitizer.sanitizeText(feedback.after);
  message.before = sanitizer.sanitizeText(feedback.before);
  return message;
}

void to_json(nlohmann::json& json, const InlinePredictionsFeedbackMessage& message) {
  json = {{"id", message.id},       {"action", message.action}, {"type", message.type},
          {"alertId", message.alertId}, {"context", message.context}, {"text", message.text},
          {"begin", message.begin}, {"end", message.end},       {"pname", message.pname},
          {"after", message.after}, {"before", message.before}};
}

std::string_view rawValue(CoreMLTapsEventType type) {
  switch (type) {
    case CoreMLTapsEventType::autocorrectIgnore: return "AUTOCORRECT_IGNORE";
    case CoreMLTapsEventType::autocorrectAccept: return "AUTOCORRECT_ACCEPT";
    case CoreMLTapsEventType::swipeRevert: return "SWIPE_REVERT";
    case CoreMLTapsEventType::swipeAccept: return "SWIPE_ACCEPT";
    case CoreMLTapsEventType::swipeAcceptAlternative: return "SWIPE_ACCEPT_ALTERNATIVE";
  }
  return "AUTOCORRECT_ACCEPT";
}

CoreMLTapsEventMessage CoreMLTapsEventMessage::make(std::int64_t id, const CoreMLTapsEvent& event,
                                                    CapiDataSanitizer& sanitizer) {
  CoreMLTapsEventMessage message;
  message.id = id;
  message.type = event.type.kind;
  message.pname = event.pname;
  message.text = sanitizer.sanitizeText(event.text);
  message.before = sanitizer.sanitizeText(event.before);
  message.after = sanitizer.sanitizeText(event.after);
  const bool carriesExpected = event.type.kind == CoreMLTapsEventType::autocorrectIgnore ||
                               event.type.kind == CoreMLTapsEventType::swipeRevert ||
                               event.type.kind == CoreMLTapsEventType::swipeAcceptAlternative;
  if (carriesExpected) message.expected = sanitizer.sanitizeText(event.type.expected.value_or(""));
  message.taps = event.taps;
  message.keyboardLayout = event.keyboardLayout;
  return message;
}

void to_json(nlohmann::json& json, const CoreMLTapsEventMessage& message) {
  json = {{"id", message.id},         {"action", message.action}, {"type", rawValue(message.type)},
          {"pname", message.pname},   {"text", message.text},     {"before", message.before},
          {"after", message.after},   {"taps", message.taps},     {"keyboardLayout", message.keyboardLayout}};
  putIfPresent(json, "expected", message.expected);
}

std::string_view rawValue(TiravelEntryPoint entryPoint) {
  switch (entryPoint) {
    case TiravelEntryPoint::ideation: return "ideation";
    case TiravelEntryPoint::quickReply: return "quickReply";
    case TiravelEntryPoint::quickRewrite: return "quickRewrite";
    case TiravelEntryPoint::rewrite: return "rewrite";
    case TiravelEntryPoint::pushRewrite: return "pushRewrite";
    case TiravelEntryPoint::appActionDeeplink: return "appActionDeeplink";
  }
  return "ideation";
}

void to_json(nlohmann::json& json, const TiravelTextRange& range) {
  json = {{"start", checkedInt32(range.start, "start")}, {"end", checkedInt32(range.end, "end")}};
}

void to_json(nlohmann::json& json, const TiravelMetadata& metadata) {
  json = {{"isQv2Assistant", metadata.isQv2Assistant}};
}

TiravelMessageStartSession TiravelMessageStartSession::make(std::int64_t id, std::int64_t revision,
                                                            TiravelEntryPoint entryPoint,
                                                            TiravelTextRange selectionRange,
                                                            std::optional<TiravelOuterContext> outerContext,
                                                            std::optional<std::string> stateBlob,
                                                            std::optional<TiravelMetadata> metadata,
                                                            CapiDataSanitizer& sanitizer) {
  if (outerContext) outerContext = sanitizer.sanitize(std::move(*outerContext));
  return TiravelMessageStartSession{id,           revision,          entryPoint, selectionRange,
                                    std::move(outerContext), std::move(stateBlob), metadata};
}

void to_json(nlohmann::json& json, const TiravelMessageStartSession& message) {
  json = {{"action", "tiravel:startSession"},
          {"id", checkedInt32(message.id, "id")},
          {"rev", checkedInt32(message.rev, "rev")},
          {"entryPoint", rawValue(message.entryPoint)},
          {"selectedRange", message.selectedRange}};
  putIfPresent(json, "outerContext", message.outerContext);
  putIfPresent(json, "stateBlob", message.stateBlob);
  putIfPresent(json, "metadata", message.metadata);
}

TiravelMessageAction TiravelMessageAction::make(std::int64_t id, std::int64_t revision,
                                                const TiravelActionInvocation& invocation,
                                                CapiDataSanitizer& sanitizer) {
  TiravelMessageAction message;
  message.id = id;
  message.rev = revision;
  message.contextID = invocation.contextID;
  message.actionID = invocation.actionID;
  message.stateBlob = invocation.stateBlob;
  message.args = sanitizer.sanitize(invocation.actionArgs);
  if (invocation.previousText) message.previousText = sanitizer.sanitizeText(*invocation.previousText);
  message.selectedRange = invocation.selectionRange;
  return message;
}

void to_json(nlohmann::json& json, const TiravelMessageAction& message) {
  json = {{"action", "tiravel:action"},
          {"id", checkedInt32(message.id, "id")},
          {"rev", checkedInt32(message.rev, "rev")},
          {"contextId", message.contextID},
          {"actionId", message.actionID},
          {"stateBlob", message.stateBlob},
          {"args", message.args}};
  putIfPresent(json, "previousText", message.previousText);
  putIfPresent(json, "selectedRange", message.selectedRange);
  putIfPresent(json, "metadata", message.metadata);
}

namespace {

std::vector<std::string> splitKeyPath(const std::string& keyPath) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = keyPath.find('.', start);
    keys.push_back(keyPath.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return keys;
}

// The object that holds the last key of `keys`, or null when a key before it names no object.
nlohmann::json* containerOfLastKey(nlohmann::json& object, const std::vector<std::string>& keys) {
  nlohmann::json* current = &object;
  for (std::size_t index = 0; index + 1 < keys.size(); ++index) {
    const auto found = current->find(keys[index]);
    if (found == current->end() || !found->is_object()) return nullptr;
    current = &*found;
  }
  return current;
}

}  // namespace

std::optional<QueuedRawMessage> QueuedRawMessage::make(nlohmann::json object, std::optional<std::string> keyPath,
                                                       std::int64_t id) {
  if (!object.is_object()) return std::nullopt;
  if (!encodeJSONText(object)) return std::nullopt;
  std::vector<std::string> keys;
  if (keyPath) {
    keys = splitKeyPath(*keyPath);
    if (containerOfLastKey(object, keys) == nullptr) return std::nullopt;
  }
  return QueuedRawMessage(std::move(object), std::move(keys), id);
}

nlohmann::json QueuedRawMessage::build(std::int64_t revision) const {
  nlohmann::json message = object_;
  if (!keys_.empty()) (*containerOfLastKey(message, keys_))[keys_.back()] = revision;
  message["id"] = id_;
  return message;
}

}  // namespace lx::coreapi

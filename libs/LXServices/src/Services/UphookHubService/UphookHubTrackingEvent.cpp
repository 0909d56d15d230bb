#include <nlohmann/json.hpp>

#include "../StrictJSONObject.h"
#include "UphookHubCoding.h"

namespace lx::services::detail {

namespace {

std::string orNil(const std::optional<std::string>& value) { return value ? *value : "nil"; }

}  // namespace

std::string UphookHubTrackingEvent::description() const {
  std::string text = "kind: " + orNil(kind) + ", uphook: ";
  if (uphook) {
    text += "(name: " + uphook->upgradeHookName + ", slot: " + uphook->upgradeHookSlot +
            ", variant: " + orNil(uphook->upgradeHookVariant) + ", subvariant: " + orNil(uphook->upgradeHookSubVariant) + ")";
  } else {
    text += "nil";
  }
  text += ", context: ";
  if (context) {
    text += "(contentType: " + orNil(context->contentType) + ", language: " + orNil(context->language) + ")";
  } else {
    text += "nil";
  }
  return text;
}

void to_json(nlohmann::json& json, const UphookHubTrackingEvent::Uphook& uphook) {
  json = nlohmann::json::object();
  json["upgradeHookName"] = uphook.upgradeHookName;
  json["upgradeHookSlot"] = uphook.upgradeHookSlot;
  if (uphook.upgradeHookVariant) json["upgradeHookVariant"] = *uphook.upgradeHookVariant;
  if (uphook.upgradeHookSubVariant) json["upgradeHookSubVariant"] = *uphook.upgradeHookSubVariant;
}

void from_json(const nlohmann::json& json, UphookHubTrackingEvent::Uphook& uphook) {
  const StrictJSONObject object(json);
  uphook.upgradeHookName = object.requiredString("upgradeHookName");
  uphook.upgradeHookSlot = object.requiredString("upgradeHookSlot");
  uphook.upgradeHookVariant = object.optionalString("upgradeHookVariant");
  uphook.upgradeHookSubVariant = object.optionalString("upgradeHookSubVariant");
}

void to_json(nlohmann::json& json, const UphookHubTrackingEvent::Context& context) {
  json = nlohmann::json::object();
  if (context.alertId) json["alertId"] = *context.alertId;
  if (context.sessionUuid) json["sessionUuid"] = *context.sessionUuid;
  if (context.contentType) json["contentType"] = *context.contentType;
  if (context.language) json["language"] = *context.language;
}

void from_json(const nlohmann::json& json, UphookHubTrackingEvent::Context& context) {
  const StrictJSONObject object(json);
  context.alertId = object.optionalInt64("alertId");
  context.sessionUuid = object.optionalString("sessionUuid");
  context.contentType = object.optionalString("contentType");
  context.language = object.optionalString("language");
}

void to_json(nlohmann::json& json, const UphookHubTrackingEvent& event) {
  json = nlohmann::json::object();
  if (event.uphook) json["uphook"] = *event.uphook;
  if (event.kind) json["kind"] = *event.kind;
  if (event.context) json["context"] = *event.context;
}

void from_json(const nlohmann::json& json, UphookHubTrackingEvent& event) {
  const StrictJSONObject object(json);
  event.uphook.reset();
  event.context.reset();
  if (const auto* uphook = object.optional("uphook")) event.uphook = uphook->get<UphookHubTrackingEvent::Uphook>();
  event.kind = object.optionalString("kind");
  if (const auto* context = object.optional("context")) event.context = context->get<UphookHubTrackingEvent::Context>();
}

}  // namespace lx::services::detail

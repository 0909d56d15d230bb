#include "LXServices/Services/UphookHubService/UpgradeHook.h"

#include <nlohmann/json.hpp>

#include "../StrictJSONObject.h"
#include "UphookHubCoding.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::services {

using foundation::CodingContext;
using foundation::DecodingError;

namespace {

UpgradeHookContent decodeContent(const nlohmann::json& json, std::vector<std::string> codingPath) {
  const detail::StrictJSONObject object(json, std::move(codingPath));
  UpgradeHookContent content;
  content.ctaCopy = object.requiredString("ctaCopy");
  if (auto text = object.optionalString("ctaUrl")) {
    content.ctaUrl = platform::foundation::URL::fromString(*text);
    if (!content.ctaUrl) {
      throw foundation::Error(DecodingError::dataCorrupted(CodingContext{object.pathTo("ctaUrl"), "Invalid URL string."}));
    }
  }
  content.title = object.optionalString("title");
  content.dismissCopy = object.optionalString("dismissCopy");
  return content;
}

}  // namespace

std::string_view rawValue(UpgradeHookSlot slot) {
  switch (slot) {
    case UpgradeHookSlot::settingsWindow: return "settingsWindow";
    case UpgradeHookSlot::titleBar: return "titleBar";
    case UpgradeHookSlot::documents: return "documents";
    case UpgradeHookSlot::accountPanel: return "accountPanel";
    case UpgradeHookSlot::insights: return "insights";
  }
  return {};
}

std::optional<UpgradeHookSlot> upgradeHookSlot(std::string_view text) {
  for (const auto slot : allUpgradeHookSlots) {
    if (rawValue(slot) == text) return slot;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, const UpgradeHookContent& content) {
  json = nlohmann::json::object();
  json["ctaCopy"] = content.ctaCopy;
  if (content.ctaUrl) json["ctaUrl"] = content.ctaUrl->absoluteString();
  if (content.title) json["title"] = *content.title;
  if (content.dismissCopy) json["dismissCopy"] = *content.dismissCopy;
}

void from_json(const nlohmann::json& json, UpgradeHookContent& content) { content = decodeContent(json, {}); }

void to_json(nlohmann::json& json, const UpgradeHook& hook) {
  json = nlohmann::json::object();
  json["upgradeHookName"] = hook.upgradeHookName;
  json["upgradeHookSlot"] = hook.upgradeHookSlot;
  json["upgradeHookVariant"] = hook.upgradeHookVariant;
  json["upgradeHookSubVariant"] = hook.upgradeHookSubVariant;
  json["content"] = hook.content;
}

namespace detail {

UpgradeHook decodeUpgradeHook(const nlohmann::json& json, std::vector<std::string> codingPath) {
  const StrictJSONObject object(json, std::move(codingPath));
  UpgradeHook hook;
  hook.upgradeHookName = object.requiredString("upgradeHookName");
  hook.upgradeHookSlot = object.requiredString("upgradeHookSlot");
  hook.upgradeHookVariant = object.requiredString("upgradeHookVariant");
  hook.upgradeHookSubVariant = object.requiredString("upgradeHookSubVariant");
  hook.content = decodeContent(object.required("content", "Dictionary<String, Any>"), object.pathTo("content"));
  return hook;
}

}  // namespace detail

void from_json(const nlohmann::json& json, UpgradeHook& hook) { hook = detail::decodeUpgradeHook(json, {}); }

}  // namespace lx::services

#pragma once

// Coding shared by the hub client's sources: hooks read at a coding path, and the body of a
// button event.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXServices/Services/UphookHubService/UpgradeHook.h"

namespace lx::services::detail {

// A hook read strictly from `json`, found at `codingPath`.
[[nodiscard]] UpgradeHook decodeUpgradeHook(const nlohmann::json& json, std::vector<std::string> codingPath);

// The body of an event request; absent members are left out of the JSON.
struct UphookHubTrackingEvent {
  struct Uphook {
    std::string upgradeHookName;
    std::string upgradeHookSlot;
    std::optional<std::string> upgradeHookVariant;
    std::optional<std::string> upgradeHookSubVariant;
    friend bool operator==(const Uphook&, const Uphook&) = default;
  };
  struct Context {
    std::optional<std::int64_t> alertId;
    std::optional<std::string> sessionUuid;
    std::optional<std::string> contentType;
    std::optional<std::string> language;
    friend bool operator==(const Context&, const Context&) = default;
  };

  std::optional<Uphook> uphook;
  std::optional<std::string> kind;
  std::optional<Context> context;

  // "kind: click, uphook: (name: N, slot: S, variant: V, subvariant: W), context: (contentType:
  // T, language: L)", absent values as "nil". Holds only these fields.
  [[nodiscard]] std::string description() const;
  friend bool operator==(const UphookHubTrackingEvent&, const UphookHubTrackingEvent&) = default;
};

void to_json(nlohmann::json& json, const UphookHubTrackingEvent::Uphook& uphook);
void from_json(const nlohmann::json& json, UphookHubTrackingEvent::Uphook& uphook);
void to_json(nlohmann::json& json, const UphookHubTrackingEvent::Context& context);
void from_json(const nlohmann::json& json, UphookHubTrackingEvent::Context& context);
void to_json(nlohmann::json& json, const UphookHubTrackingEvent& event);
void from_json(const nlohmann::json& json, UphookHubTrackingEvent& event);

}  // namespace lx::services::detail

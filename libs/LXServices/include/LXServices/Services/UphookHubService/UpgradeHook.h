#pragma once

// The records of an upgrade hook: the places a get-premium prompt can appear, the prompt the
// upgrade-hook hub configures for a place, and what a caller may add to a button event.
//
// Guarantees:
// - Slots are a closed set made from their exact, case-sensitive raw values.
// - UpgradeHook and UpgradeHookContent are read strictly (a missing required key or a value of
//   another kind fails with a DecodingError naming its coding path; unknown keys are ignored)
//   and written with their keys sorted, absent optional values left out, "/" unescaped.
//   Failures are thrown as foundation::Error.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"

namespace lx::services {

enum class UpgradeHookSlot { settingsWindow, titleBar, documents, accountPanel, insights };

inline constexpr std::array<UpgradeHookSlot, 5> allUpgradeHookSlots{
    UpgradeHookSlot::settingsWindow, UpgradeHookSlot::titleBar, UpgradeHookSlot::documents,
    UpgradeHookSlot::accountPanel, UpgradeHookSlot::insights};

// The slot's name: "settingsWindow", "titleBar", "documents", "accountPanel", "insights".
[[nodiscard]] std::string_view rawValue(UpgradeHookSlot slot);
// The slot named exactly `rawValue`; none for any other text ("TitleBar" included).
[[nodiscard]] std::optional<UpgradeHookSlot> upgradeHookSlot(std::string_view rawValue);

// The copy of a prompt.
struct UpgradeHookContent {
  std::string ctaCopy;                                // the button's label; required
  std::optional<platform::foundation::URL> ctaUrl;    // where the button leads, a JSON string
  std::optional<std::string> title;
  std::optional<std::string> dismissCopy;             // the label of the dismiss control

  friend bool operator==(const UpgradeHookContent&, const UpgradeHookContent&) = default;
};

// One configured prompt; every member is required.
struct UpgradeHook {
  std::string upgradeHookName;
  // The slot's raw value as the server writes it; not checked against UpgradeHookSlot.
  std::string upgradeHookSlot;
  std::string upgradeHookVariant;
  std::string upgradeHookSubVariant;
  UpgradeHookContent content;

  friend bool operator==(const UpgradeHook&, const UpgradeHook&) = default;
};

void to_json(nlohmann::json& json, const UpgradeHookContent& content);
void from_json(const nlohmann::json& json, UpgradeHookContent& content);
void to_json(nlohmann::json& json, const UpgradeHook& hook);
void from_json(const nlohmann::json& json, UpgradeHook& hook);

// What a caller may add to a button event; never encoded by itself.
struct UphookHubTrackingContext {
  std::optional<std::string> contentType;
  std::optional<std::string> language;

  friend bool operator==(const UphookHubTrackingContext&, const UphookHubTrackingContext&) = default;
};

// The hub's answer held no hook for the slot (and no "fallback").
class ConfigurationError final : public foundation::CaseError {
 public:
  enum Case { missingConfiguration };
  ConfigurationError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }

 private:
  static constexpr std::string_view kNames[] = {"missingConfiguration"};
  static constexpr Table kTable{"LXServices.ConfigurationError", "ConfigurationError", kNames};
};

}  // namespace lx::services

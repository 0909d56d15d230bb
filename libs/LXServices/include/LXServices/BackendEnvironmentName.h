#pragma once

// BackendEnvironmentName: the name of the backend a process talks to, as the executables
// store it under the user-defaults key "backendEnvironment".
//
// Guarantees:
// - Raw values: "qa", "qa-<name>", "prod", "preprod", "local", "local-preprod". Parsing
//   compares exactly (case and spaces count) and gives none for any other text.
// - "qa-" followed by a name parses only when every character of the whole text is one
//   scalar of the URL-host-allowed set; the name is everything after "qa-" and may be empty.
// - Every text that parses converts back unchanged: fromRawValue(t)->rawValue() == t.
//
//   BackendEnvironmentName::fromRawValue("qa-feature7")->dynamicEnvironment();  // "feature7"
//   BackendEnvironmentName::fromRawValue("Prod");                               // none

#include <optional>
#include <string>
#include <string_view>

namespace lx::services {

class BackendEnvironmentName {
 public:
  enum class Case { qa, prod, preprod, local, localPreprod };

  [[nodiscard]] static BackendEnvironmentName qa(std::optional<std::string> dynamicEnvironment = std::nullopt) {
    return BackendEnvironmentName(Case::qa, std::move(dynamicEnvironment));
  }
  [[nodiscard]] static BackendEnvironmentName prod() { return BackendEnvironmentName(Case::prod, std::nullopt); }
  [[nodiscard]] static BackendEnvironmentName preprod() { return BackendEnvironmentName(Case::preprod, std::nullopt); }
  [[nodiscard]] static BackendEnvironmentName local() { return BackendEnvironmentName(Case::local, std::nullopt); }
  [[nodiscard]] static BackendEnvironmentName localPreprod() {
    return BackendEnvironmentName(Case::localPreprod, std::nullopt);
  }

  // The name a stored text stands for (init(rawValue:)); none when it names no backend.
  [[nodiscard]] static std::optional<BackendEnvironmentName> fromRawValue(std::string_view rawValue);
  // The text to store.
  [[nodiscard]] std::string rawValue() const;

  [[nodiscard]] Case value() const { return case_; }
  // The dynamic QA environment's name; none for every case but qa with a name.
  [[nodiscard]] const std::optional<std::string>& dynamicEnvironment() const { return dynamicEnvironment_; }

  friend bool operator==(const BackendEnvironmentName&, const BackendEnvironmentName&) = default;

 private:
  BackendEnvironmentName(Case value, std::optional<std::string> dynamicEnvironment)
      : case_(value), dynamicEnvironment_(std::move(dynamicEnvironment)) {}

  Case case_;
  std::optional<std::string> dynamicEnvironment_;
};

}  // namespace lx::services

#include "LXServices/BackendEnvironmentName.h"

#include "LXFoundation/FoundationExtensions/URLCharacterSets.h"

namespace lx::services {

std::optional<BackendEnvironmentName> BackendEnvironmentName::fromRawValue(std::string_view rawValue) {
  if (rawValue == "prod") return prod();
  if (rawValue == "preprod") return preprod();
  if (rawValue == "qa") return qa();
  if (rawValue.starts_with("qa-") &&
      foundation::allCharactersContained(rawValue, foundation::urlHostAllowedCharacterSet())) {
    return qa(std::string(rawValue.substr(3)));
  }
  if (rawValue == "local") return local();
  if (rawValue == "local-preprod") return localPreprod();
  return std::nullopt;
}

std::string BackendEnvironmentName::rawValue() const {
  switch (case_) {
    case Case::qa: return dynamicEnvironment_ ? "qa-" + *dynamicEnvironment_ : "qa";
    case Case::prod: return "prod";
    case Case::preprod: return "preprod";
    case Case::local: return "local";
    case Case::localPreprod: return "local-preprod";
  }
  return "prod";
}

}  // namespace lx::services

#include "LXServices/Services/UphookHubService/UphookConfigurationCache.h"

#include <string>

#include <nlohmann/json.hpp>

namespace lx::services {

std::optional<UpgradeHook> UphookConfigurationCacheUserDefaultsImpl::fallback() {
  const auto stored = userDefaults_->string(fallbackKey);
  if (!stored) return std::nullopt;
  try {
    return nlohmann::json::parse(*stored).get<UpgradeHook>();
  } catch (...) {
    return std::nullopt;
  }
}

void UphookConfigurationCacheUserDefaultsImpl::setFallback(const UpgradeHook& hook) {
  std::string text;
  try {
    // nlohmann writes object keys sorted and leaves "/" unescaped; invalid UTF-8 throws.
    text = nlohmann::json(hook).dump();
  } catch (...) {
    return;
  }
  userDefaults_->set(platform::foundation::PropertyListValue(std::move(text)), fallbackKey);
}

}  // namespace lx::services

#pragma once

// UphookConfigurationCache: where the last fallback prompt the hub sent is kept, so that a
// prompt can be shown when the hub cannot be reached or answers something unreadable.
//
// UphookConfigurationCacheUserDefaultsImpl keeps it in the user defaults as one text under
// "uphookconfiguration.fallback": the hook's JSON, keys sorted, "/" unescaped. It relies on the
// user defaults being safe from any thread; it takes no lock of its own.

#include <memory>
#include <optional>

#include "LXFoundation/Foundation/UserDefaultsProtocol.h"
#include "LXServices/Services/UphookHubService/UpgradeHook.h"

namespace lx::services {

class UphookConfigurationCache {
 public:
  virtual ~UphookConfigurationCache() = default;
  // The stored fallback hook; none when nothing readable is stored.
  [[nodiscard]] virtual std::optional<UpgradeHook> fallback() = 0;
  // Stores `hook` as the fallback, replacing any earlier one.
  virtual void setFallback(const UpgradeHook& hook) = 0;
};

class UphookConfigurationCacheUserDefaultsImpl final : public UphookConfigurationCache {
 public:
  // The user-defaults key of the stored hook.
  static constexpr const char* fallbackKey = "uphookconfiguration.fallback";

  explicit UphookConfigurationCacheUserDefaultsImpl(std::shared_ptr<foundation::UserDefaultsProtocol> userDefaults)
      : userDefaults_(std::move(userDefaults)) {}

  // A stored text that is not a valid hook gives none and stays as it is. Nothing is logged.
  [[nodiscard]] std::optional<UpgradeHook> fallback() override;
  void setFallback(const UpgradeHook& hook) override;

  [[nodiscard]] const std::shared_ptr<foundation::UserDefaultsProtocol>& userDefaults() const { return userDefaults_; }

 private:
  std::shared_ptr<foundation::UserDefaultsProtocol> userDefaults_;
};

}  // namespace lx::services

#pragma once

// An application service and an auth data provider whose answers a test sets, and which
// count how often the container identifier was asked for.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LXOAuth2/Core/AuthData.h"
#include "LXServices/AppService.h"
#include "LXServices/HeadersProvider.h"

namespace lx::services::testing {

// Bundle settings with the given name, version and short version; the other values are
// fixed placeholders.
[[nodiscard]] std::shared_ptr<BundleDefaultSettings> makeBundleSettings(std::string name = "Writer",
                                                                        std::string version = "1234",
                                                                        std::string shortVersion = "1.2");

class FakeAppService final : public AppService {
 public:
  explicit FakeAppService(std::shared_ptr<const BundleSettings> settings = makeBundleSettings(),
                          std::string containerIdentifier = "container-1");

  [[nodiscard]] bool isDebug() const override { return false; }
  [[nodiscard]] std::shared_ptr<const BundleSettings> bundleSettings() const override;
  [[nodiscard]] platform::foundation::URL cachesURL() const override;
  [[nodiscard]] platform::foundation::URL applicationSupportURL() const override;
  [[nodiscard]] platform::foundation::URL pluginURL() const override;
  [[nodiscard]] std::string fetchContainerID() override { return containerID(); }
  [[nodiscard]] std::string containerID() override;

  // Changes what later calls answer.
  void setBundleSettings(std::shared_ptr<const BundleSettings> settings);
  void setContainerID(std::string identifier);
  [[nodiscard]] int containerIDReads() const { return containerIDReads_.load(); }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const BundleSettings> settings_;
  std::string containerID_;
  std::atomic<int> containerIDReads_{0};
};

class FakeAuthDataProvider final : public AuthDataProvider {
 public:
  [[nodiscard]] std::shared_ptr<const oauth2::UserAuthDataProtocol> authData() const override;
  [[nodiscard]] std::optional<std::string> trustedDeviceIdentifier() const override;
  [[nodiscard]] bool isAuthorized() const override { return authData() != nullptr; }

  void setAuthData(std::optional<oauth2::UserAuthData> data);
  void setTrustedDeviceIdentifier(std::optional<std::string> identifier);

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const oauth2::UserAuthData> authData_;
  std::optional<std::string> trustedDeviceIdentifier_;
};

}  // namespace lx::services::testing

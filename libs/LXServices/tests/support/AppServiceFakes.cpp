#include "support/AppServiceFakes.h"

namespace lx::services::testing {

using platform::foundation::URL;

std::shared_ptr<BundleDefaultSettings> makeBundleSettings(std::string name, std::string version,
                                                          std::string shortVersion) {
  return std::make_shared<BundleDefaultSettings>("com.example.writer", std::move(name), std::move(version),
                                                 std::move(shortVersion), "com.example.host", "com.example.keyboard",
                                                 "group.example", "keychain.example", std::nullopt, "writer-scheme",
                                                 AdjustSettings("adjust-token"),
                                                 std::vector<InfoPlistSupportedDocumentType>{});
}

FakeAppService::FakeAppService(std::shared_ptr<const BundleSettings> settings, std::string containerIdentifier)
    : settings_(std::move(settings)), containerID_(std::move(containerIdentifier)) {}

std::shared_ptr<const BundleSettings> FakeAppService::bundleSettings() const {
  std::lock_guard lock(lock_);
  return settings_;
}

URL FakeAppService::cachesURL() const { return URL::fileURLWithPath("/tmp/lx-fake-app/Caches"); }
URL FakeAppService::applicationSupportURL() const { return URL::fileURLWithPath("/tmp/lx-fake-app/Support"); }
URL FakeAppService::pluginURL() const { return URL::fileURLWithPath("/tmp/lx-fake-app/PlugIns"); }

std::string FakeAppService::containerID() {
  ++containerIDReads_;
  std::lock_guard lock(lock_);
  return containerID_;
}

void FakeAppService::setBundleSettings(std::shared_ptr<const BundleSettings> settings) {
  std::lock_guard lock(lock_);
  settings_ = std::move(settings);
}

void FakeAppService::setContainerID(std::string identifier) {
  std::lock_guard lock(lock_);
  containerID_ = std::move(identifier);
}

std::shared_ptr<const oauth2::UserAuthDataProtocol> FakeAuthDataProvider::authData() const {
  std::lock_guard lock(lock_);
  return authData_;
}

std::optional<std::string> FakeAuthDataProvider::trustedDeviceIdentifier() const {
  std::lock_guard lock(lock_);
  return trustedDeviceIdentifier_;
}

void FakeAuthDataProvider::setAuthData(std::optional<oauth2::UserAuthData> data) {
  std::lock_guard lock(lock_);
  authData_ = data ? std::make_shared<const oauth2::UserAuthData>(std::move(*data)) : nullptr;
}

void FakeAuthDataProvider::setTrustedDeviceIdentifier(std::optional<std::string> identifier) {
  std::lock_guard lock(lock_);
  trustedDeviceIdentifier_ = std::move(identifier);
}

}  // namespace lx::services::testing

#pragma once

// OAuth2SilentAuthorizationManagerImpl: the older token exchanged through the migration
// service, with the stored trusted-device identifier, turned into credentials and device data.
//
// Guarantees:
// - Logs "START lxauth credentials exchange." at INFO before the request, whatever follows;
//   the outcome is logged by the caller. Stores nothing.
// - The result is delivered on the main operation queue.

#include <memory>

#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2MigrationService.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManager.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationService.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Utils/AuthUtility.h"

namespace lx::oauth2 {

class OAuth2SilentAuthorizationManagerImpl final : public OAuth2SilentAuthorizationManager {
 public:
  OAuth2SilentAuthorizationManagerImpl(std::shared_ptr<AuthUtility> authUtility,
                                       std::shared_ptr<OAuth2MigrationService> oauth2migrationService,
                                       std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService,
                                       std::shared_ptr<TDICredentialsProvider> credentialsStorage);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> exchange(const UserAuthData& lxauth,
                                                                           bool isInitial) override;

  [[nodiscard]] const std::shared_ptr<AuthUtility>& authUtility() const { return authUtility_; }
  [[nodiscard]] const std::shared_ptr<OAuth2AuthenticationService>& oauth2authenticationService() const {
    return oauth2authenticationService_;
  }

 private:
  std::shared_ptr<AuthUtility> authUtility_;
  std::shared_ptr<OAuth2MigrationService> oauth2migrationService_;
  std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService_;
  std::shared_ptr<TDICredentialsProvider> credentialsStorage_;
  foundation::Logger logger_;
};

}  // namespace lx::oauth2

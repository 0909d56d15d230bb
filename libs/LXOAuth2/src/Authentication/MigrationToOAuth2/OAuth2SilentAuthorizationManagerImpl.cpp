#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManagerImpl.h"

#include <utility>

namespace lx::oauth2 {

using platform::foundation::OperationQueue;

OAuth2SilentAuthorizationManagerImpl::OAuth2SilentAuthorizationManagerImpl(
    std::shared_ptr<AuthUtility> authUtility, std::shared_ptr<OAuth2MigrationService> oauth2migrationService,
    std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService,
    std::shared_ptr<TDICredentialsProvider> credentialsStorage)
    : authUtility_(std::move(authUtility)),
      oauth2migrationService_(std::move(oauth2migrationService)),
      oauth2authenticationService_(std::move(oauth2authenticationService)),
      credentialsStorage_(std::move(credentialsStorage)),
      logger_(foundation::Logger::Name::oauth2()) {}

std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> OAuth2SilentAuthorizationManagerImpl::exchange(const UserAuthData& lxauth,
                                                                                                 bool isInitial) {
  logger_.info("START lxauth credentials exchange.");
  const std::optional<std::string> tdi = credentialsStorage_ ? credentialsStorage_->trustedDeviceID() : std::nullopt;
  return oauth2migrationService_->migrate(lxauth.authToken(), tdi, isInitial)
      ->map(OperationQueue::main(), [](const OAuth2CredentialsResponse& response) { return OAuth2AuthDTO(response); });
}

}  // namespace lx::oauth2

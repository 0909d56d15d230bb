#pragma once

// The OAuth2 networking stack of the application, built in one go: the loose (unauthorized)
// and the authorized network services, the request authorizer, the credentials service and
// the token, sign-in, migration, silent-authorization, one-time-token and session-transfer
// services, with the retriers that refresh and retry.
//
// Guarantees:
// - The initialiser cannot fail and sends nothing; every product is made once and kept for
//   the builder's life.
// - Token clients (refresh, revoke, migration, one-time tokens, code exchange) use the loose
//   service, whose requests carry the client headers and never an access token. The
//   authorized service signs every request with the current access token and retries once
//   after a refresh. Native and social sign-in go through a third service of their own.
// - The loose retrier's progression manager is shared with the policy inside the authorized
//   retrier; the authorized policy keeps a second manager for its refresh retries.
// - Releasing the builder releases the stack (the credentials service lets go of the silent
//   authorization manager, the one link that would keep it alive).
//
//   auto builder = std::make_shared<OAuth2NetworkingBuilderImpl>(clientEnvironment, urlEnvironment, std::nullopt,
//       URLSession::shared(), authStorage, executor, folder / "tokenRefreshFileLock", tracker, unifiedAuthTracker);
//   userInfoService = std::make_shared<UserInfoServiceImpl>(builder->oauth2NetworkService(), ...);

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/GenericNetworkService/TrackableNetworkService.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2MigrationService.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManager.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationService.h"
#include "LXOAuth2/Authentication/OAuth2SessionTransferService.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/Core/OAuth2HeadersProvider.h"
#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"
#include "LXUtils/BackgroundExecutor/BackgroundExecutor.h"
#include "Network/URLSession.h"

namespace lx::oauth2 {

// The application's storage of credentials and device data, in its three roles.
class OAuth2AuthCredentialsStorage : public OAuth2CredentialsServiceStorage, public TDICredentialsProvider {};

class OAuth2NetworkingBuilder {
 public:
  virtual ~OAuth2NetworkingBuilder() = default;
  // Requests carry the client headers only.
  [[nodiscard]] virtual std::shared_ptr<network::NetworkService> oauth2LooseNetworkService() const = 0;
  // Requests are signed with the current access token and retried after a refresh.
  [[nodiscard]] virtual std::shared_ptr<network::NetworkService> oauth2NetworkService() const = 0;
  // Also used by the application for its WebSocket connections.
  [[nodiscard]] virtual std::shared_ptr<network::RequestAuthorizer> oauth2RequestAuthorizer() const = 0;
  [[nodiscard]] virtual std::shared_ptr<OAuth2CredentialsService> oauth2CredentialsService() const = 0;
  [[nodiscard]] virtual std::shared_ptr<OAuth2SessionTransferService> oauth2SessionTransferService() const = 0;
  [[nodiscard]] virtual std::shared_ptr<OAuth2SilentAuthorizationManager> silentAuthorizationManager() const = 0;
  [[nodiscard]] virtual std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService() const = 0;
  [[nodiscard]] virtual std::shared_ptr<OAuth2TokenRefreshService> oauth2TokenRefreshService() const = 0;
};

struct OAuth2NetworkingBuilderOptions {
  // Lets access tokens go over plain "http" and "ws" to loopback hosts (local test servers).
  // Off in the application.
  bool allowsPlainTextLoopback = false;
  // Passed to the credentials service (tests give a notifications manager of their own).
  OAuth2CredentialsServiceOptions credentialsServiceOptions;
};

class OAuth2NetworkingBuilderImpl final : public OAuth2NetworkingBuilder {
 public:
  OAuth2NetworkingBuilderImpl(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                              std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                              std::optional<std::string> lexivoltaEnrollmentToken,
                              std::shared_ptr<platform::network::URLSession> urlSession,
                              std::shared_ptr<OAuth2AuthCredentialsStorage> authCredentialsStorage,
                              std::shared_ptr<utils::BackgroundExecutor> backgroundExecutor,
                              const std::filesystem::path& tokenRefreshLockFileURL,
                              std::shared_ptr<network::NetworkServiceTracker> networkServiceTracker,
                              std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker,
                              OAuth2NetworkingBuilderOptions options = {});
  ~OAuth2NetworkingBuilderImpl() override;
  OAuth2NetworkingBuilderImpl(const OAuth2NetworkingBuilderImpl&) = delete;
  OAuth2NetworkingBuilderImpl& operator=(const OAuth2NetworkingBuilderImpl&) = delete;

  [[nodiscard]] std::shared_ptr<network::NetworkService> oauth2LooseNetworkService() const override {
    return oauth2LooseNetworkService_;
  }
  [[nodiscard]] std::shared_ptr<network::NetworkService> oauth2NetworkService() const override {
    return oauth2NetworkService_;
  }
  [[nodiscard]] std::shared_ptr<network::RequestAuthorizer> oauth2RequestAuthorizer() const override {
    return oauth2RequestAuthorizer_;
  }
  [[nodiscard]] std::shared_ptr<OAuth2CredentialsService> oauth2CredentialsService() const override {
    return oauth2CredentialsService_;
  }
  [[nodiscard]] std::shared_ptr<OAuth2SessionTransferService> oauth2SessionTransferService() const override {
    return oauth2SessionTransferService_;
  }
  [[nodiscard]] std::shared_ptr<OAuth2SilentAuthorizationManager> silentAuthorizationManager() const override {
    return silentAuthorizationManager_;
  }
  [[nodiscard]] std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService() const override {
    return oauth2authenticationService_;
  }
  [[nodiscard]] std::shared_ptr<OAuth2TokenRefreshService> oauth2TokenRefreshService() const override {
    return oauth2TokenRefreshService_;
  }

  // The products the builder keeps to itself, readable for diagnostics and tests.
  [[nodiscard]] const std::shared_ptr<OAuth2HeadersProvider>& oauth2HeadersProvider() const { return oauth2HeadersProvider_; }
  [[nodiscard]] const std::shared_ptr<OAuth2URLRequestSigner>& oauth2requestSigner() const { return oauth2requestSigner_; }
  [[nodiscard]] const std::shared_ptr<OAuth2MigrationService>& oauth2migrationService() const {
    return oauth2migrationService_;
  }

 private:
  std::shared_ptr<network::NetworkService> oauth2LooseNetworkService_;
  std::shared_ptr<network::NetworkService> oauth2NetworkService_;
  std::shared_ptr<network::RequestAuthorizer> oauth2RequestAuthorizer_;
  std::shared_ptr<OAuth2CredentialsService> oauth2CredentialsService_;
  std::shared_ptr<OAuth2SessionTransferService> oauth2SessionTransferService_;
  std::shared_ptr<OAuth2SilentAuthorizationManager> silentAuthorizationManager_;
  std::shared_ptr<OAuth2TokenRefreshService> oauth2TokenRefreshService_;
  std::shared_ptr<OAuth2AuthenticationService> oauth2authenticationService_;
  std::shared_ptr<OAuth2HeadersProvider> oauth2HeadersProvider_;
  std::shared_ptr<OAuth2URLRequestSigner> oauth2requestSigner_;
  std::shared_ptr<OAuth2MigrationService> oauth2migrationService_;
};

}  // namespace lx::oauth2

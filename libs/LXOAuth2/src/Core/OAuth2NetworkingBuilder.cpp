#include "LXOAuth2/Core/OAuth2NetworkingBuilder.h"

#include <utility>

#include "Foundation/DispatchQueue.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManagerImpl.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceRetryPolicy.h"
#include "LXOAuth2/Authentication/OAuth2OneTimeTokenService.h"
#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/RequestRetrierImpl.h"
#include "LXOAuth2/Utils/AuthUtility.h"

namespace lx::oauth2 {

using foundation::Logger;
using network::NetworkServiceImpl;
using platform::foundation::DispatchQueue;

namespace {

std::shared_ptr<NetworkServiceImpl> makeNetworkService(const std::shared_ptr<platform::network::URLSession>& session,
                                                       std::shared_ptr<network::RequestAuthorizer> authorizer) {
  return std::make_shared<NetworkServiceImpl>(session, std::move(authorizer), DispatchQueue::main(),
                                              Logger(Logger::Name::network()));
}

std::shared_ptr<RequestRetrierImpl> installRetrier(const std::shared_ptr<NetworkServiceImpl>& service,
                                                   const std::shared_ptr<network::NetworkService>& wrapped,
                                                   std::shared_ptr<network::RetryPolicy> policy,
                                                   const std::shared_ptr<OAuth2CredentialsRefresher>& refresher,
                                                   const AuthorizedRequestCheck& check) {
  auto retrier = std::make_shared<RequestRetrierImpl>(std::move(policy));
  retrier->setNetworkService(wrapped);
  retrier->setCredentialsRefresher(refresher);
  if (check) retrier->setAuthorizedRequestCheck(check);
  service->setRequestRetrier(retrier);
  return retrier;
}

}  // namespace

OAuth2NetworkingBuilderImpl::OAuth2NetworkingBuilderImpl(
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
    std::optional<std::string> lexivoltaEnrollmentToken, std::shared_ptr<platform::network::URLSession> urlSession,
    std::shared_ptr<OAuth2AuthCredentialsStorage> authCredentialsStorage,
    std::shared_ptr<utils::BackgroundExecutor> backgroundExecutor, const std::filesystem::path& tokenRefreshLockFileURL,
    std::shared_ptr<network::NetworkServiceTracker> networkServiceTracker,
    std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker, OAuth2NetworkingBuilderOptions options) {
  // 1-3: headers, the loose authorizer and the loose service.
  oauth2HeadersProvider_ = std::make_shared<OAuth2HeadersProviderImpl>(clientEnvironment, std::move(lexivoltaEnrollmentToken));
  auto looseAuthorizer =
      std::make_shared<network::LooseRequestAuthorizer>(oauth2HeadersProvider_, false, Logger(Logger::Name::oauth2()));
  auto looseImpl = makeNetworkService(urlSession, looseAuthorizer);
  auto loose = looseImpl->trackable(networkServiceTracker);

  // 4-5: token refresh and the credentials service.
  oauth2TokenRefreshService_ =
      std::make_shared<OAuth2TokenRefreshServiceImpl>(clientEnvironment, urlEnvironment, loose, unifiedAuthTracker);
  auto credentialsService =
      std::make_shared<OAuth2CredentialsServiceImpl>(authCredentialsStorage, oauth2TokenRefreshService_, tokenRefreshLockFileURL,
                                                     std::move(backgroundExecutor), options.credentialsServiceOptions);
  oauth2CredentialsService_ = credentialsService;

  // 6-8: signer, authorizer and the authorized service.
  oauth2requestSigner_ = std::make_shared<OAuth2URLRequestSignerImpl>(
      oauth2HeadersProvider_, OAuth2URLRequestSignerOptions{options.allowsPlainTextLoopback});
  auto authorizer = std::make_shared<OAuth2RequestAuthorizer>(credentialsService, oauth2requestSigner_);
  oauth2RequestAuthorizer_ = authorizer;
  auto authorizedImpl = makeNetworkService(urlSession, authorizer);
  auto authorized = authorizedImpl->trackable(networkServiceTracker);

  // 9-12: migration, the sign-in service, authentication and silent authorization.
  oauth2migrationService_ = std::make_shared<OAuth2MigrationServiceImpl>(
      loose, clientEnvironment, urlEnvironment, clientEnvironment->currentBundleVersion(), unifiedAuthTracker);
  auto signinImpl = makeNetworkService(urlSession, authorizer);
  auto signin = signinImpl->trackable(networkServiceTracker);
  oauth2authenticationService_ = std::make_shared<OAuth2AuthenticationServiceImpl>(signin, loose, clientEnvironment,
                                                                                  urlEnvironment, unifiedAuthTracker);
  silentAuthorizationManager_ = std::make_shared<OAuth2SilentAuthorizationManagerImpl>(
      std::make_shared<AuthUtilityImpl>(), oauth2migrationService_, oauth2authenticationService_, authCredentialsStorage);
  oauth2CredentialsService_->setSilentAuthorizationManager(silentAuthorizationManager_);

  // 13-15: the retriers. Only requests this authorizer signed are signed again after a
  // refresh; requests with a caller's own credentials keep them.
  std::weak_ptr<OAuth2RequestAuthorizer> weakAuthorizer = authorizer;
  const AuthorizedRequestCheck signedByAuthorizer = [weakAuthorizer](const network::URLRequest& request) {
    auto strong = weakAuthorizer.lock();
    return strong && strong->isSignedByThisAuthorizer(request);
  };
  auto looseProgression = std::make_shared<RetryProgressionManagerImpl>();
  LooseRetryPolicy loosePolicy(looseProgression, true);
  installRetrier(looseImpl, loose, std::make_shared<LooseRetryPolicy>(loosePolicy), credentialsService, nullptr);

  auto oauth2Policy = std::make_shared<OAuth2RetryPolicy>(loosePolicy, std::make_shared<RetryProgressionManagerImpl>(), true);
  oauth2Policy->setAuthorizedRequestCheck(signedByAuthorizer);
  installRetrier(authorizedImpl, authorized, oauth2Policy, credentialsService, signedByAuthorizer);

  installRetrier(signinImpl, signin, std::make_shared<OAuth2AuthenticationServiceRetryPolicy>(oauth2Policy),
                 credentialsService, signedByAuthorizer);

  // 16-18: one-time tokens, session transfer, and the two services handed out.
  auto oneTimeTokenService = std::make_shared<OAuth2OneTimeTokenServiceImpl>(clientEnvironment, urlEnvironment, loose,
                                                                             credentialsService, unifiedAuthTracker);
  oauth2SessionTransferService_ = std::make_shared<OAuth2SessionTransferServiceImpl>(
      urlEnvironment->sessionTransferInitiateURL(), oneTimeTokenService, unifiedAuthTracker);
  oauth2LooseNetworkService_ = std::move(loose);
  oauth2NetworkService_ = std::move(authorized);
}

OAuth2NetworkingBuilderImpl::~OAuth2NetworkingBuilderImpl() {
  // The credentials service holds the silent authorization manager, which holds the sign-in
  // service, which holds the authorizer, which holds the credentials service.
  if (oauth2CredentialsService_) oauth2CredentialsService_->setSilentAuthorizationManager(nullptr);
}

}  // namespace lx::oauth2

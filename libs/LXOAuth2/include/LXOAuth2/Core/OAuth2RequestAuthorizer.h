#pragma once

// OAuth2RequestAuthorizer: the request authorizer of every authorized network service. It
// asks the credentials provider for valid credentials (refreshing is the provider's business)
// and signs the request with their access token.
//
// Guarantees:
// - authorize() may be called from any thread; its callback runs exactly once, on the main
//   thread, one main-queue turn after the credentials arrive.
// - Errors of the credentials provider reach the callback unchanged; the request is then not
//   signed.
// - When the authorizer is released before the credentials arrive, the callback still runs,
//   with NetworkServiceError::networkServiceDeallocatedWhileAuthorize, so no load waits for
//   ever.
// - Create it with std::make_shared: it holds itself weakly while credentials are fetched.
//
//   auto authorizer = std::make_shared<OAuth2RequestAuthorizer>(credentialsService, signer);
//   auto service = std::make_shared<NetworkServiceImpl>(session, authorizer, queue, logger);

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Foundation/Data.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"

namespace lx::oauth2 {

class OAuth2RequestAuthorizer final : public network::RequestAuthorizer,
                                      public std::enable_shared_from_this<OAuth2RequestAuthorizer> {
 public:
  OAuth2RequestAuthorizer(std::shared_ptr<OAuth2CredentialsProvider> oauth2CredentialsProvider,
                          std::shared_ptr<OAuth2URLRequestSigner> requestSigner);

  void authorize(const network::URLRequest& request, const Callback& callback) override;

  // Whether `request` carries an access token that this authorizer signed a request with (in
  // its "Authorization" header or its "accessToken" query item): a request the caller sent
  // with its own credentials, or with none, answers false. Remembers the last few tokens.
  [[nodiscard]] bool isSignedByThisAuthorizer(const network::URLRequest& request) const;

 private:
  void rememberToken(std::string_view accessToken);

  std::shared_ptr<OAuth2URLRequestSigner> requestSigner_;
  std::shared_ptr<OAuth2CredentialsProvider> oauth2CredentialsProvider_;
  mutable std::mutex tokensMutex_;
  // SHA-256 digests of the last tokens signed with, newest last.
  std::vector<platform::foundation::Data> signedTokenDigests_;
};

}  // namespace lx::oauth2

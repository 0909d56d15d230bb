#pragma once

// RequestRetrierImpl: the request retrier of the sign-in library. It asks its retry policy what
// to do with each outcome and does it: resend after a delay (load), refresh the credentials
// and resend (authorizeAndLoad), or hand the outcome to the caller.
//
// Guarantees:
// - The caller's completion runs exactly once per chain, on the queue the network service
//   passed.
// - The network service and the credentials refresher are held weakly (the service holds the
//   retrier). When the service is gone by the time a retry is due, the completion receives
//   NetworkServiceError::networkServiceDeallocatedWhileAuthorize instead of waiting for ever.
// - After a refresh, a request is signed again (authorizeAndLoad) only when the application's
//   authorizer signed it; any other request is resent as it was (load).
// - A failed refresh delivers the 401 response that asked for it, and a policy that is
//   TokenRefreshAwareRetryPolicy hears of the failure.
//
//   auto retrier = std::make_shared<RequestRetrierImpl>(policy);
//   retrier->setNetworkService(service);
//   retrier->setCredentialsRefresher(credentialsService);
//   service->setRequestRetrier(retrier);

#include <memory>
#include <mutex>

#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/RequestRetrier.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"

namespace lx::oauth2 {

class RequestRetrierImpl final : public network::RequestRetrier {
 public:
  explicit RequestRetrierImpl(std::shared_ptr<network::RetryPolicy> retryPolicy);

  void setNetworkService(const std::shared_ptr<network::NetworkService>& networkService);
  void setCredentialsRefresher(const std::shared_ptr<OAuth2CredentialsRefresher>& credentialsRefresher);
  // Which requests are signed again after a refresh; without a check, every one.
  void setAuthorizedRequestCheck(AuthorizedRequestCheck check);

  void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const network::URLRequest& request,
                     const foundation::Error& error, Completion completion) override;
  void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const network::URLRequest& request,
                     const network::NetworkResponse& networkResponse, Completion completion) override;

  [[nodiscard]] const std::shared_ptr<network::RetryPolicy>& retryPolicy() const { return retryPolicy_; }
  [[nodiscard]] std::shared_ptr<network::NetworkService> networkService() const;
  [[nodiscard]] std::shared_ptr<OAuth2CredentialsRefresher> credentialsRefresher() const;

 private:
  void perform(const platform::foundation::DispatchQueue& queue, const network::URLRequest& request,
               network::RetryAction action, Completion completion);

  mutable std::mutex mutex_;
  std::weak_ptr<network::NetworkService> networkService_;
  std::weak_ptr<OAuth2CredentialsRefresher> credentialsRefresher_;
  AuthorizedRequestCheck isAuthorizedRequest_;
  std::shared_ptr<network::RetryPolicy> retryPolicy_;
};

}  // namespace lx::oauth2

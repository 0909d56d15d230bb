#include "LXOAuth2/Core/RequestRetrierImpl.h"

#include <utility>

#include "Foundation/DispatchTime.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

namespace lx::oauth2 {

using network::NetworkResponse;
using network::NetworkServiceError;
using network::RetryAction;
using network::URLRequest;
using platform::foundation::DispatchQueue;
using platform::foundation::DispatchTime;

namespace {

foundation::Error serviceGone(const URLRequest& request) {
  return foundation::Error(NetworkServiceError(NetworkServiceError::networkServiceDeallocatedWhileAuthorize{request}));
}

}  // namespace

RequestRetrierImpl::RequestRetrierImpl(std::shared_ptr<network::RetryPolicy> retryPolicy)
    : retryPolicy_(std::move(retryPolicy)) {}

void RequestRetrierImpl::setNetworkService(const std::shared_ptr<network::NetworkService>& networkService) {
  std::lock_guard lock(mutex_);
  networkService_ = networkService;
}

void RequestRetrierImpl::setCredentialsRefresher(const std::shared_ptr<OAuth2CredentialsRefresher>& credentialsRefresher) {
  std::lock_guard lock(mutex_);
  credentialsRefresher_ = credentialsRefresher;
}

void RequestRetrierImpl::setAuthorizedRequestCheck(AuthorizedRequestCheck check) {
  std::lock_guard lock(mutex_);
  isAuthorizedRequest_ = std::move(check);
}

std::shared_ptr<network::NetworkService> RequestRetrierImpl::networkService() const {
  std::lock_guard lock(mutex_);
  return networkService_.lock();
}

std::shared_ptr<OAuth2CredentialsRefresher> RequestRetrierImpl::credentialsRefresher() const {
  std::lock_guard lock(mutex_);
  return credentialsRefresher_.lock();
}

void RequestRetrierImpl::retryIfNeeded(const DispatchQueue& queue, const URLRequest& request,
                                       const foundation::Error& error, Completion completion) {
  perform(queue, request, retryPolicy_->resolveRetryAction(request, error), std::move(completion));
}

void RequestRetrierImpl::retryIfNeeded(const DispatchQueue& queue, const URLRequest& request,
                                       const NetworkResponse& networkResponse, Completion completion) {
  perform(queue, request, retryPolicy_->resolveRetryAction(request, networkResponse), std::move(completion));
}

void RequestRetrierImpl::perform(const DispatchQueue& queue, const URLRequest& request, RetryAction action,
                                 Completion completion) {
  if (auto* plain = std::get_if<RetryAction::Plain>(&action.value)) {
    queue.asyncAfter(DispatchTime::now() + plain->delay,
                     [service = networkService(), request, completion = std::move(completion)]() mutable {
                       if (!service) {
                         completion(serviceGone(request));
                         return;
                       }
                       service->load(request, std::move(completion));
                     });
    return;
  }
  if (auto* refresh = std::get_if<RetryAction::WithTokenRefresh>(&action.value)) {
    AuthorizedRequestCheck check;
    {
      std::lock_guard lock(mutex_);
      check = isAuthorizedRequest_;
    }
    const bool signAgain = !check || check(request);
    queue.asyncAfter(
        DispatchTime::now() + refresh->delay,
        [queue, refresher = credentialsRefresher(), service = networkService(), policy = retryPolicy_, request,
         response = refresh->response, signAgain, completion = std::move(completion)]() mutable {
          if (!refresher) {
            if (auto* aware = dynamic_cast<TokenRefreshAwareRetryPolicy*>(policy.get())) aware->tokenRefreshDidFail(request);
            completion(std::move(response));
            return;
          }
          refresher->refreshOAuth2CredentialsIfNeeded(
              OAuth2CredentialsRefreshSource::requestRetrial,
              [queue, service = std::move(service), policy = std::move(policy), request, response = std::move(response),
               signAgain, completion = std::move(completion)](foundation::Result<void> refreshed) mutable {
                queue.async([service = std::move(service), policy = std::move(policy), request = std::move(request),
                             response = std::move(response), signAgain, completion = std::move(completion),
                             failed = refreshed.isFailure()]() mutable {
                  if (failed) {
                    if (auto* aware = dynamic_cast<TokenRefreshAwareRetryPolicy*>(policy.get())) {
                      aware->tokenRefreshDidFail(request);
                    }
                    completion(std::move(response));
                    return;
                  }
                  if (!service) {
                    completion(serviceGone(request));
                    return;
                  }
                  if (signAgain) {
                    service->authorizeAndLoad(request, std::move(completion));
                  } else {
                    service->load(request, std::move(completion));
                  }
                });
              });
        });
    return;
  }
  if (auto* end = std::get_if<RetryAction::EndRetry>(&action.value)) {
    completion(std::move(end->response));
    return;
  }
  completion(std::get<RetryAction::Fail>(action.value).error);
}

}  // namespace lx::oauth2

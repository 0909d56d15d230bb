#pragma once

// Fakes for tests of the sign-in services: an authorizer that signs with a fixed token, a
// retrier that carries out a retry policy's actions at once, stub credentials providers, and
// readers of the errors the services fail with.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/GenericNetworkService/RequestRetrier.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2::testing {

// Sets "Authorization: Bearer <token>" on every request and counts its calls.
class BearerAuthorizer final : public network::RequestAuthorizer {
 public:
  explicit BearerAuthorizer(std::string token) : token_(std::move(token)) {}
  void authorize(const network::URLRequest& request, const Callback& callback) override;
  [[nodiscard]] int calls() const { return calls_.load(); }

 private:
  std::string token_;
  std::atomic<int> calls_{0};
};

// Carries out the policy's actions without waiting: withTokenRefresh counts a refresh and
// resends through authorizeAndLoad, plain resends through load, endRetry and fail deliver.
class ImmediatePolicyRetrier final : public network::RequestRetrier {
 public:
  explicit ImmediatePolicyRetrier(std::shared_ptr<network::RetryPolicy> policy) : policy_(std::move(policy)) {}
  // The service that resends; held weakly (the service holds the retrier).
  void setNetworkService(std::weak_ptr<network::NetworkService> service) { service_ = std::move(service); }

  void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const network::URLRequest& request,
                     const foundation::Error& error, Completion completion) override;
  void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const network::URLRequest& request,
                     const network::NetworkResponse& networkResponse, Completion completion) override;

  [[nodiscard]] int refreshes() const { return refreshes_.load(); }

 private:
  void apply(const network::URLRequest& request, network::RetryAction action, Completion completion);

  std::shared_ptr<network::RetryPolicy> policy_;
  std::weak_ptr<network::NetworkService> service_;
  std::atomic<int> refreshes_{0};
};

// Answers getOAuth2Credentials with a fixed result, and counts the calls.
class StubCredentialsProvider final : public OAuth2CredentialsProvider {
 public:
  explicit StubCredentialsProvider(foundation::Result<OAuth2Credentials> result) : result_(std::move(result)) {}
  [[nodiscard]] foundation::Result<bool> hasCredentials() override { return result_.isSuccess(); }
  void getOAuth2Credentials(CredentialsCompletion completion) override {
    ++calls;
    completion(result_);
  }
  std::atomic<int> calls{0};

 private:
  foundation::Result<OAuth2Credentials> result_;
};

// Fresh credentials with the given access token, valid for an hour.
[[nodiscard]] OAuth2Credentials credentialsWithAccessToken(const std::string& accessToken);

// The HTTP status a NetworkServiceError::serverError carries; none for any other error.
[[nodiscard]] std::optional<int> serverErrorStatus(const foundation::Error& error);
// The error details of a serverError's error information; none without.
[[nodiscard]] std::optional<std::string> serverErrorDetails(const foundation::Error& error);
// Whether the error is the NetworkServiceError case C.
template <class C>
[[nodiscard]] bool isNetworkServiceError(const foundation::Error& error) {
  const auto* networkError = error.as<network::NetworkServiceError>();
  return networkError != nullptr && networkError->as<C>() != nullptr;
}

}  // namespace lx::oauth2::testing

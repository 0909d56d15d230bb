#pragma once

// The error body of the sign-in endpoints, and the retry policy of the network service that
// carries native sign-in.
//
// Guarantees:
// - A 401 whose body is {"error": text} with any text but "user_not_authorized" ends retrying:
//   the caller gets the 401 at once. Every other answer goes to the child policy.
// - A request sent with the caller's own credentials (registered in CallerCredentialedRequests)
//   never gets a token refresh: a refresh would resend it through the request authorizer,
//   which replaces the caller's token with the application's. Its 401 is delivered as it is;
//   plain retries (which resend it unchanged) stay allowed.
// - Thread-safe: the registry takes a lock; the policy itself keeps no state.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Data.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/GenericNetworkService/RequestRetrier.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "Network/URLRequest.h"

namespace lx::oauth2 {

// The error body of the sign-in endpoints: {"error": message}.
struct AuthenticationErrorInfo final : network::NetworkServiceServerErrorInfo {
  std::string message;

  AuthenticationErrorInfo() = default;
  explicit AuthenticationErrorInfo(std::string message) : message(std::move(message)) {}

  // "{ message: <message> }".
  [[nodiscard]] std::string errorDescriptionDetails() const override;

  // The body read as an error body; none when it is not JSON or has no "error" text.
  [[nodiscard]] static std::shared_ptr<const AuthenticationErrorInfo> decode(const platform::foundation::Data& body);

  friend bool operator==(const AuthenticationErrorInfo& a, const AuthenticationErrorInfo& b) {
    return a.message == b.message;
  }
};

void to_json(nlohmann::json& json, const AuthenticationErrorInfo& info);
void from_json(const nlohmann::json& json, AuthenticationErrorInfo& info);

// The requests currently in flight that carry a caller's own credentials. The service that
// sends them registers each one for the duration of its load.
class CallerCredentialedRequests {
 public:
  // The registry that services and policies share unless given another.
  [[nodiscard]] static std::shared_ptr<CallerCredentialedRequests> shared();

  // Removes its request from the registry when destroyed.
  class Registration {
   public:
    Registration(std::shared_ptr<CallerCredentialedRequests> registry, platform::network::URLRequest request);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    std::shared_ptr<CallerCredentialedRequests> registry_;
    platform::network::URLRequest request_;
  };

  [[nodiscard]] static std::shared_ptr<Registration> registerRequest(std::shared_ptr<CallerCredentialedRequests> registry,
                                                                     const platform::network::URLRequest& request);
  [[nodiscard]] bool contains(const platform::network::URLRequest& request) const;
  [[nodiscard]] std::size_t count() const;

 private:
  void remove(const platform::network::URLRequest& request);

  mutable std::mutex mutex_;
  std::vector<platform::network::URLRequest> requests_;
};

class OAuth2AuthenticationServiceRetryPolicy final : public TokenRefreshAwareRetryPolicy {
 public:
  explicit OAuth2AuthenticationServiceRetryPolicy(
      std::shared_ptr<network::RetryPolicy> childRetryPolicy,
      std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests = CallerCredentialedRequests::shared());

  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const network::NetworkResponse& networkResponse) override;
  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const foundation::Error& error) override;
  // Passed on to the child when it wants to hear of failed refreshes.
  void tokenRefreshDidFail(const network::URLRequest& request) override;

  [[nodiscard]] const std::shared_ptr<network::RetryPolicy>& childRetryPolicy() const { return childRetryPolicy_; }

 private:
  // withTokenRefresh turned into endRetry for requests with the caller's credentials.
  [[nodiscard]] network::RetryAction guarded(const network::URLRequest& request, network::RetryAction action) const;

  std::shared_ptr<network::RetryPolicy> childRetryPolicy_;
  std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests_;
};

}  // namespace lx::oauth2

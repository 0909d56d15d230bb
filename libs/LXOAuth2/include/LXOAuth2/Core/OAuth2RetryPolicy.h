#pragma once

// The retry policies of the sign-in library.
//
// LooseRetryPolicy retries 429 and 5xx answers and transport errors after the standard
// delays and never refreshes credentials. OAuth2RetryPolicy does the same and, when a request
// signed with the application's access token comes back with 401, asks for one credentials
// refresh and one new attempt.
//
// Guarantees:
// - A retry chain ends with exactly one endRetry or fail.
// - A POST to the token endpoint (".../oauth2/token") is not resent after a transport error
//   that may have happened once the request was sent (time-out, lost connection, bad
//   answer): a refresh token must not be spent twice. Errors that occur before sending
//   (unknown host, no connection, refused connection, TLS failure) are retried as usual.
// - A request is resent after a refresh at most once; its refresh key (the request with the
//   values of "Authorization" and "Cookie" blanked) is forgotten at the request's next
//   answer, when the retry chain gives up, and when the refresh fails.
// - With an authorized-request check installed, a 401 of a request that the application's
//   authorizer did not sign (one sent with the caller's own credentials) gets no refresh.
// - resolveRetryAction never holds the policy's lock while a progression manager runs.
//
//   auto manager = std::make_shared<RetryProgressionManagerImpl>();
//   LooseRetryPolicy loose(manager, true);
//   auto policy = std::make_shared<OAuth2RetryPolicy>(loose, std::make_shared<RetryProgressionManagerImpl>(), true);

#include <functional>
#include <memory>

#include "LXFoundation/Tasks/Lock.h"
#include "LXNetwork/GenericNetworkService/RequestRetrier.h"
#include "LXOAuth2/Core/RetryProgression.h"

namespace lx::oauth2 {

// Whether the application's authorizer signed a request.
using AuthorizedRequestCheck = std::function<bool(const network::URLRequest&)>;

// A policy that wants to hear how a refresh it asked for (withTokenRefresh) ended.
class TokenRefreshAwareRetryPolicy : public network::RetryPolicy {
 public:
  // The refresh asked for by the answer to `request` failed; the 401 goes to the caller.
  virtual void tokenRefreshDidFail(const network::URLRequest& request) = 0;
};

class LooseRetryPolicy final : public network::RetryPolicy {
 public:
  LooseRetryPolicy(std::shared_ptr<RetryProgressionManager> progressionManager, bool addJitter);

  // 429 and 5xx: plain(delay) while the progression lasts; otherwise reset and endRetry.
  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const network::NetworkResponse& networkResponse) override;
  // plain(delay) while the progression lasts; otherwise reset and fail(error), the same error.
  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const foundation::Error& error) override;

  [[nodiscard]] const std::shared_ptr<RetryProgressionManager>& progressionManager() const { return progressionManager_; }
  [[nodiscard]] bool addJitter() const { return addJitter_; }

  // A POST whose path ends with "/oauth2/token".
  [[nodiscard]] static bool isTokenEndpointPost(const network::URLRequest& request);
  // A URL loading error that happens before any byte of the request was sent.
  [[nodiscard]] static bool happenedBeforeSending(const foundation::Error& error);

 private:
  std::shared_ptr<RetryProgressionManager> progressionManager_;
  bool addJitter_;
};

class OAuth2RetryPolicy final : public TokenRefreshAwareRetryPolicy {
 public:
  OAuth2RetryPolicy(LooseRetryPolicy looseRetryPolicy, std::shared_ptr<RetryProgressionManager> progressionManager,
                    bool addJitter);
  ~OAuth2RetryPolicy() override;
  OAuth2RetryPolicy(const OAuth2RetryPolicy&) = delete;
  OAuth2RetryPolicy& operator=(const OAuth2RetryPolicy&) = delete;

  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const network::NetworkResponse& networkResponse) override;
  [[nodiscard]] network::RetryAction resolveRetryAction(const network::URLRequest& request,
                                                        const foundation::Error& error) override;
  void tokenRefreshDidFail(const network::URLRequest& request) override;

  // Installs the check; without one every 401 may be refreshed once. Install before use.
  void setAuthorizedRequestCheck(AuthorizedRequestCheck check);

  [[nodiscard]] const LooseRetryPolicy& looseRetryPolicy() const { return looseRetryPolicy_; }
  [[nodiscard]] const std::shared_ptr<RetryProgressionManager>& progressionManager() const { return progressionManager_; }
  // How many refresh keys are waiting for their answer.
  [[nodiscard]] std::size_t retriedAfterRefreshCount() const;

 private:
  struct RetriedSet;
  // Removes the request's refresh key and resets the own progression of the request that
  // asked for the refresh.
  void forgetRefresh(const network::URLRequest& request);

  LooseRetryPolicy looseRetryPolicy_;
  std::shared_ptr<RetryProgressionManager> progressionManager_;
  bool addJitter_;
  mutable foundation::Lock lock_;
  std::unique_ptr<RetriedSet> retriedAfterRefresh_;
  AuthorizedRequestCheck isAuthorizedRequest_;
};

}  // namespace lx::oauth2

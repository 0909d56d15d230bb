#pragma once

// The credentials service: the one owner of the signed-in user's OAuth2 credentials in a
// process, and the protocols through which the rest of the system reaches it.
//
// Guarantees (of OAuth2CredentialsServiceImpl, OAuth2CredentialsServiceImpl.h):
// - getOAuth2Credentials answers with credentials that do not expire within 60 seconds,
//   refreshing them first when they do; concurrent callers share one refresh.
// - Of all processes that share the stored credentials and the lock file, only the holder of
//   the lock refreshes and stores; the others wait for its result, read the store and check
//   what they read.
// - A completion is never called while the service holds a lock of its own, so it may call
//   the service again. Completions answered at once run on the caller's thread before the
//   call returns; the others run on the service's work queue.
//
//   service->getOAuth2Credentials([](Result<OAuth2Credentials> credentials) {
//     if (credentials) sign(request, credentials.value()->accessToken);
//   });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2 {

class OAuth2SilentAuthorizationManager;

// Why a refresh runs. It travels with the refresh to the listeners; nothing branches on it.
enum class OAuth2CredentialsRefreshSource {
  requestRetrial,       // the request retrier, after an unauthorised response
  gettingCredentials,   // getOAuth2Credentials found expiring credentials
  sessionInvalidation,  // the session-invalidation recovery
  anotherProcess,       // another process announced a refresh result
  cancellation,         // available to callers; the service never passes it
};

// The case name ("requestRetrial", ...).
[[nodiscard]] std::string_view rawValue(OAuth2CredentialsRefreshSource source);
// The source of that raw value; none for any other text.
[[nodiscard]] std::optional<OAuth2CredentialsRefreshSource> oauth2CredentialsRefreshSource(std::string_view rawValue);

// The outcome of a fallback to the older lxauth token, as listeners and usage tracking see it.
class OAuth2CredentialsFallbackError final : public lx::foundation::ErrorBase {
 public:
  enum class Case { invalidStatusCode, noFallbackCredentials, connectionIssues, incorrectResponse, incorrectRequest, unknown };

  [[nodiscard]] static OAuth2CredentialsFallbackError invalidStatusCode(std::int64_t statusCode) {
    return {Case::invalidStatusCode, statusCode};
  }
  static const OAuth2CredentialsFallbackError noFallbackCredentials;
  static const OAuth2CredentialsFallbackError connectionIssues;
  static const OAuth2CredentialsFallbackError incorrectResponse;
  static const OAuth2CredentialsFallbackError incorrectRequest;
  static const OAuth2CredentialsFallbackError unknown;

  [[nodiscard]] Case errorCaseValue() const { return case_; }
  // The status code of invalidStatusCode; 0 for the other cases.
  [[nodiscard]] std::int64_t statusCode() const { return statusCode_; }
  // "invalidStatusCode 500", "noFallbackCredentials", "connectionIssues", ...
  [[nodiscard]] std::string trackingValue() const;

  [[nodiscard]] std::string errorDomain() const override { return "LXOAuth2.OAuth2CredentialsFallbackError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "OAuth2CredentialsFallbackError"; }
  [[nodiscard]] std::optional<lx::foundation::ErrorCase> errorCase() const override;

  friend bool operator==(const OAuth2CredentialsFallbackError& a, const OAuth2CredentialsFallbackError& b) {
    return a.case_ == b.case_ && a.statusCode_ == b.statusCode_;
  }

 private:
  OAuth2CredentialsFallbackError(Case value, std::int64_t statusCode) : case_(value), statusCode_(statusCode) {}

  Case case_;
  std::int64_t statusCode_;
};

// Where the credentials are kept (the application keeps them in the keychain under
// "oauth2Credentials"). Called from any thread.
class OAuth2CredentialsStorage {
 public:
  virtual ~OAuth2CredentialsStorage() = default;
  // Stores the credentials (the service always passes some).
  [[nodiscard]] virtual lx::foundation::Result<void> storeOAuth2Credentials(
      const std::optional<OAuth2Credentials>& credentials) = 0;
  // The stored credentials, none when nothing (or nothing readable) is stored; a failure
  // when the store cannot be read.
  [[nodiscard]] virtual lx::foundation::Result<std::optional<OAuth2Credentials>> storedOAuth2Credentials() = 0;
  // The older lxauth token, if one is kept.
  [[nodiscard]] virtual std::optional<UserAuthData> storedUserAuthData() = 0;
};

// What the credentials service needs of its storage: the credentials, and whether the user
// is anonymous.
class OAuth2CredentialsServiceStorage : public OAuth2CredentialsStorage, public UserInfoProvider {};

class OAuth2CredentialsProvider {
 public:
  using CredentialsCompletion = std::function<void(lx::foundation::Result<OAuth2Credentials>)>;

  virtual ~OAuth2CredentialsProvider() = default;
  // Whether credentials are stored, whatever their expiry; a failure when the store cannot
  // be read.
  [[nodiscard]] virtual lx::foundation::Result<bool> hasCredentials() = 0;
  // Credentials that do not expire within the next 60 seconds, or the error.
  virtual void getOAuth2Credentials(CredentialsCompletion completion) = 0;
};

class OAuth2CredentialsRefresher {
 public:
  using RefreshCompletion = std::function<void(lx::foundation::Result<void>)>;

  virtual ~OAuth2CredentialsRefresher() = default;
  // Refreshes when `force` is true or the stored credentials expire within 60 seconds.
  virtual void refreshOAuth2CredentialsIfNeeded(bool force, OAuth2CredentialsRefreshSource source,
                                                RefreshCompletion completion) = 0;
  // The same, not forced.
  void refreshOAuth2CredentialsIfNeeded(OAuth2CredentialsRefreshSource source, RefreshCompletion completion) {
    refreshOAuth2CredentialsIfNeeded(false, source, std::move(completion));
  }
};

class OAuth2CredentialsService;

// Hears what the credentials service does. Every member has an empty default.
class OAuth2CredentialsServiceListener {
 public:
  virtual ~OAuth2CredentialsServiceListener() = default;
  // A refresh starts; `credentials` are the stored ones about to be replaced.
  virtual void oauth2CredentialsServiceWillRefreshAuthToken(OAuth2CredentialsService& /*service*/,
                                                            const OAuth2Credentials& /*credentials*/,
                                                            OAuth2CredentialsRefreshSource /*source*/) {}
  // A fallback to the older token was attempted or was impossible; no error on success.
  virtual void oauth2CredentialsServiceDidFallbackToLxauth(
      OAuth2CredentialsService& /*service*/, OAuth2CredentialsRefreshSource /*source*/,
      const std::optional<OAuth2CredentialsFallbackError>& /*error*/) {}
  // Valid new credentials are in the store.
  virtual void oauth2CredentialsServiceDidRefreshAuthToken(OAuth2CredentialsService& /*service*/,
                                                           OAuth2CredentialsRefreshSource /*source*/) {}
  // The refresh token is invalid and could not be replaced: the user must sign in again.
  virtual void oauth2CredentialsServiceRefreshTokenInvalid(OAuth2CredentialsService& /*service*/,
                                                           OAuth2CredentialsRefreshSource /*source*/) {}
};

// The listener list of a credentials service: weakly held listeners, safe to change from any
// thread. As a listener itself it forwards each call to every live listener, outside its lock.
class OAuth2CredentialsServiceListeners final
    : public lx::foundation::DelegateSubscription<OAuth2CredentialsServiceListener>,
      public OAuth2CredentialsServiceListener {
 public:
  OAuth2CredentialsServiceListeners() = default;
  OAuth2CredentialsServiceListeners(const OAuth2CredentialsServiceListeners&) = delete;
  OAuth2CredentialsServiceListeners& operator=(const OAuth2CredentialsServiceListeners&) = delete;

  void add(const std::shared_ptr<OAuth2CredentialsServiceListener>& listener) override;
  void remove(const std::shared_ptr<OAuth2CredentialsServiceListener>& listener) override;
  [[nodiscard]] std::vector<std::shared_ptr<OAuth2CredentialsServiceListener>> active() const;

  void oauth2CredentialsServiceWillRefreshAuthToken(OAuth2CredentialsService& service,
                                                    const OAuth2Credentials& credentials,
                                                    OAuth2CredentialsRefreshSource source) override;
  void oauth2CredentialsServiceDidFallbackToLxauth(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source,
                                                   const std::optional<OAuth2CredentialsFallbackError>& error) override;
  void oauth2CredentialsServiceDidRefreshAuthToken(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source) override;
  void oauth2CredentialsServiceRefreshTokenInvalid(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source) override;

 private:
  mutable lx::foundation::Lock lock_;
  lx::foundation::MulticastDelegate<OAuth2CredentialsServiceListener> listeners_;
};

class OAuth2CredentialsService : public OAuth2CredentialsProvider, public OAuth2CredentialsRefresher {
 public:
  using OAuth2CredentialsRefresher::refreshOAuth2CredentialsIfNeeded;

  // Callers add and remove their listeners here.
  [[nodiscard]] virtual OAuth2CredentialsServiceListeners& listeners() = 0;
  // Consulted each time an invalid refresh token is handled; true unless replaced.
  [[nodiscard]] virtual std::function<bool()> isLxauthFallbackAllowed() const = 0;
  virtual void setIsLxauthFallbackAllowed(std::function<bool()> isAllowed) = 0;
  // Revokes the stored session at the backend, cancelling a refresh in progress. The stored
  // credentials stay; the caller removes them.
  [[nodiscard]] virtual std::shared_ptr<lx::foundation::LXTask<void>> revokeCredentials() = 0;
  // The manager of the fallback exchange; none until set.
  virtual void setSilentAuthorizationManager(std::shared_ptr<OAuth2SilentAuthorizationManager> manager) = 0;
};

}  // namespace lx::oauth2

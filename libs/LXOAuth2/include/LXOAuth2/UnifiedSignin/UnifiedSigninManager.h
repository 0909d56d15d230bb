#pragma once

// Browser ("unified") sign-in: the interface of both sign-in managers, their delegate, the
// redirect handler that feeds them, and the values they share.
//
// Guarantees (of both managers):
// - Everything runs on the main thread: start, cancel and redirects come from there, and
//   results reach the delegate there (from the main operation queue).
// - The delegate is held weakly; an exchange captures the delegate of the moment it starts.
// - A redirect URL from any local process is only ever answered true or false; a bad one is
//   logged (without its query) and leaves the pending flow as it was.
//
//   auto url = manager->startUnifiedSignin(UnifiedSigninManagerAuthIntent::signIn());
//   if (url) opener.open(*url);
//   ...  // the redirect arrives: handler offers it to every listener
//   manager->handleSigninRedirectURL(redirect);  // true: consumed

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/CodifiedError.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2 {

// Why a browser sign-in starts. Two sso intents are equal when their endpoints are.
struct UnifiedSigninManagerAuthIntent {
  enum class Kind { sso, signIn, signUp, upgrade, businessJoin };

  // Single sign-on through an organisation's SSO endpoint.
  [[nodiscard]] static UnifiedSigninManagerAuthIntent sso(platform::foundation::URL endpoint);
  [[nodiscard]] static UnifiedSigninManagerAuthIntent signIn() { return {Kind::signIn, std::nullopt}; }
  [[nodiscard]] static UnifiedSigninManagerAuthIntent signUp() { return {Kind::signUp, std::nullopt}; }
  // The plan choice (account type selection).
  [[nodiscard]] static UnifiedSigninManagerAuthIntent upgrade() { return {Kind::upgrade, std::nullopt}; }
  [[nodiscard]] static UnifiedSigninManagerAuthIntent businessJoin() { return {Kind::businessJoin, std::nullopt}; }

  Kind kind = Kind::signIn;
  // The endpoint of sso; none for the other kinds.
  std::optional<platform::foundation::URL> ssoEndpoint;

  // "sso", "signIn", ... (the endpoint is left out: it may carry organisation data).
  [[nodiscard]] std::string description() const;
  friend bool operator==(const UnifiedSigninManagerAuthIntent&, const UnifiedSigninManagerAuthIntent&) = default;
};

// The redirect URL a manager sends and accepts.
struct UnifiedSigninRedirectURLType {
  enum class Kind { universalLink, customScheme };

  // A secure web callback URL on the account domain.
  [[nodiscard]] static UnifiedSigninRedirectURLType universalLink(platform::foundation::URL url) {
    return {Kind::universalLink, std::move(url)};
  }
  // A URL of the application's own scheme ("lexivolta.mac-extension://oauth").
  [[nodiscard]] static UnifiedSigninRedirectURLType customScheme(platform::foundation::URL url) {
    return {Kind::customScheme, std::move(url)};
  }

  Kind kind;
  platform::foundation::URL url;

  [[nodiscard]] const platform::foundation::URL& redirectURL() const { return url; }
  // "customScheme(lexivolta.mac-extension://oauth)".
  [[nodiscard]] std::string description() const;
  friend bool operator==(const UnifiedSigninRedirectURLType&, const UnifiedSigninRedirectURLType&) = default;
};

// What a manager exposes of its flow.
struct UnifiedSigninManagerState {
  // Older cookie sign-in finished (only the code-exchange manager).
  struct signedIn {
    UserAuthData authData;
    std::optional<std::string> trustedDeviceID;
    friend bool operator==(const signedIn&, const signedIn&) = default;
  };
  struct signedInOAuth2 {
    OAuth2Credentials oauth2Credentials;
    friend bool operator==(const signedInOAuth2&, const signedInOAuth2&) = default;
  };
  struct idle {
    friend bool operator==(const idle&, const idle&) = default;
  };
  struct signingIn {
    friend bool operator==(const signingIn&, const signingIn&) = default;
  };

  std::variant<signedIn, signedInOAuth2, idle, signingIn> value;

  template <class C>
  [[nodiscard]] const C* as() const {
    return std::get_if<C>(&value);
  }
  template <class C>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<C>(value);
  }
  friend bool operator==(const UnifiedSigninManagerState&, const UnifiedSigninManagerState&) = default;
};

// What the application makes of a failed exchange: code 1301.
class UnifiedSigninManagerError final : public foundation::ErrorBase,
                                        public foundation::CodifiedError,
                                        public foundation::PrivacyPreservingError {
 public:
  [[nodiscard]] static UnifiedSigninManagerError codeExchangeFailed(foundation::Error error) {
    return UnifiedSigninManagerError(std::move(error));
  }

  // The underlying error.
  [[nodiscard]] const foundation::Error& error() const { return error_; }

  [[nodiscard]] foundation::ErrorCodePrefix codePrefix() const override {
    return foundation::ErrorCodePrefix::unifiedSigninManagerError;
  }
  [[nodiscard]] std::int64_t codeSuffix() const override { return 1; }
  // "LXOAuth2.UnifiedSigninManagerError", code 0 (the case's position).
  [[nodiscard]] std::string errorDomain() const override { return "LXOAuth2.UnifiedSigninManagerError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 0; }
  [[nodiscard]] std::string typeName() const override { return "UnifiedSigninManagerError"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::optional<foundation::Error> underlyingError() const override { return error_; }
  // "Error occurred with code: 1301".
  [[nodiscard]] std::string safeDescription() const override { return description(); }

 private:
  explicit UnifiedSigninManagerError(foundation::Error error) : error_(std::move(error)) {}
  foundation::Error error_;
};

class UnifiedSigninManager;

// Receives the results of a manager; every call comes on the main thread.
class UnifiedSigninManagerDelegate {
 public:
  virtual ~UnifiedSigninManagerDelegate() = default;
  // Older cookie sign-in finished (only the code-exchange manager).
  virtual void unifiedSigninManager(UnifiedSigninManager& manager, const UserAuthData& hasSignedIn,
                                    const UnifiedSigninManagerAuthIntent& withAuthIntent,
                                    const std::optional<std::string>& trustedDeviceID) = 0;
  // OAuth2 sign-in finished.
  virtual void unifiedSigninManager(UnifiedSigninManager& manager, const OAuth2Credentials& hasSignedIn,
                                    const UnifiedSigninManagerAuthIntent& withAuthIntent,
                                    const DeviceAuthData& deviceAuthData) = 0;
  // The account pages asked for the native Google or Apple sign-in (only the code-exchange
  // manager).
  virtual void unifiedSigninManagerRedirectedToGoogleSignin(UnifiedSigninManager& manager) = 0;
  virtual void unifiedSigninManagerRedirectedToAppleSignin(UnifiedSigninManager& manager) = 0;
  virtual void unifiedSigninManagerCancelled(UnifiedSigninManager& manager) = 0;
  // The flow failed with `didFailWithError` (raw; the application wraps it as
  // UnifiedSigninManagerError::codeExchangeFailed).
  virtual void unifiedSigninManager(UnifiedSigninManager& manager, const foundation::Error& didFailWithError,
                                    const UnifiedSigninManagerAuthIntent& withAuthIntent) = 0;
};

class UnifiedSigninManager {
 public:
  virtual ~UnifiedSigninManager() = default;

  [[nodiscard]] virtual UnifiedSigninManagerState state() const = 0;
  [[nodiscard]] virtual std::shared_ptr<UnifiedSigninManagerDelegate> delegate() const = 0;
  // Held weakly.
  virtual void setDelegate(const std::shared_ptr<UnifiedSigninManagerDelegate>& delegate) = 0;
  // The URL to open in the browser. None when it cannot be built from the configuration or
  // the intent's endpoint; the failure is logged and reported to the delegate, and a flow
  // already pending stays pending.
  [[nodiscard]] virtual std::optional<platform::foundation::URL> startUnifiedSignin(
      const UnifiedSigninManagerAuthIntent& intent) = 0;
  // True when `url` was a redirect of the pending flow and was consumed.
  virtual bool handleSigninRedirectURL(const platform::foundation::URL& url) = 0;
  virtual void cancel() = 0;
};

class OAuth2RedirectHandler;

class OAuth2RedirectHandlerListener {
 public:
  virtual ~OAuth2RedirectHandlerListener() = default;
  // True when the listener consumed `canHandle`.
  virtual bool redirectHandler(OAuth2RedirectHandler& handler, const platform::foundation::URL& canHandle) = 0;
};

// Delivers incoming redirect URLs: it offers each to every live listener and reports it as
// handled when at least one listener consumed it.
class OAuth2RedirectHandler {
 public:
  virtual ~OAuth2RedirectHandler() = default;
  [[nodiscard]] virtual foundation::MulticastDelegate<OAuth2RedirectHandlerListener>& listeners() = 0;
};

}  // namespace lx::oauth2

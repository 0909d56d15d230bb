#pragma once

// Fakes for tests of the browser sign-in managers: a redirect handler that offers URLs to its
// listeners, a delegate that records its calls, an auth utility with predictable values, a
// code-exchange service whose answers the test gives, and a trusted-device provider.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationService.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/UnifiedSignin/OAuthService.h"
#include "LXOAuth2/UnifiedSignin/UnifiedSigninManager.h"
#include "LXOAuth2/Utils/AuthUtility.h"

namespace lx::oauth2::testing {

// Offers each URL to every live listener; handled when one consumed it.
class TestRedirectHandler final : public OAuth2RedirectHandler {
 public:
  [[nodiscard]] foundation::MulticastDelegate<OAuth2RedirectHandlerListener>& listeners() override { return listeners_; }
  bool handle(const platform::foundation::URL& url);

 private:
  foundation::MulticastDelegate<OAuth2RedirectHandlerListener> listeners_;
};

// Records every delegate call as one line: "signedInOAuth2 <access token> <intent> <tdi>",
// "signedIn <lxauth> <csrf> <intent> <tdi>", "google", "apple", "cancelled",
// "failed <intent>"; the errors of failures in order.
class RecordingSigninDelegate final : public UnifiedSigninManagerDelegate {
 public:
  void unifiedSigninManager(UnifiedSigninManager& manager, const UserAuthData& hasSignedIn,
                            const UnifiedSigninManagerAuthIntent& withAuthIntent,
                            const std::optional<std::string>& trustedDeviceID) override;
  void unifiedSigninManager(UnifiedSigninManager& manager, const OAuth2Credentials& hasSignedIn,
                            const UnifiedSigninManagerAuthIntent& withAuthIntent,
                            const DeviceAuthData& deviceAuthData) override;
  void unifiedSigninManagerRedirectedToGoogleSignin(UnifiedSigninManager& manager) override;
  void unifiedSigninManagerRedirectedToAppleSignin(UnifiedSigninManager& manager) override;
  void unifiedSigninManagerCancelled(UnifiedSigninManager& manager) override;
  void unifiedSigninManager(UnifiedSigninManager& manager, const foundation::Error& didFailWithError,
                            const UnifiedSigninManagerAuthIntent& withAuthIntent) override;

  std::vector<std::string> calls;
  std::vector<foundation::Error> errors;
  std::optional<OAuth2Credentials> credentials;
};

// Verifiers "verifier-<n>-<length>", challenges "challenge-of-<verifier>" (the real S256
// transform with `realChallenge`), states "state-<n>".
class PredictableAuthUtility final : public AuthUtility {
 public:
  explicit PredictableAuthUtility(bool realChallenge = false) : realChallenge_(realChallenge) {}
  [[nodiscard]] std::string generateCodeVerifier(std::int64_t length) override;
  [[nodiscard]] std::string calculateCodeChallenge(std::string_view codeVerifier) override;
  [[nodiscard]] OAuth2StateParam generateState(std::int64_t length) override;

  std::vector<std::int64_t> verifierLengths;
  std::vector<std::int64_t> stateLengths;

 private:
  bool realChallenge_;
  int verifiers_ = 0;
  int states_ = 0;
};

// Code exchanges whose tasks the test finishes.
class ControlledAuthenticationService final : public OAuth2AuthenticationService {
 public:
  struct Exchange {
    std::string code;
    std::string codeVerifier;
    std::optional<std::string> trustedDeviceID;
    std::shared_ptr<foundation::LXAsyncTask<OAuth2AuthDTO>> task;
  };

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> unifiedSignonExchangeCode(
      const std::string& code, const std::string& codeVerifier,
      const std::optional<std::string>& trustedDeviceID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider, const OAuth2SocialSignonPayload& payload) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2Credentials& customCredentials, const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider,
      const OAuth2SocialSignonPayload& payload) override;

  std::vector<Exchange> exchanges;
};

// The older code exchanges, likewise finished by the test.
class ControlledOAuthService final : public OAuthService {
 public:
  struct Exchange {
    std::string code;
    std::string codeVerifier;
    std::string clientID;
    std::shared_ptr<foundation::LXAsyncTask<OAuthCodeExchangeResponse>> task;
  };

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuthCodeGenerateResponse>> generateCode(
      const std::string& codeChallenge, const std::string& clientID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuthCodeExchangeResponse>> exchangeCode(
      const std::string& code, const std::string& codeVerifier, const std::string& clientID) override;

  std::vector<Exchange> exchanges;
};

class FixedTDIProvider final : public TDICredentialsProvider {
 public:
  explicit FixedTDIProvider(std::optional<std::string> value) : value(std::move(value)) {}
  [[nodiscard]] std::optional<std::string> trustedDeviceID() const override { return value; }
  std::optional<std::string> value;
};

// The value of the first query item `name` of `url`.
[[nodiscard]] std::optional<std::string> queryValue(const platform::foundation::URL& url, const std::string& name);
// The names of `url`'s query items, in order.
[[nodiscard]] std::vector<std::string> queryNames(const platform::foundation::URL& url);

}  // namespace lx::oauth2::testing

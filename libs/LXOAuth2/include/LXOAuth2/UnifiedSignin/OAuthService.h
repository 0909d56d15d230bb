#pragma once

// OAuthService: the older (cookie) sign-in's unified-login code endpoints. generateCode asks
// the backend for an authorization code for a PKCE challenge; exchangeCode trades a code and
// its verifier for the older session cookies.
//
// Guarantees:
// - Both requests are JSON POSTs to authServiceURL + "auth/v3/api/unified-login/code/generate"
//   or ".../exchange", sent through the network service's authorizer, with "Referer" set to
//   the client environment's origin + "/signin/oauth" when it has an origin.
// - exchangeCode succeeds only for a 2xx answer that sets both "lxauth" and "csrf-token";
//   every outcome is tracked once ("v3"): a success right after the cookies are read, a
//   failure on the main operation queue.
// - The service keeps no mutable state; codes, verifiers and cookie values are never logged.
//
//   service->exchangeCode(code, verifier, clientType)
//       ->success(OperationQueue::main(), [](const OAuthCodeExchangeResponse& r) { use(r.lxauth); });

#include <memory>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

// The generate answer: {"redirect_uri": URL}; an answer without it, or whose value is no URL,
// fails decoding.
struct OAuthCodeGenerateResponse {
  platform::foundation::URL redirectURL;

  explicit OAuthCodeGenerateResponse(platform::foundation::URL redirectURL) : redirectURL(std::move(redirectURL)) {}
  // The value of redirectURL's first "code" query item, if any.
  [[nodiscard]] std::optional<std::string> code() const;
};

// The older session cookies of an exchange answer.
struct OAuthCodeExchangeResponse {
  std::string lxauth;
  std::string csrf;
  std::optional<std::string> trustedDeviceID;

  OAuthCodeExchangeResponse(std::string lxauth, std::string csrf, std::optional<std::string> trustedDeviceID)
      : lxauth(std::move(lxauth)), csrf(std::move(csrf)), trustedDeviceID(std::move(trustedDeviceID)) {}
  // From the cookies the response sets: "lxauth" and "csrf-token" are required (else
  // NetworkServiceError::missingCookies naming both, auth token first), "tdi" is optional.
  [[nodiscard]] static foundation::Result<OAuthCodeExchangeResponse> make(const network::NetworkResponse& networkResponse);

  friend bool operator==(const OAuthCodeExchangeResponse&, const OAuthCodeExchangeResponse&) = default;
};

class OAuthService {
 public:
  virtual ~OAuthService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuthCodeGenerateResponse>> generateCode(
      const std::string& codeChallenge, const std::string& clientID) = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuthCodeExchangeResponse>> exchangeCode(
      const std::string& code, const std::string& codeVerifier, const std::string& clientID) = 0;
};

class OAuthServiceImpl final : public OAuthService {
 public:
  // Builds the two requests from the environments.
  struct RequestFactory {
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<OAuth2URLEnvironment> urlEnvironment;

    [[nodiscard]] network::URLRequest generateRequest(const std::string& codeChallenge, const std::string& clientID) const;
    [[nodiscard]] network::URLRequest exchangeRequest(const std::string& code, const std::string& codeVerifier,
                                                      const std::string& clientID) const;
  };

  OAuthServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                   std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                   std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                   std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuthCodeGenerateResponse>> generateCode(
      const std::string& codeChallenge, const std::string& clientID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuthCodeExchangeResponse>> exchangeCode(
      const std::string& code, const std::string& codeVerifier, const std::string& clientID) override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
};

}  // namespace lx::oauth2

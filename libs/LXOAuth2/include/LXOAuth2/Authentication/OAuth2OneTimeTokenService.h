#pragma once

// OAuth2OneTimeTokenService: exchanges the current access token for a short-lived one-time
// token bound to a fresh PKCE challenge, for opening the account website already signed in.
//
// Guarantees:
// - Every call draws a new PKCE pair and asks the credentials provider for fresh credentials;
//   the token request goes through the loose network service. Continuations run on the main
//   operation queue; the durations of both steps and the request's outcome are tracked.
// - The token, the verifier, the challenge and the access token are never logged and never
//   appear in an error text.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

// A one-time token and the PKCE verifier whose challenge it is bound to.
struct SessionTransferToken {
  std::string token;
  std::string verifier;

  friend bool operator==(const SessionTransferToken&, const SessionTransferToken&) = default;
};

class OAuth2OneTimeTokenService {
 public:
  virtual ~OAuth2OneTimeTokenService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<SessionTransferToken>> getSessionTransferToken() = 0;
};

class OAuth2OneTimeTokenServiceImpl final : public OAuth2OneTimeTokenService {
 public:
  // The token request: every member always present.
  struct OneTimeTokenRequestBody {
    std::string grantType = "urn:ietf:params:oauth:grant-type:token-exchange";         // "grant_type"
    std::string clientID;                                                              // "client_id"
    std::string subjectTokenType = "urn:ietf:params:oauth:token-type:access_token";    // "subject_token_type"
    std::string subjectToken;                                                          // "subject_token"
    std::string requestedTokenType = "urn:lexivolta:params:oauth:token-type:authn_nonce_token";  // "requested_token_type"
    std::string audience = "funnel";                                                   // "audience"
    std::string loginHintChallenge;                                                    // "login_hint_challenge"

    friend bool operator==(const OneTimeTokenRequestBody&, const OneTimeTokenRequestBody&) = default;
  };

  // The answer; all three members are required, only the token is used.
  struct OneTimeTokenResponse {
    std::string accessToken;      // "access_token"
    std::int64_t expiresIn = 0;   // "expires_in"
    std::string issuedTokenType;  // "issued_token_type"

    friend bool operator==(const OneTimeTokenResponse&, const OneTimeTokenResponse&) = default;
  };

  struct RequestFactory {
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<OAuth2URLEnvironment> urlEnvironment;

    // POST authServiceURL + "/tokens/v4/api/oauth2/token".
    [[nodiscard]] network::URLRequest tokenRequest(const std::string& accessToken, const std::string& challenge) const;
  };

  OAuth2OneTimeTokenServiceImpl(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                std::shared_ptr<network::NetworkService> looseNetworkService,
                                std::shared_ptr<OAuth2CredentialsProvider> credentialsService,
                                std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<SessionTransferToken>> getSessionTransferToken() override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OneTimeTokenResponse>> requestToken(const std::string& accessToken,
                                                                                      const std::string& challenge) const;

  std::shared_ptr<network::NetworkService> looseNetworkService_;
  std::shared_ptr<OAuth2CredentialsProvider> credentialsService_;
  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment_;
  RequestFactory requestFactory_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
};

void to_json(nlohmann::json& json, const OAuth2OneTimeTokenServiceImpl::OneTimeTokenRequestBody& body);
void from_json(const nlohmann::json& json, OAuth2OneTimeTokenServiceImpl::OneTimeTokenRequestBody& body);
void to_json(nlohmann::json& json, const OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse& response);
void from_json(const nlohmann::json& json, OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse& response);

}  // namespace lx::oauth2

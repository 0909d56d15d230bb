#pragma once

// OAuth2AuthenticationServiceImpl: the code exchange of a browser sign-in at the token endpoint
// (loose network service), and native sign-in at "/auth/v4/api/native-sign-in" (OAuth2 network
// service), with the request bodies and the error body of these endpoints.
//
// Guarantees:
// - Every result is delivered on the main operation queue; code-exchange outcomes are reported
//   to the tracker first (version v4). Native sign-in is not tracked.
// - A native sign-in with custom credentials carries "Authorization: Bearer <their token>" and
//   is sent without the request authorizer. It is registered with CallerCredentialedRequests
//   while it runs, so OAuth2AuthenticationServiceRetryPolicy never refreshes and resends it
//   with the application's token.
// - No code, verifier or token is logged or put into an error text.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationService.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceRetryPolicy.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

class OAuth2AuthenticationServiceImpl final : public OAuth2AuthenticationService {
 public:
  // The body of the code exchange.
  struct ExchangeCodeRequest {
    std::string code;                            // "authorization_code"
    std::string codeVerifier;                    // "code_verifier"
    std::string clientID;                        // "client_id"
    std::string grantType = "authorization_code";  // "grant_type"
    std::optional<std::string> trustedDeviceID;  // "device_id", left out when absent

    friend bool operator==(const ExchangeCodeRequest&, const ExchangeCodeRequest&) = default;
  };

  // What the social provider returned, with the user's profile; written as one object:
  // {"access_token"|"code": text, "name"?: text, "email"?: text}.
  struct SocialRequestPayload {
    struct User {
      std::optional<std::string> name;
      std::optional<std::string> email;

      User(std::optional<std::string> name = std::nullopt, std::optional<std::string> email = std::nullopt)
          : name(std::move(name)), email(std::move(email)) {}
      friend bool operator==(const User&, const User&) = default;
    };
    struct AccessToken {
      std::string token;
      User user;
      friend bool operator==(const AccessToken&, const AccessToken&) = default;
    };
    struct Code {
      std::string code;
      User user;
      friend bool operator==(const Code&, const Code&) = default;
    };

    [[nodiscard]] static SocialRequestPayload accessToken(std::string token, User user) {
      return SocialRequestPayload{AccessToken{std::move(token), std::move(user)}};
    }
    [[nodiscard]] static SocialRequestPayload code(std::string code, User user) {
      return SocialRequestPayload{Code{std::move(code), std::move(user)}};
    }

    std::variant<AccessToken, Code> value;
    friend bool operator==(const SocialRequestPayload&, const SocialRequestPayload&) = default;
  };

  // {"disableMarketingEmails": Boolean} (camel case, unlike the other keys).
  struct CustomFields {
    bool disableMarketingEmails = false;
    friend bool operator==(const CustomFields&, const CustomFields&) = default;
  };

  // The native sign-in body for Google: {"google_signin": payload, "device_id"?, "groups"?,
  // "custom_fields"?}.
  struct SignonContextGoogle {
    SocialRequestPayload googleSignup;
    std::optional<std::string> trustedDeviceID;
    std::optional<std::vector<std::string>> groups;
    std::optional<CustomFields> customFields;

    SignonContextGoogle(SocialRequestPayload googleSignup, std::optional<std::string> trustedDeviceID,
                        std::optional<std::vector<std::string>> groups, bool disableMarketingEmails)
        : googleSignup(std::move(googleSignup)),
          trustedDeviceID(std::move(trustedDeviceID)),
          groups(std::move(groups)),
          customFields(CustomFields{disableMarketingEmails}) {}
  };

  // The same for Apple, under "apple_signin".
  struct SignonContextApple {
    SocialRequestPayload appleSignup;
    std::optional<std::string> trustedDeviceID;
    std::optional<std::vector<std::string>> groups;
    std::optional<CustomFields> customFields;

    SignonContextApple(SocialRequestPayload appleSignup, std::optional<std::string> trustedDeviceID,
                       std::optional<std::vector<std::string>> groups, bool disableMarketingEmails)
        : appleSignup(std::move(appleSignup)),
          trustedDeviceID(std::move(trustedDeviceID)),
          groups(std::move(groups)),
          customFields(CustomFields{disableMarketingEmails}) {}
  };

  // Builds the service's requests from its own copies of the environments.
  struct RequestFactory {
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<OAuth2URLEnvironment> urlEnvironment;

    // POST authServiceURL + "/tokens/v4/api/oauth2/token", JSON body.
    [[nodiscard]] network::URLRequest tokenRequest(const ExchangeCodeRequest& body) const;
    // POST authServiceURL + "/auth/v4/api/native-sign-in" with the provider's body.
    [[nodiscard]] network::URLRequest nativeSignonRequest(const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider,
                                                          const OAuth2SocialSignonPayload& payload) const;
  };

  OAuth2AuthenticationServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                  std::shared_ptr<network::NetworkService> looseNetworkService,
                                  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker,
                                  std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests =
                                      CallerCredentialedRequests::shared());

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> unifiedSignonExchangeCode(
      const std::string& code, const std::string& codeVerifier, const std::optional<std::string>& trustedDeviceID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider, const OAuth2SocialSignonPayload& payload) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2Credentials& customCredentials, const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider,
      const OAuth2SocialSignonPayload& payload) override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  std::shared_ptr<network::NetworkService> networkService_;
  std::shared_ptr<network::NetworkService> looseNetworkService_;
  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
  RequestFactory requestFactory_;
  std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests_;
};

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::ExchangeCodeRequest& body);
void from_json(const nlohmann::json& json, OAuth2AuthenticationServiceImpl::ExchangeCodeRequest& body);
void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SocialRequestPayload& payload);
void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::CustomFields& fields);
void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SignonContextGoogle& context);
void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SignonContextApple& context);

}  // namespace lx::oauth2

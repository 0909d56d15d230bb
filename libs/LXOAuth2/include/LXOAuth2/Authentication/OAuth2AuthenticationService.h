#pragma once

// OAuth2AuthenticationService: turns a sign-in proof into OAuth2 credentials at the account
// backend: the authorization code of a browser sign-in with PKCE, or a social provider's token
// posted to native sign-in (with the current credentials, or with credentials the caller gives).
//
// Guarantees:
// - Every result is delivered on the main operation queue; nothing is stored.
// - Codes, verifiers and tokens are never logged and never appear in an error's text.
//
//   service->unifiedSignonExchangeCode(code, verifier, tdi)
//       ->success(OperationQueue::main(), [](const OAuth2AuthDTO& dto) { store(dto); });

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2 {

// What a caller knows after the social provider's own sign-in. JSON keys are the field names;
// the optional ones are written only when present.
struct OAuth2SocialSignonPayload {
  std::string socialProviderToken;
  std::optional<std::string> tdi;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::vector<std::string>> groups;
  bool disableMarketingEmails = false;

  OAuth2SocialSignonPayload() = default;
  OAuth2SocialSignonPayload(std::string socialProviderToken, std::optional<std::string> tdi,
                            std::optional<std::string> name, std::optional<std::string> email,
                            std::optional<std::vector<std::string>> groups, bool disableMarketingEmails)
      : socialProviderToken(std::move(socialProviderToken)),
        tdi(std::move(tdi)),
        name(std::move(name)),
        email(std::move(email)),
        groups(std::move(groups)),
        disableMarketingEmails(disableMarketingEmails) {}

  friend bool operator==(const OAuth2SocialSignonPayload&, const OAuth2SocialSignonPayload&) = default;
};

void to_json(nlohmann::json& json, const OAuth2SocialSignonPayload& payload);
// Needs "socialProviderToken" and "disableMarketingEmails"; throws a decoding Error otherwise.
void from_json(const nlohmann::json& json, OAuth2SocialSignonPayload& payload);

// Makes the body of a native sign-in request from the payload (for instance a Google or Apple
// sign-on context). Cannot fail; a body that cannot be written as JSON text is left out.
class OAuth2SocialSignonCodeExchangeRequestBodyProvider {
 public:
  virtual ~OAuth2SocialSignonCodeExchangeRequestBodyProvider() = default;
  [[nodiscard]] virtual nlohmann::json requestBody(const OAuth2SocialSignonPayload& payload) const = 0;
};

// The credentials of a native sign-in and whether it signed in or signed up.
using OAuth2SocialSignonResult = std::pair<OAuth2AuthDTO, OAuth2NativeSignonAction>;

class OAuth2AuthenticationService {
 public:
  virtual ~OAuth2AuthenticationService() = default;

  // Exchanges the authorization code of a browser sign-in and its PKCE verifier at the token
  // endpoint.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> unifiedSignonExchangeCode(
      const std::string& code, const std::string& codeVerifier, const std::optional<std::string>& trustedDeviceID) = 0;
  // Native sign-in authorized with the current OAuth2 credentials.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider, const OAuth2SocialSignonPayload& payload) = 0;
  // Native sign-in with the caller's credentials as the only credential: never signed, and
  // never resent with the application's own token.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const OAuth2Credentials& customCredentials, const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider,
      const OAuth2SocialSignonPayload& payload) = 0;
};

}  // namespace lx::oauth2

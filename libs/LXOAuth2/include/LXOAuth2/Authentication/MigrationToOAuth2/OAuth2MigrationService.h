#pragma once

// OAuth2MigrationService: exchanges the older "lxauth" token for OAuth2 credentials at the
// token endpoint by an OAuth 2.0 token exchange (RFC 8693 style, JSON body).
//
// Guarantees:
// - One POST to authServiceURL + "/tokens/v4/api/oauth2/token" through the loose network
//   service; the result is delivered on the main operation queue after the outcome has been
//   reported to the tracker (with the caller's isInitial, which changes nothing else).
// - Network, status and decoding errors reach the caller unchanged; no token is logged or put
//   into an error text.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

class OAuth2MigrationService {
 public:
  virtual ~OAuth2MigrationService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2CredentialsResponse>> migrate(
      const std::string& lxauthToken, const std::optional<std::string>& tdi, bool isInitial) = 0;
};

class OAuth2MigrationServiceImpl final : public OAuth2MigrationService {
 public:
  // The exchange body. The three fixed members always hold their constants, also when read
  // from JSON that says otherwise.
  struct MigrationRequestBody {
    static constexpr const char* grantType = "urn:ietf:params:oauth:grant-type:token-exchange";  // "grant_type"
    static constexpr const char* subjectTokenType = "urn:lexivolta:params:oauth:token-type:lxauth";  // "subject_token_type"
    std::string clientID;                                                 // "client_id"
    static constexpr const char* scopes = "lexivolta.capi.all";           // "scopes", one text
    std::string subjectToken;                                             // "subject_token"
    std::optional<std::string> deviceID;                                  // "device_id", left out when absent

    friend bool operator==(const MigrationRequestBody&, const MigrationRequestBody&) = default;
  };

  struct RequestFactory {
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<OAuth2URLEnvironment> urlEnvironment;

    [[nodiscard]] network::URLRequest exchangeRequest(const std::string& lxauthToken,
                                                      const std::optional<std::string>& tdi) const;
  };

  OAuth2MigrationServiceImpl(std::shared_ptr<network::NetworkService> looseNetworkService,
                             std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                             std::shared_ptr<OAuth2URLEnvironment> urlEnvironment, std::string clientVersion,
                             std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2CredentialsResponse>> migrate(
      const std::string& lxauthToken, const std::optional<std::string>& tdi, bool isInitial) override;

  [[nodiscard]] const std::string& clientVersion() const { return clientVersion_; }
  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  std::shared_ptr<network::NetworkService> looseNetworkService_;
  std::string clientVersion_;
  RequestFactory requestFactory_;
  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
};

void to_json(nlohmann::json& json, const OAuth2MigrationServiceImpl::MigrationRequestBody& body);
void from_json(const nlohmann::json& json, OAuth2MigrationServiceImpl::MigrationRequestBody& body);

}  // namespace lx::oauth2

#pragma once

// Credentials of an anonymous user: one POST to the token endpoint with the client-id grant.
//
// Guarantees:
// - Each call sends one request, "application/json;charset=UTF-8" to the auth service's
//   "/tokens/v4/api/oauth2/token" with exactly {"client_id": clientType, "grant_type":
//   "urn:ietf:params:oauth:grant-type:client_id"}, through authorizeAndLoadJSON of the loose
//   network service (client headers, never an access token). Nothing is coalesced, cached,
//   logged or stored.
// - The task succeeds on the main operation queue with the answer converted there (lifetimes
//   count from that moment; "device_id" is not kept), or fails with what the network service
//   and the decoder report: serverError for statuses outside 200 to 299, emptyResponse, the
//   transport's error, the decoder's error for an answer that is no token answer.
//
//   anonymousService->authenticateAnonymous()->success(OperationQueue::main(), store);

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2Environments.h"

namespace lx::oauth2 {

class OAuth2AnonymousService {
 public:
  virtual ~OAuth2AnonymousService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2Credentials>> authenticateAnonymous() = 0;
};

class OAuth2AnonymousServiceImpl final : public OAuth2AnonymousService {
 public:
  // {"client_id", "grant_type"}.
  struct AnonymousTokenRequestBody {
    static constexpr const char* clientIDGrantType = "urn:ietf:params:oauth:grant-type:client_id";

    std::string clientID;
    std::string grantType = clientIDGrantType;

    friend bool operator==(const AnonymousTokenRequestBody&, const AnonymousTokenRequestBody&) = default;
  };

  struct RequestFactory {
    std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment;

    [[nodiscard]] network::URLRequest makeAnonymousTokenRequest() const;
  };

  OAuth2AnonymousServiceImpl(std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
                             std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment,
                             std::shared_ptr<network::NetworkService> looseNetworkService);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2Credentials>> authenticateAnonymous() override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  std::shared_ptr<network::NetworkService> looseNetworkService_;
  RequestFactory requestFactory_;
};

void to_json(nlohmann::json& json, const OAuth2AnonymousServiceImpl::AnonymousTokenRequestBody& body);
void from_json(const nlohmann::json& json, OAuth2AnonymousServiceImpl::AnonymousTokenRequestBody& body);

}  // namespace lx::oauth2

#include "LXOAuth2/Authentication/OAuth2AnonymousService.h"

#include <nlohmann/json.hpp>

#include "../Core/JSONFields.h"
#include "../Core/RequestBodies.h"
#include "LXFoundation/Tasks/LXTaskJSON.h"
#include "LXFoundation/Tasks/OperationQueues.h"

namespace lx::oauth2 {

namespace {
constexpr const char* tokenPath = "/tokens/v4/api/oauth2/token";
}

void to_json(nlohmann::json& json, const OAuth2AnonymousServiceImpl::AnonymousTokenRequestBody& body) {
  json = nlohmann::json::object();
  json["client_id"] = body.clientID;
  json["grant_type"] = body.grantType;
}

void from_json(const nlohmann::json& json, OAuth2AnonymousServiceImpl::AnonymousTokenRequestBody& body) {
  body.clientID = detail::requiredString(json, "client_id");
  body.grantType = detail::requiredString(json, "grant_type");
}

network::URLRequest OAuth2AnonymousServiceImpl::RequestFactory::makeAnonymousTokenRequest() const {
  const AnonymousTokenRequestBody body{clientEnvironment->clientType(), AnonymousTokenRequestBody::clientIDGrantType};
  return detail::makeJSONPostRequest(appendingPathComponent(urlEnvironment->authServiceURL(), tokenPath), body);
}

OAuth2AnonymousServiceImpl::OAuth2AnonymousServiceImpl(std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
                                                       std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment,
                                                       std::shared_ptr<network::NetworkService> looseNetworkService)
    : looseNetworkService_(std::move(looseNetworkService)),
      requestFactory_{std::move(clientEnvironment), std::move(urlEnvironment)} {}

std::shared_ptr<foundation::LXTask<OAuth2Credentials>> OAuth2AnonymousServiceImpl::authenticateAnonymous() {
  return looseNetworkService_->authorizeAndLoadJSON<OAuth2CredentialsResponse>(requestFactory_.makeAnonymousTokenRequest())
      ->template map<OAuth2Credentials>(platform::foundation::OperationQueue::main(),
                                        [](const OAuth2CredentialsResponse& answer) { return OAuth2Credentials(answer); });
}

}  // namespace lx::oauth2

#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2MigrationService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Authentication/AuthJSONCoding.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::oauth2 {

using foundation::LXTask;
using foundation::Result;
using platform::foundation::OperationQueue;

namespace {

constexpr const char* kTokenPath = "/tokens/v4/api/oauth2/token";

using ExchangeAnswer = std::pair<OAuth2CredentialsResponse, std::shared_ptr<const platform::network::HTTPURLResponse>>;

}  // namespace

void to_json(nlohmann::json& json, const OAuth2MigrationServiceImpl::MigrationRequestBody& body) {
  using Body = OAuth2MigrationServiceImpl::MigrationRequestBody;
  json = nlohmann::json{{"grant_type", Body::grantType},
                        {"subject_token_type", Body::subjectTokenType},
                        {"client_id", body.clientID},
                        {"scopes", Body::scopes},
                        {"subject_token", body.subjectToken}};
  if (body.deviceID) json["device_id"] = *body.deviceID;
}

void from_json(const nlohmann::json& json, OAuth2MigrationServiceImpl::MigrationRequestBody& body) {
  body.subjectToken = authjson::requireString(json, "subject_token");
  body.clientID = authjson::requireString(json, "client_id");
  body.deviceID = authjson::optionalString(json, "device_id");
}

network::URLRequest OAuth2MigrationServiceImpl::RequestFactory::exchangeRequest(const std::string& lxauthToken,
                                                                               const std::optional<std::string>& tdi) const {
  MigrationRequestBody body;
  body.clientID = clientEnvironment->clientType();
  body.subjectToken = lxauthToken;
  body.deviceID = tdi;
  return network::makeURLRequest(network::HTTPMethod::post, appendingPathComponent(urlEnvironment->authServiceURL(), kTokenPath),
                                 network::HTTPContentType::jsonWithUTF8(), authjson::encodedBody(nlohmann::json(body)));
}

OAuth2MigrationServiceImpl::OAuth2MigrationServiceImpl(std::shared_ptr<network::NetworkService> looseNetworkService,
                                                       std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                                       std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                                       std::string clientVersion,
                                                       std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker)
    : looseNetworkService_(std::move(looseNetworkService)),
      clientVersion_(std::move(clientVersion)),
      requestFactory_{clientEnvironment, urlEnvironment},
      clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      unifiedAuthTracker_(std::move(unifiedAuthTracker)) {}

std::shared_ptr<LXTask<OAuth2CredentialsResponse>> OAuth2MigrationServiceImpl::migrate(const std::string& lxauthToken,
                                                                                       const std::optional<std::string>& tdi,
                                                                                       bool isInitial) {
  const network::URLRequest request = requestFactory_.exchangeRequest(lxauthToken, tdi);
  auto decoded = network::decodeJSONAndKeepResponse<OAuth2CredentialsResponse>(
      network::analyzeNetworkResponse(looseNetworkService_->authorizeAndLoad(request)));
  return decoded
      ->finally(OperationQueue::main(),
                [tracker = unifiedAuthTracker_, isInitial](const Result<ExchangeAnswer>& result) {
                  if (!tracker) return;
                  if (auto error = result.error()) {
                    tracker->trackExchangeStatus(nullptr, error, isInitial);
                  } else {
                    tracker->trackExchangeStatus(result.value()->second, std::nullopt, isInitial);
                  }
                })
      ->map(OperationQueue::main(), [](const ExchangeAnswer& answer) { return answer.first; });
}

}  // namespace lx::oauth2

#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "../../Core/JSONFields.h"
#include "../../Core/RequestBodies.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

using foundation::Error;
using foundation::LXTask;
using platform::foundation::OperationQueue;

namespace {
constexpr const char* refreshPath = "/tokens/v4/api/oauth2/token";
constexpr const char* revokePath = "/tokens/v4/api/revoke-by-refresh-token";
}  // namespace

// ---- Bodies.

void to_json(nlohmann::json& json, const RefreshTokenBody& body) {
  json = nlohmann::json::object();
  json["refresh_token"] = body.refreshToken;
  json["grant_type"] = body.grantType;
  json["client_id"] = body.clientID;
}

void from_json(const nlohmann::json& json, RefreshTokenBody& body) {
  body.refreshToken = detail::requiredString(json, "refresh_token");
  body.grantType = detail::requiredString(json, "grant_type");
  body.clientID = detail::requiredString(json, "client_id");
}

void to_json(nlohmann::json& json, const RevokeTokenBody& body) {
  json = nlohmann::json::object();
  json["client_id"] = body.clientID;
  json["refresh_token"] = body.refreshToken;
}

void from_json(const nlohmann::json& json, RevokeTokenBody& body) {
  body.clientID = detail::requiredString(json, "client_id");
  body.refreshToken = detail::requiredString(json, "refresh_token");
}

// ---- Error body.

std::optional<TokenRefreshErrorInfo> TokenRefreshErrorInfo::decode(const platform::foundation::Data& body) {
  if (body.size() > maximumBodySize) return std::nullopt;
  const auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto found = json.find("message");
  if (found == json.end() || found->is_null()) return TokenRefreshErrorInfo();
  if (!found->is_string()) return std::nullopt;
  return TokenRefreshErrorInfo(found->get<std::string>());
}

std::optional<std::string> TokenRefreshErrorInfo::optionalErrorDescriptionDetails() const {
  if (!message) return std::nullopt;
  return "{ message: " + *message + " }";
}

std::string TokenRefreshErrorInfo::errorDescriptionDetails() const {
  return optionalErrorDescriptionDetails().value_or("nil");
}

// ---- Requests.

network::URLRequest OAuth2TokenRefreshServiceImpl::RequestFactory::makeRefreshRequest(
    const std::string& refreshToken) const {
  const RefreshTokenBody body{refreshToken, RefreshTokenBody::refreshTokenGrantType, clientEnvironment->clientType()};
  return detail::makeJSONPostRequest(appendingPathComponent(urlEnvironment->authServiceURL(), refreshPath), body);
}

network::URLRequest OAuth2TokenRefreshServiceImpl::RequestFactory::makeRevokeRequest(
    const std::string& refreshToken) const {
  const RevokeTokenBody body{clientEnvironment->clientType(), refreshToken};
  return detail::makeJSONPostRequest(appendingPathComponent(urlEnvironment->authServiceURL(), revokePath), body);
}

// ---- Service.

OAuth2TokenRefreshServiceImpl::OAuth2TokenRefreshServiceImpl(
    std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
    std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment,
    std::shared_ptr<network::NetworkService> looseNetworkService, std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker)
    : looseNetworkService_(std::move(looseNetworkService)),
      clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      requestFactory_{clientEnvironment_, urlEnvironment_},
      unifiedAuthTracker_(std::move(unifiedAuthTracker)) {}

std::shared_ptr<LXTask<OAuth2Credentials>> OAuth2TokenRefreshServiceImpl::refresh(const OAuth2Credentials& credentials) {
  using Decoded = std::pair<OAuth2CredentialsResponse, std::shared_ptr<const network::HTTPURLResponse>>;
  const auto request = requestFactory_.makeRefreshRequest(credentials.refreshToken);
  auto analyzed = network::analyzeNetworkResponse(
      looseNetworkService_->authorizeAndLoad(request),
      [](const platform::foundation::Data& body) -> std::shared_ptr<const network::NetworkServiceServerErrorInfo> {
        auto info = TokenRefreshErrorInfo::decode(body);
        if (!info) return nullptr;
        return std::make_shared<const TokenRefreshErrorInfo>(std::move(*info));
      });
  auto decoded = network::decodeJSONAndKeepResponse<OAuth2CredentialsResponse>(analyzed);

  const auto& main = OperationQueue::main();
  auto tracker = unifiedAuthTracker_;
  auto refreshTokenID = credentials.refreshTokenID;
  return decoded
      ->catch_(main,
               [tracker, refreshTokenID](const Error& error) {
                 if (tracker) tracker->trackRefreshStatus(refreshTokenID, nullptr, error);
               })
      ->template map<OAuth2Credentials>(main, [tracker, refreshTokenID](const Decoded& answer) {
        if (tracker) tracker->trackRefreshStatus(refreshTokenID, answer.second, std::nullopt);
        return OAuth2Credentials(answer.first);
      });
}

std::shared_ptr<LXTask<void>> OAuth2TokenRefreshServiceImpl::revoke(const OAuth2Credentials& credentials) {
  const auto request = requestFactory_.makeRevokeRequest(credentials.refreshToken);
  return network::analyzeNetworkResponse(looseNetworkService_->authorizeAndLoad(request))
      ->template map<void>(OperationQueue::main(), [](const network::NetworkResponse&) {});
}

}  // namespace lx::oauth2

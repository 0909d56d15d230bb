#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Authentication/AuthJSONCoding.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::oauth2 {

using foundation::LXTask;
using foundation::Result;
using network::NetworkResponse;
using platform::foundation::OperationQueue;

namespace {

constexpr const char* kTokenPath = "/tokens/v4/api/oauth2/token";
constexpr const char* kNativeSignonPath = "/auth/v4/api/native-sign-in";

using CodeExchangeAnswer = std::pair<OAuth2CredentialsResponse, std::shared_ptr<const platform::network::HTTPURLResponse>>;

network::URLRequest jsonPost(const platform::foundation::URL& url, const nlohmann::json& body) {
  return network::makeURLRequest(network::HTTPMethod::post, url, network::HTTPContentType::jsonWithUTF8(),
                                 authjson::encodedBody(body));
}

// Status analysis with the sign-in error body, the envelope, then the pair on the main queue.
std::shared_ptr<LXTask<OAuth2SocialSignonResult>> finishNativeSignon(const network::NetworkResponseTask& loaded) {
  auto analyzed = network::analyzeNetworkResponse(
      loaded, [](const platform::foundation::Data& body) -> std::shared_ptr<const network::NetworkServiceServerErrorInfo> {
        return AuthenticationErrorInfo::decode(body);
      });
  return network::decodeData(analyzed)
      ->decodeJSON<OAuth2CredentialsNativeSignonResponse>()
      ->map(OperationQueue::main(), [](const OAuth2CredentialsNativeSignonResponse& envelope) {
        return OAuth2SocialSignonResult(OAuth2AuthDTO(envelope), envelope.action);
      });
}

void writeUser(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SocialRequestPayload::User& user) {
  if (user.name) json["name"] = *user.name;
  if (user.email) json["email"] = *user.email;
}

template <class Context>
void writeContext(nlohmann::json& json, const char* payloadKey,
                  const OAuth2AuthenticationServiceImpl::SocialRequestPayload& payload, const Context& context) {
  json = nlohmann::json::object();
  json[payloadKey] = payload;
  if (context.trustedDeviceID) json["device_id"] = *context.trustedDeviceID;
  if (context.groups) json["groups"] = *context.groups;
  if (context.customFields) json["custom_fields"] = *context.customFields;
}

}  // namespace

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::ExchangeCodeRequest& body) {
  json = nlohmann::json{{"authorization_code", body.code},
                        {"code_verifier", body.codeVerifier},
                        {"client_id", body.clientID},
                        {"grant_type", body.grantType}};
  if (body.trustedDeviceID) json["device_id"] = *body.trustedDeviceID;
}

void from_json(const nlohmann::json& json, OAuth2AuthenticationServiceImpl::ExchangeCodeRequest& body) {
  body.code = authjson::requireString(json, "authorization_code");
  body.codeVerifier = authjson::requireString(json, "code_verifier");
  body.clientID = authjson::requireString(json, "client_id");
  body.grantType = authjson::requireString(json, "grant_type");
  body.trustedDeviceID = authjson::optionalString(json, "device_id");
}

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SocialRequestPayload& payload) {
  using Payload = OAuth2AuthenticationServiceImpl::SocialRequestPayload;
  json = nlohmann::json::object();
  if (const auto* token = std::get_if<Payload::AccessToken>(&payload.value)) {
    json["access_token"] = token->token;
    writeUser(json, token->user);
  } else {
    const auto& code = std::get<Payload::Code>(payload.value);
    json["code"] = code.code;
    writeUser(json, code.user);
  }
}

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::CustomFields& fields) {
  json = nlohmann::json{{"disableMarketingEmails", fields.disableMarketingEmails}};
}

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SignonContextGoogle& context) {
  writeContext(json, "google_signin", context.googleSignup, context);
}

void to_json(nlohmann::json& json, const OAuth2AuthenticationServiceImpl::SignonContextApple& context) {
  writeContext(json, "apple_signin", context.appleSignup, context);
}

void to_json(nlohmann::json& json, const OAuth2SocialSignonPayload& payload) {
  json = nlohmann::json{{"socialProviderToken", payload.socialProviderToken}};
  if (payload.tdi) json["tdi"] = *payload.tdi;
  if (payload.name) json["name"] = *payload.name;
  if (payload.email) json["email"] = *payload.email;
  if (payload.groups) json["groups"] = *payload.groups;
  json["disableMarketingEmails"] = payload.disableMarketingEmails;
}

void from_json(const nlohmann::json& json, OAuth2SocialSignonPayload& payload) {
  payload.socialProviderToken = authjson::requireString(json, "socialProviderToken");
  payload.tdi = authjson::optionalString(json, "tdi");
  payload.name = authjson::optionalString(json, "name");
  payload.email = authjson::optionalString(json, "email");
  payload.groups = authjson::optionalStrings(json, "groups");
  payload.disableMarketingEmails = authjson::requireBool(json, "disableMarketingEmails");
}

network::URLRequest OAuth2AuthenticationServiceImpl::RequestFactory::tokenRequest(const ExchangeCodeRequest& body) const {
  return jsonPost(appendingPathComponent(urlEnvironment->authServiceURL(), kTokenPath), body);
}

network::URLRequest OAuth2AuthenticationServiceImpl::RequestFactory::nativeSignonRequest(
    const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider, const OAuth2SocialSignonPayload& payload) const {
  return jsonPost(appendingPathComponent(urlEnvironment->authServiceURL(), kNativeSignonPath),
                  provider.requestBody(payload));
}

OAuth2AuthenticationServiceImpl::OAuth2AuthenticationServiceImpl(
    std::shared_ptr<network::NetworkService> networkService, std::shared_ptr<network::NetworkService> looseNetworkService,
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
    std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker,
    std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests)
    : networkService_(std::move(networkService)),
      looseNetworkService_(std::move(looseNetworkService)),
      clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      unifiedAuthTracker_(std::move(unifiedAuthTracker)),
      requestFactory_{clientEnvironment_, urlEnvironment_},
      callerCredentialedRequests_(std::move(callerCredentialedRequests)) {}

std::shared_ptr<LXTask<OAuth2AuthDTO>> OAuth2AuthenticationServiceImpl::unifiedSignonExchangeCode(
    const std::string& code, const std::string& codeVerifier, const std::optional<std::string>& trustedDeviceID) {
  ExchangeCodeRequest body;
  body.code = code;
  body.codeVerifier = codeVerifier;
  body.clientID = clientEnvironment_->clientType();
  body.trustedDeviceID = trustedDeviceID;
  const network::URLRequest request = requestFactory_.tokenRequest(body);

  auto decoded = network::decodeJSONAndKeepResponse<OAuth2CredentialsResponse>(
      network::analyzeNetworkResponse(looseNetworkService_->authorizeAndLoad(request)));
  return decoded
      ->finally(OperationQueue::main(),
                [tracker = unifiedAuthTracker_](const Result<CodeExchangeAnswer>& result) {
                  if (!tracker) return;
                  if (auto error = result.error()) {
                    tracker->trackCodeExchangeStatus(nullptr, error, UnifiedAuthTracker::CodeExchangeVersion::v4);
                  } else {
                    tracker->trackCodeExchangeStatus(result.value()->second, std::nullopt,
                                                     UnifiedAuthTracker::CodeExchangeVersion::v4);
                  }
                })
      ->map(OperationQueue::main(), [](const CodeExchangeAnswer& answer) { return OAuth2AuthDTO(answer.first); });
}

std::shared_ptr<LXTask<OAuth2SocialSignonResult>> OAuth2AuthenticationServiceImpl::socialSignonExchangeSocialToken(
    const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider, const OAuth2SocialSignonPayload& payload) {
  return finishNativeSignon(networkService_->authorizeAndLoad(requestFactory_.nativeSignonRequest(provider, payload)));
}

std::shared_ptr<LXTask<OAuth2SocialSignonResult>> OAuth2AuthenticationServiceImpl::socialSignonExchangeSocialToken(
    const OAuth2Credentials& customCredentials, const OAuth2SocialSignonCodeExchangeRequestBodyProvider& provider,
    const OAuth2SocialSignonPayload& payload) {
  network::URLRequest request = requestFactory_.nativeSignonRequest(provider, payload);
  network::attachHTTPHeaders(request, network::HTTPHeaders(std::map<network::HTTPHeaderName, std::string>{
                                          {network::HTTPHeaderName::authorization(),
                                           network::HTTPHeaderKnownValues::bearer(customCredentials.accessToken)}}));

  // Registered until the load (retries included) has completed, so that the retry policy can
  // tell this request from one signed with the application's token.
  auto registration = std::make_shared<std::shared_ptr<CallerCredentialedRequests::Registration>>(
      CallerCredentialedRequests::registerRequest(callerCredentialedRequests_, request));
  auto loaded = LXTask<NetworkResponse>::startAsync(
      [service = networkService_, request, registration](LXTask<NetworkResponse>::Completion completion) {
        service->load(request, [registration, completion = std::move(completion)](Result<NetworkResponse> result) {
          registration->reset();
          completion(std::move(result));
        });
      });
  return finishNativeSignon(loaded);
}

}  // namespace lx::oauth2

#include "LXOAuth2/Authentication/OAuth2OneTimeTokenService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Authentication/AuthJSONCoding.h"
#include "LXFoundation/FoundationExtensions/OpaqueTimestamp.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Authentication/PkceUtils.h"

namespace lx::oauth2 {

using foundation::LXTask;
using foundation::OpaqueTimestamp;
using foundation::Result;
using platform::foundation::OperationQueue;
using Flow = UnifiedAuthTracker::OneTimeTokenFlow;

namespace {

constexpr const char* kTokenPath = "/tokens/v4/api/oauth2/token";

using TokenAnswer = std::pair<OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse,
                              std::shared_ptr<const platform::network::HTTPURLResponse>>;

}  // namespace

void to_json(nlohmann::json& json, const OAuth2OneTimeTokenServiceImpl::OneTimeTokenRequestBody& body) {
  json = nlohmann::json{{"grant_type", body.grantType},
                        {"client_id", body.clientID},
                        {"subject_token_type", body.subjectTokenType},
                        {"subject_token", body.subjectToken},
                        {"requested_token_type", body.requestedTokenType},
                        {"audience", body.audience},
                        {"login_hint_challenge", body.loginHintChallenge}};
}

void from_json(const nlohmann::json& json, OAuth2OneTimeTokenServiceImpl::OneTimeTokenRequestBody& body) {
  body.grantType = authjson::requireString(json, "grant_type");
  body.clientID = authjson::requireString(json, "client_id");
  body.subjectTokenType = authjson::requireString(json, "subject_token_type");
  body.subjectToken = authjson::requireString(json, "subject_token");
  body.requestedTokenType = authjson::requireString(json, "requested_token_type");
  body.audience = authjson::requireString(json, "audience");
  body.loginHintChallenge = authjson::requireString(json, "login_hint_challenge");
}

void to_json(nlohmann::json& json, const OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse& response) {
  json = nlohmann::json{{"access_token", response.accessToken},
                        {"expires_in", response.expiresIn},
                        {"issued_token_type", response.issuedTokenType}};
}

void from_json(const nlohmann::json& json, OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse& response) {
  response.accessToken = authjson::requireString(json, "access_token");
  response.expiresIn = authjson::requireInt(json, "expires_in");
  response.issuedTokenType = authjson::requireString(json, "issued_token_type");
}

network::URLRequest OAuth2OneTimeTokenServiceImpl::RequestFactory::tokenRequest(const std::string& accessToken,
                                                                               const std::string& challenge) const {
  OneTimeTokenRequestBody body;
  body.clientID = clientEnvironment->clientType();
  body.subjectToken = accessToken;
  body.loginHintChallenge = challenge;
  return network::makeURLRequest(network::HTTPMethod::post, appendingPathComponent(urlEnvironment->authServiceURL(), kTokenPath),
                                 network::HTTPContentType::jsonWithUTF8(), authjson::encodedBody(nlohmann::json(body)));
}

OAuth2OneTimeTokenServiceImpl::OAuth2OneTimeTokenServiceImpl(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                                             std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                                             std::shared_ptr<network::NetworkService> looseNetworkService,
                                                             std::shared_ptr<OAuth2CredentialsProvider> credentialsService,
                                                             std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker)
    : looseNetworkService_(std::move(looseNetworkService)),
      credentialsService_(std::move(credentialsService)),
      clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      requestFactory_{clientEnvironment_, urlEnvironment_},
      unifiedAuthTracker_(std::move(unifiedAuthTracker)) {}

std::shared_ptr<LXTask<SessionTransferToken>> OAuth2OneTimeTokenServiceImpl::getSessionTransferToken() {
  auto pkce = PkceUtils::generatePkceValues();
  if (pkce.isFailure()) return LXTask<SessionTransferToken>::failure(*pkce.error());
  const PkceValues values = std::move(pkce).get();

  const OpaqueTimestamp credentialsStart;
  auto credentials = LXTask<OAuth2Credentials>::startAsync(
      [provider = credentialsService_](LXTask<OAuth2Credentials>::Completion completion) {
        provider->getOAuth2Credentials(std::move(completion));
      });
  // The factory and services are captured by value: the task does not depend on this object.
  return credentials
      ->finally(OperationQueue::main(),
                [tracker = unifiedAuthTracker_, credentialsStart](const Result<OAuth2Credentials>&) {
                  if (tracker) tracker->trackGetOneTimeTokenFlow(Flow::tokenRefresh, credentialsStart.timeIntervalUntilNow());
                })
      ->then(OperationQueue::main(), [self = OAuth2OneTimeTokenServiceImpl(*this), values](const OAuth2Credentials& current) {
        return self.requestToken(current.accessToken, values.challenge)
            ->map(OperationQueue::main(), [verifier = values.verifier](const OneTimeTokenResponse& response) {
              return SessionTransferToken{response.accessToken, verifier};
            });
      });
}

std::shared_ptr<LXTask<OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse>> OAuth2OneTimeTokenServiceImpl::requestToken(
    const std::string& accessToken, const std::string& challenge) const {
  const network::URLRequest request = requestFactory_.tokenRequest(accessToken, challenge);
  const OpaqueTimestamp requestStart;
  auto decoded = network::decodeJSONAndKeepResponse<OneTimeTokenResponse>(
      network::analyzeNetworkResponse(looseNetworkService_->authorizeAndLoad(request)));
  return decoded
      ->finally(OperationQueue::main(),
                [tracker = unifiedAuthTracker_, requestStart](const Result<TokenAnswer>& result) {
                  if (!tracker) return;
                  if (auto error = result.error()) {
                    tracker->trackGetOneTimeTokenStatus(nullptr, error);
                  } else {
                    tracker->trackGetOneTimeTokenStatus(result.value()->second, std::nullopt);
                  }
                  tracker->trackGetOneTimeTokenFlow(Flow::tokenRequest, requestStart.timeIntervalUntilNow());
                })
      ->map(OperationQueue::main(), [](const TokenAnswer& answer) { return answer.first; });
}

}  // namespace lx::oauth2

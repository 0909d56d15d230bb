#include "LXOAuth2/UnifiedSignin/OAuthService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/OperationQueue.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Tasks/LXTaskJSON.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXNetwork/HTTP/URLSessionHTTP.h"

namespace lx::oauth2 {

using foundation::Error;
using foundation::LXTask;
using foundation::Result;
using network::HTTPCookieName;
using network::NetworkResponse;
using network::NetworkServiceError;
using platform::foundation::OperationQueue;
using platform::foundation::URL;

namespace {

constexpr const char* kGeneratePath = "auth/v3/api/unified-login/code/generate";
constexpr const char* kExchangePath = "auth/v3/api/unified-login/code/exchange";

// {"redirect_uri": text}, read before it becomes a URL.
struct GenerateAnswer {
  std::string redirectURI;
};

void from_json(const nlohmann::json& json, GenerateAnswer& answer) { json.at("redirect_uri").get_to(answer.redirectURI); }

network::URLRequest makeRequest(const OAuthServiceImpl::RequestFactory& factory, const char* path,
                                const nlohmann::json& body) {
  std::optional<platform::foundation::Data> encoded;
  try {
    encoded = platform::foundation::dataFromString(body.dump());
  } catch (const nlohmann::json::exception&) {
    // A body that cannot be encoded is left out; the request still goes.
  }
  network::URLRequest request =
      network::makeURLRequest(network::HTTPMethod::post, appendingPathComponent(factory.urlEnvironment->authServiceURL(), path),
                              network::HTTPContentType::jsonWithUTF8(), std::move(encoded));
  if (auto origin = factory.clientEnvironment->origin()) {
    network::attachHTTPHeaders(request, {{"Referer", *origin + "/signin/oauth"}});
  }
  return request;
}

}  // namespace

std::optional<std::string> OAuthCodeGenerateResponse::code() const {
  auto parameters = foundation::tryQueryParameters(redirectURL);
  if (parameters.isFailure()) return std::nullopt;
  return parameters.get()["code"];
}

Result<OAuthCodeExchangeResponse> OAuthCodeExchangeResponse::make(const NetworkResponse& networkResponse) {
  const auto authToken = network::httpCookie(*networkResponse.response, HTTPCookieName::authToken());
  const auto csrfToken = network::httpCookie(*networkResponse.response, HTTPCookieName::csrfToken());
  if (!authToken || !csrfToken) {
    return Error(NetworkServiceError(
        NetworkServiceError::missingCookies{{HTTPCookieName::authToken(), HTTPCookieName::csrfToken()}}));
  }
  const auto trustedDevice = network::httpCookie(*networkResponse.response, HTTPCookieName::trustedDeviceID());
  return OAuthCodeExchangeResponse(authToken->value(), csrfToken->value(),
                                   trustedDevice ? std::optional<std::string>(trustedDevice->value()) : std::nullopt);
}

network::URLRequest OAuthServiceImpl::RequestFactory::generateRequest(const std::string& codeChallenge,
                                                                      const std::string& clientID) const {
  return makeRequest(*this, kGeneratePath, {{"code_challenge", codeChallenge}, {"client_id", clientID}});
}

network::URLRequest OAuthServiceImpl::RequestFactory::exchangeRequest(const std::string& code,
                                                                      const std::string& codeVerifier,
                                                                      const std::string& clientID) const {
  return makeRequest(*this, kExchangePath, {{"code", code}, {"code_verifier", codeVerifier}, {"client_id", clientID}});
}

OAuthServiceImpl::OAuthServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                   std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                   std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                   std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker)
    : networkService_(std::move(networkService)),
      requestFactory_{std::move(clientEnvironment), std::move(urlEnvironment)},
      unifiedAuthTracker_(std::move(unifiedAuthTracker)) {}

std::shared_ptr<LXTask<OAuthCodeGenerateResponse>> OAuthServiceImpl::generateCode(const std::string& codeChallenge,
                                                                                  const std::string& clientID) {
  return networkService_->authorizeAndLoadJSON<GenerateAnswer>(requestFactory_.generateRequest(codeChallenge, clientID))
      ->decode([](const GenerateAnswer& answer) -> Result<OAuthCodeGenerateResponse> {
        auto url = URL::fromString(answer.redirectURI);
        if (!url) {
          return Error(foundation::DecodingError::dataCorrupted(
              foundation::CodingContext{{"redirect_uri"}, "The redirect URI is no URL"}));
        }
        return OAuthCodeGenerateResponse(std::move(*url));
      });
}

std::shared_ptr<LXTask<OAuthCodeExchangeResponse>> OAuthServiceImpl::exchangeCode(const std::string& code,
                                                                                  const std::string& codeVerifier,
                                                                                  const std::string& clientID) {
  auto tracker = unifiedAuthTracker_;
  auto loaded = networkService_->authorizeAndLoad(requestFactory_.exchangeRequest(code, codeVerifier, clientID));
  return network::analyzeNetworkResponse(loaded)
      ->decode([tracker](const NetworkResponse& response) -> Result<OAuthCodeExchangeResponse> {
        auto cookies = OAuthCodeExchangeResponse::make(response);
        if (cookies.isSuccess()) {
          tracker->trackCodeExchangeStatus(response.response, std::nullopt, UnifiedAuthTracker::CodeExchangeVersion::v3);
        }
        return cookies;
      })
      ->catch_(OperationQueue::main(), [tracker](const Error& error) {
        tracker->trackCodeExchangeStatus(nullptr, error, UnifiedAuthTracker::CodeExchangeVersion::v3);
      });
}

}  // namespace lx::oauth2

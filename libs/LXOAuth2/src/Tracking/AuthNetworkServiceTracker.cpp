#include "LXOAuth2/Tracking/AuthNetworkServiceTracker.h"

#include <utility>

#include "Foundation/URLComponents.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "Network/HTTPCookie.h"
#include "Network/URLError.h"

namespace lx::oauth2 {

namespace {

using network::NetworkServiceError;

int failureStatusCode(const foundation::Error& error) {
  if (const auto* serviceError = error.as<NetworkServiceError>()) {
    if (const auto* networkError = serviceError->as<NetworkServiceError::networkError>()) {
      return static_cast<int>(networkError->underlyingError->errorCode());
    }
    if (const auto* serverError = serviceError->as<NetworkServiceError::serverError>()) {
      return serverError->response ? serverError->response->statusCode() : -1;
    }
  }
  if (error->errorDomain() == platform::network::URLError::urlDomain) return static_cast<int>(error->errorCode());
  return -1;
}

}  // namespace

AuthNetworkServiceTracker::AuthNetworkServiceTracker(AuthFlow authFlow,
                                                     std::shared_ptr<MetricsCollectorProvider> metricsCollector,
                                                     std::shared_ptr<TrelkTrackerProvider> tracker,
                                                     std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker)
    : authFlow_(authFlow),
      metricsCollector_(std::move(metricsCollector)),
      tracker_(std::move(tracker)),
      unifiedAuthTracker_(std::move(unifiedAuthTracker)) {}

UnifiedAuthTracker::TokenType AuthNetworkServiceTracker::tokenType(const network::URLRequest& request) {
  const auto authorization = request.valueForHTTPHeaderField(network::HTTPHeaderName::authorization().rawValue);
  const bool hasBearer = authorization && authorization->starts_with("Bearer");
  // Only cookies of the right name are matched against the URL: matching splits the URL.
  bool hasCookie = false;
  for (const auto& cookie : platform::network::HTTPCookieStorage::sharedHTTPCookieStorage()->cookies()) {
    if (cookie.name() == network::HTTPCookieName::authToken().rawValue && cookie.matches(request.url())) {
      hasCookie = true;
      break;
    }
  }
  using TokenType = UnifiedAuthTracker::TokenType;
  if (hasBearer && hasCookie) return TokenType::accessTokenAndLxauth;
  if (hasCookie) return TokenType::lxauth;
  if (hasBearer) return TokenType::accessToken;
  return TokenType::none;
}

void AuthNetworkServiceTracker::track(const network::URLRequest& request,
                                      const foundation::Result<network::NetworkResponse>& response) {
  const auto& url = request.url();
  const auto components = platform::foundation::URLComponents::fromURL(url, false);
  if (!components) return;
  const auto host = components->host();
  if (!host || host->empty() || host->starts_with("assets")) return;

  int statusCode = -1;
  UnifiedAuthTracker::ResponsePtr httpResponse;
  std::optional<foundation::Error> error;
  if (response.isSuccess()) {
    httpResponse = response.get().response;
    statusCode = httpResponse ? httpResponse->statusCode() : -1;
  } else {
    error = response.error();
    statusCode = failureStatusCode(*error);
  }

  // Reported by path, scheme and host: a signed WebSocket URL carries the access token in its
  // query.
  const std::string path = components->path();
  unifiedAuthTracker_->trackAPICallStatus(path, components->scheme(), host, tokenType(request), httpResponse, error);

  if (statusCode < 200 || statusCode > 399) {
    if (tracker_) tracker_->trackHTTPCall(*host, path, statusCode, authFlow_);
  }
  if (metricsCollector_) metricsCollector_->trackHTTPCall(*host, path, statusCode, authFlow_);
}

std::string_view rawValue(AuthNetworkServiceTracker::AuthFlow value) {
  return value == AuthNetworkServiceTracker::AuthFlow::oauth2 ? "oauth2" : "lxauth";
}

}  // namespace lx::oauth2

#pragma once

// AuthNetworkServiceTracker: the tracker of the network service that carries the user's
// credentials. Every finished request goes to the UnifiedAuthTracker as an API call and to
// the application's two HTTP-call hooks.
//
// Guarantees:
// - Requests without URL or host, and requests to hosts that begin with "assets", are not
//   reported anywhere.
// - The metrics hook sees every other request; the event hook only those whose status lies
//   outside 200 to 399.
// - Reported URLs carry no query, so a token sent as query item (WebSocket signing) is never
//   reported.
// - It keeps nothing between calls and takes no lock.
//
//   auto tracked = service->trackable(std::make_shared<AuthNetworkServiceTracker>(
//       AuthNetworkServiceTracker::AuthFlow::oauth2, metrics, events, unifiedAuthTracker));

#include <memory>
#include <string>
#include <string_view>

#include "LXNetwork/GenericNetworkService/TrackableNetworkService.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

class AuthNetworkServiceTracker final : public network::NetworkServiceTracker {
 public:
  // Which credentials the tracked service carries.
  enum class AuthFlow { oauth2, lxauth };

  // The application's metrics hook (an HTTP-call counter).
  class MetricsCollectorProvider {
   public:
    virtual ~MetricsCollectorProvider() = default;
    virtual void trackHTTPCall(const std::string& domain, const std::string& path, int statusCode, AuthFlow authFlow) = 0;
  };

  // The application's event hook (an analytics event of a failed call).
  class TrelkTrackerProvider {
   public:
    virtual ~TrelkTrackerProvider() = default;
    virtual void trackHTTPCall(const std::string& domain, const std::string& path, int statusCode, AuthFlow authFlow) = 0;
  };

  AuthNetworkServiceTracker(AuthFlow authFlow, std::shared_ptr<MetricsCollectorProvider> metricsCollector,
                            std::shared_ptr<TrelkTrackerProvider> tracker,
                            std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker);

  void track(const network::URLRequest& request, const foundation::Result<network::NetworkResponse>& response) override;

  [[nodiscard]] AuthFlow authFlow() const { return authFlow_; }

  // The token type a request carries: a "Bearer" authorization header and/or an "lxauth"
  // cookie for its URL in the shared cookie storage.
  [[nodiscard]] static UnifiedAuthTracker::TokenType tokenType(const network::URLRequest& request);

 private:
  AuthFlow authFlow_;
  std::shared_ptr<MetricsCollectorProvider> metricsCollector_;
  std::shared_ptr<TrelkTrackerProvider> tracker_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
};

// "oauth2", "lxauth".
[[nodiscard]] std::string_view rawValue(AuthNetworkServiceTracker::AuthFlow value);

}  // namespace lx::oauth2

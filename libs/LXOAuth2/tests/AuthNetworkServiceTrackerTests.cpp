#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Tracking/AuthNetworkServiceTracker.h"
#include "Network/HTTPCookie.h"
#include "Network/URLError.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkResponse;
using network::NetworkServiceError;
using network::URLRequest;
using platform::foundation::URL;
using platform::network::HTTPCookie;
using platform::network::HTTPCookieStorage;
using platform::network::HTTPURLResponse;
using Call = testing::RecordingHTTPCallHook::Call;
using Flow = AuthNetworkServiceTracker::AuthFlow;

foundation::Result<NetworkResponse> answered(const std::string& url, int status) {
  return NetworkResponse(HTTPURLResponse::make(*URL::fromString(url), status), std::nullopt);
}

foundation::Error urlError(std::int64_t code) {
  return network::errorFromURLError(platform::network::URLError::url(code));
}

struct Harness {
  testing::TrackingFixture tracking;
  std::shared_ptr<testing::RecordingHTTPCallHook> metricsHook = std::make_shared<testing::RecordingHTTPCallHook>();
  std::shared_ptr<testing::RecordingHTTPCallHook> eventHook = std::make_shared<testing::RecordingHTTPCallHook>();
  AuthNetworkServiceTracker tracker{Flow::oauth2, metricsHook, eventHook, tracking.tracker};
};

TEST(AuthNetworkServiceTrackerTests, ReportsEveryCallAndFailuresToTheEventHook) {
  const std::string url = "https://api.example.com/v1/institution/9/me?accessToken=secret-at";
  struct Case {
    std::string name;
    foundation::Result<NetworkResponse> result;
    int hookStatus;
    std::string httpStatusLabel;
    bool eventHook;
  };
  const URLRequest request(*URL::fromString(url));
  const std::vector<Case> cases{
      {"200", answered(url, 200), 200, "200", false},
      {"399", answered(url, 399), 399, "399", false},
      {"401", answered(url, 401), 401, "401", true},
      {"199", answered(url, 199), 199, "199", true},
      // The hooks get the transport error's own code; the metric has no status.
      {"network error", foundation::Error(NetworkServiceError(NetworkServiceError::networkError{
                            request, urlError(platform::network::URLErrorCode::notConnectedToInternet)})),
       -1009, "-1", true},
      {"server error", foundation::Error(NetworkServiceError(NetworkServiceError::serverError{
                           HTTPURLResponse::make(*URL::fromString(url), 503), nullptr})),
       503, "503", true},
      {"bare URL loading error", urlError(platform::network::URLErrorCode::timedOut), -1001, "-1", true},
      {"other error", foundation::Error(OAuth2Error::credentialsNotFound), -1, "-1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedRecordingLogSender logs;
    Harness h;
    h.tracker.track(request, c.result);

    const Call expected{"api.example.com", "/v1/institution/9/me", c.hookStatus, Flow::oauth2};
    EXPECT_EQ(h.metricsHook->calls(), std::vector<Call>{expected});
    EXPECT_EQ(h.eventHook->calls(), c.eventHook ? std::vector<Call>{expected} : std::vector<Call>{});
    const auto metric = h.tracking.collector->last("authz_api_status");
    ASSERT_TRUE(metric.has_value());
    EXPECT_EQ(metric->labels.at("httpStatus"), c.httpStatusLabel);
    EXPECT_EQ(metric->labels.at("uri"), "/v1/institution/{iid}/me");
    EXPECT_EQ(metric->labels.at("tokenTypes"), "none");
    // The token in the query reaches no metric and no log.
    for (const auto& [name, value] : metric->labels) EXPECT_EQ(value.value_or("").find("secret"), std::string::npos) << name;
    EXPECT_EQ(logs->allText().find("secret"), std::string::npos);
  }
}

TEST(AuthNetworkServiceTrackerTests, AssetHostsAndHostlessURLsAreNotTracked) {
  for (const char* url : {"https://assets.example.com/a.png", "https://assets-cdn.example.com/x", "file:///tmp/x"}) {
    SCOPED_TRACE(url);
    Harness h;
    h.tracker.track(URLRequest(*URL::fromString(url)), answered("https://assets.example.com/", 500));
    EXPECT_TRUE(h.metricsHook->calls().empty());
    EXPECT_TRUE(h.eventHook->calls().empty());
    EXPECT_TRUE(h.tracking.collector->records().empty());
  }
}

TEST(AuthNetworkServiceTrackerTests, TokenTypeFromBearerHeaderAndLxauthCookie) {
  auto storage = HTTPCookieStorage::sharedHTTPCookieStorage();
  const std::string host = "tokentype.example.com";
  auto cookie = HTTPCookie::cookieWithProperties({{platform::network::HTTPCookiePropertyKey::name(), "lxauth"},
                                                  {platform::network::HTTPCookiePropertyKey::value(), "secret-cookie"},
                                                  {platform::network::HTTPCookiePropertyKey::domain(), host},
                                                  {platform::network::HTTPCookiePropertyKey::path(), "/"}});
  ASSERT_TRUE(cookie.has_value());
  struct Case {
    std::string name;
    std::optional<std::string> authorization;
    bool cookie;
    UnifiedAuthTracker::TokenType expected;
  };
  const std::vector<Case> cases{
      {"bearer", "Bearer abc", false, UnifiedAuthTracker::TokenType::accessToken},
      {"cookie", std::nullopt, true, UnifiedAuthTracker::TokenType::lxauth},
      {"both", "Bearer abc", true, UnifiedAuthTracker::TokenType::accessTokenAndLxauth},
      {"neither", std::nullopt, false, UnifiedAuthTracker::TokenType::none},
      {"another scheme", "Basic abc", false, UnifiedAuthTracker::TokenType::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.cookie) storage->setCookie(*cookie);
    URLRequest request(*URL::fromString("https://" + host + "/v1/me"));
    if (c.authorization) request.setValueForHTTPHeaderField(*c.authorization, "Authorization");
    EXPECT_EQ(AuthNetworkServiceTracker::tokenType(request), c.expected);
    storage->deleteCookie(*cookie);
  }
}

}  // namespace
}  // namespace lx::oauth2

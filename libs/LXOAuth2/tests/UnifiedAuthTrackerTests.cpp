#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/TimeZone.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"
#include "Network/URLError.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkServiceError;
using platform::foundation::Date;
using platform::foundation::URL;
using platform::network::HTTPURLResponse;
using testing::ScopedRecordingLogSender;
using testing::TrackingFixture;
using Labels = UnifiedAuthTracker::Labels;
using Properties = UnifiedAuthTracker::EventProperties;
using ResponsePtr = UnifiedAuthTracker::ResponsePtr;

const URL kTokenURL = *URL::fromString("https://auth.example.com/tokens/v4/api/oauth2/token");

ResponsePtr response(int status, bool server = true) {
  std::map<std::string, std::string> headers;
  if (server) headers["Server"] = "auth-backend";
  return HTTPURLResponse::make(kTokenURL, status, "HTTP/1.1", headers);
}

foundation::Error serviceError(NetworkServiceError::Case value) { return foundation::Error(NetworkServiceError(std::move(value))); }

// A request failure that carries credentials in its body and query, as a token request does.
foundation::Error failureWithSecrets() {
  platform::network::URLRequest request(*URL::fromString("https://auth.example.com/tokens/v4/api/oauth2/token?accessToken=secret-q"));
  request.setHTTPMethod("POST");
  request.setHTTPBody(platform::foundation::dataFromString(R"({"refresh_token":"secret-rt"})"));
  request.setValueForHTTPHeaderField("Bearer secret-at", "Authorization");
  return serviceError(NetworkServiceError::networkError{
      request, network::errorFromURLError(platform::network::URLError::url(platform::network::URLErrorCode::timedOut))});
}

TEST(UnifiedAuthTrackerTests, StatusCodeSuccessAndBackendReachFollowTheSharedRules) {
  const platform::network::URLRequest request(kTokenURL);
  auto plainResponse = std::make_shared<platform::network::URLResponse>(kTokenURL, std::nullopt, 0, std::nullopt);
  struct Case {
    std::string name;
    ResponsePtr response;
    std::optional<foundation::Error> error;
    int status;
    bool success;
    bool reached;
  };
  const std::vector<Case> cases{
      {"200 with Server", response(200), std::nullopt, 200, true, true},
      {"399 is a success", response(399), std::nullopt, 399, true, true},
      {"400 is a failure", response(400), std::nullopt, 400, false, true},
      {"199 is a failure", response(199), std::nullopt, 199, false, true},
      {"no Server header", response(200, false), std::nullopt, 200, true, false},
      {"response wins over error", response(201), serviceError(NetworkServiceError::serverError{response(500), nullptr}),
       201, true, true},
      {"parseFailed with response", nullptr,
       serviceError(NetworkServiceError::parseFailed{"T", response(422), foundation::Error(OAuth2Error::credentialsNotFound)}),
       422, false, false},
      {"parseFailed without response", nullptr,
       serviceError(NetworkServiceError::parseFailed{"T", nullptr, foundation::Error(OAuth2Error::credentialsNotFound)}), -1,
       false, false},
      {"serverError", nullptr, serviceError(NetworkServiceError::serverError{response(503), nullptr}), 503, false, false},
      {"emptyResponse", nullptr, serviceError(NetworkServiceError::emptyResponse{response(204)}), 204, true, false},
      {"invalidResponse of HTTP", nullptr, serviceError(NetworkServiceError::invalidResponse{request, response(302)}), 302,
       true, false},
      {"invalidResponse of another kind", nullptr,
       serviceError(NetworkServiceError::invalidResponse{request, plainResponse}), -1, false, false},
      {"networkError", nullptr, failureWithSecrets(), -1, false, false},
      {"noResponse", nullptr, serviceError(NetworkServiceError::noResponse{request}), -1, false, false},
      {"other error", nullptr, foundation::Error(OAuth2Error::credentialsNotFound), -1, false, false},
      {"nothing", nullptr, std::nullopt, -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = UnifiedAuthTracker::statusCode(c.response, c.error);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(UnifiedAuthTracker::isSuccess(status), c.success);
    EXPECT_EQ(UnifiedAuthTracker::didReachAuthBackend(c.response), c.reached);
  }
}

struct OperationCase {
  std::string name;
  std::function<void(UnifiedAuthTracker&, const ResponsePtr&, const std::optional<foundation::Error>&)> call;
  std::string metric;
  // Labels besides the common ones ("didReachAuthBackend" added by the test when listed).
  Labels labels;
  bool hasReachLabel;
  Properties event;  // besides "status", "didReachAuthBackend" and "httpStatusCode"
  std::string failureMessage;
};

std::vector<OperationCase> statusOperations() {
  return {
      {"code exchange v4",
       [](UnifiedAuthTracker& t, const ResponsePtr& r, const std::optional<foundation::Error>& e) {
         t.trackCodeExchangeStatus(r, e, UnifiedAuthTracker::CodeExchangeVersion::v4);
       },
       "authz_code_exchange", Labels{{"method", "token"}, {"version", "v4"}}, true,
       Properties{{"action", std::string("exchange")}, {"object", std::string("code")}, {"version", std::string("v4")}},
       "[CODE_EXCHANGE_FAILED] v4"},
      {"code exchange v3",
       [](UnifiedAuthTracker& t, const ResponsePtr& r, const std::optional<foundation::Error>& e) {
         t.trackCodeExchangeStatus(r, e, UnifiedAuthTracker::CodeExchangeVersion::v3);
       },
       "authz_code_exchange", Labels{{"method", "token"}, {"version", "v3"}}, true,
       Properties{{"action", std::string("exchange")}, {"object", std::string("code")}, {"version", std::string("v3")}},
       "[CODE_EXCHANGE_FAILED] v3"},
      {"lxauth exchange",
       [](UnifiedAuthTracker& t, const ResponsePtr& r, const std::optional<foundation::Error>& e) {
         t.trackExchangeStatus(r, e, true);
       },
       "authz_lxauth_exchange", Labels{{"method", "token"}}, true,
       Properties{{"action", std::string("exchange")}, {"object", std::string("lxauth")}, {"isInitial", true}},
       "[TOKEN_EXCHANGE_FAILED]"},
      {"one-time token",
       [](UnifiedAuthTracker& t, const ResponsePtr& r, const std::optional<foundation::Error>& e) {
         t.trackGetOneTimeTokenStatus(r, e);
       },
       "authz_get_one_time_token", Labels{{"method", "token"}}, false,
       Properties{{"action", std::string("get")}, {"object", std::string("one_time_token")}},
       "[GET_ONE_TIME_TOKEN_FAILED]"},
      {"refresh",
       [](UnifiedAuthTracker& t, const ResponsePtr& r, const std::optional<foundation::Error>& e) {
         t.trackRefreshStatus(std::string("rti-1"), r, e);
       },
       "authz_token_refresh", Labels{}, true,
       Properties{{"action", std::string("refresh")}, {"object", std::string("token")}, {"isInitial", false},
                  {"rti", std::string("rti-1")}},
       "[TOKEN_REFRESH_FAILED]"},
  };
}

TEST(UnifiedAuthTrackerTests, StatusOperationsRecordMetricEventAndFailureEntry) {
  struct Outcome {
    std::string name;
    ResponsePtr response;
    std::optional<foundation::Error> error;
    std::string httpStatus;
    bool reached;
    // The failure entry's extra as the console shows it, or empty for a success.
    std::string loggedExtra;
  };
  const std::vector<Outcome> outcomes{
      {"success", response(200), std::nullopt, "200", true, ""},
      {"refused without Server header", response(401, false), std::nullopt, "401", false, "401"},
      {"transport error", nullptr, failureWithSecrets(), "-1", false, "sanitized"},
  };
  for (const auto& operation : statusOperations()) {
    for (const auto& outcome : outcomes) {
      SCOPED_TRACE(operation.name + " / " + outcome.name);
      ScopedRecordingLogSender logs;
      TrackingFixture fixture;
      operation.call(*fixture.tracker, outcome.response, outcome.error);

      Labels labels{{"clientId", "client-id"}, {"clientVersion", "1.2.3"}, {"httpStatus", outcome.httpStatus}};
      labels.insert(operation.labels.begin(), operation.labels.end());
      if (operation.hasReachLabel) labels["didReachAuthBackend"] = outcome.reached ? "true" : "false";
      const auto records = fixture.collector->records();
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].kind, testing::RecordingMetricsCollector::Record::Kind::counter);
      EXPECT_EQ(records[0].name, operation.metric);
      EXPECT_EQ(records[0].labels, labels);

      Properties properties = operation.event;
      properties["status"] = std::string(outcome.loggedExtra.empty() ? "success" : "fail");
      properties["didReachAuthBackend"] = outcome.reached;
      properties["httpStatusCode"] = std::int64_t{std::stoi(outcome.httpStatus)};
      const auto events = fixture.events->events();
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].name, "authz");
      EXPECT_EQ(events[0].properties, properties);

      const auto failures = logs->entriesContaining(operation.failureMessage);
      if (outcome.loggedExtra.empty()) {
        EXPECT_TRUE(logs->entries().empty());
        continue;
      }
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].message, operation.failureMessage);
      EXPECT_EQ(failures[0].level, foundation::LogLevel::error);
      EXPECT_EQ(failures[0].category, "OAuth2");
      if (outcome.loggedExtra == "sanitized") {
        EXPECT_EQ(failures[0].extra, outcome.error->sanitizedDescription());
      } else {
        EXPECT_EQ(failures[0].extra, outcome.loggedExtra);
      }
      // No credential of the failed request reaches the log.
      const auto text = logs->allText();
      for (const char* secret : {"secret-rt", "secret-q", "secret-at"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
  }
}

TEST(UnifiedAuthTrackerTests, RefreshUpdatesTheStoredSessionValues) {
  struct Case {
    std::string name;
    bool sendSuccessEvents;
    std::optional<bool> refreshPerformed;
    ResponsePtr response;
    bool expectsEvent;
    bool expectsInitial;
    bool storesDate;
  };
  const std::vector<Case> cases{
      {"first refresh after sign-in", true, false, response(200), true, true, true},
      {"later refresh", true, true, response(200), true, false, true},
      {"never signed in here", true, std::nullopt, response(200), true, false, true},
      {"success events off", false, false, response(200), false, false, true},
      {"failures are always sent", false, false, response(400), true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackingFixture fixture(c.sendSuccessEvents);
    fixture.storage->setRefreshAlreadyPerformedForSession(c.refreshPerformed);
    fixture.tracker->trackRefreshStatus(std::nullopt, c.response, std::nullopt);
    EXPECT_EQ(fixture.collector->names(), std::vector<std::string>{"authz_token_refresh"});
    const auto events = fixture.events->events();
    ASSERT_EQ(events.size(), c.expectsEvent ? 1u : 0u);
    if (c.expectsEvent) {
      EXPECT_EQ(events[0].properties.at("isInitial"), UnifiedAuthTracker::EventValue(c.expectsInitial));
      EXPECT_EQ(events[0].properties.at("rti"), UnifiedAuthTracker::EventValue(nullptr));
    }
    EXPECT_EQ(fixture.storage->refreshAlreadyPerformedForSession(), std::optional<bool>(true));
    EXPECT_EQ(fixture.storage->lastSuccessfulAuthorizationRefreshDate().has_value(), c.storesDate);
  }
}

TEST(UnifiedAuthTrackerTests, FlowDurationsSessionTransferAndRenewal) {
  ScopedRecordingLogSender logs;
  TrackingFixture fixture;
  fixture.tracker->trackGetOneTimeTokenFlow(UnifiedAuthTracker::OneTimeTokenFlow::tokenRefresh, 1.25);
  fixture.tracker->trackSessionTransferUrlStatus(UnifiedAuthTracker::SessionTransferUrlStatus::timeout);
  fixture.tracker->trackLxauthRenewalStatus();

  const auto records = fixture.collector->records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, testing::RecordingMetricsCollector::Record::Kind::value);
  EXPECT_EQ(records[0].name, "authz_get_one_time_token_flow");
  EXPECT_EQ(records[0].labels,
            (Labels{{"flow", "tokenRefresh"}, {"timezone", platform::foundation::TimeZone::current().identifier()}}));
  EXPECT_DOUBLE_EQ(records[0].value, 1250.0);
  EXPECT_EQ(records[1].name, "authz_session_transfer_url");
  EXPECT_EQ(records[1].labels, (Labels{{"status", "timeout"}}));
  EXPECT_EQ(records[2].name, "authz_lxauth_renewal");
  EXPECT_EQ(records[2].labels, (Labels{{"clientId", "client-id"}, {"clientVersion", "1.2.3"}}));

  const auto events = fixture.events->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "LxauthRotated");
  EXPECT_EQ(events[0].properties, (Properties{{"clientId", std::string("client-id")}}));
  const auto entries = logs->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "[LXAUTH_ROTATED]");
  EXPECT_EQ(entries[0].level, foundation::LogLevel::info);
}

TEST(UnifiedAuthTrackerTests, UnauthorizedStateReportsAgesAndBuckets) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  struct Case {
    std::optional<double> successAge;
    std::optional<double> authenticationAge;
    std::optional<std::string> bucket;
    std::string successText;
    std::string authenticationText;
  };
  const std::vector<Case> cases{
      {0.0, 5400.0, "<5m", "0.0", "5400.0"},
      {299.5, std::nullopt, "<5m", "299.5", ""},
      {300.0, std::nullopt, "<30m", "300.0", ""},
      {86399.0, std::nullopt, "<1d", "86399.0", ""},
      {5184000.0, std::nullopt, ">60d", "5184000.0", ""},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.successText.empty() ? "no dates" : c.successText);
    ScopedRecordingLogSender logs;
    TrackingFixture fixture;
    const Date now = Date::now();
    if (c.successAge) fixture.storage->setLastSuccessfulAuthorizationRefreshDate(now.addingTimeInterval(-*c.successAge));
    if (c.authenticationAge) fixture.storage->setLastAuthenticationDate(now.addingTimeInterval(-*c.authenticationAge));

    fixture.tracker->trackUnauthorizedState(UnifiedAuthTracker::UserType::premium, AuthFlow::oauth2);

    EXPECT_FALSE(fixture.storage->lastSuccessfulAuthorizationRefreshDate().has_value());
    const auto metric = fixture.collector->last("authz_failure_state");
    ASSERT_TRUE(metric.has_value());
    EXPECT_EQ(metric->labels, (Labels{{"clientId", "client-id"},
                                      {"clientVersion", "1.2.3"},
                                      {"userType", "premium"},
                                      {"lastSuccess", c.bucket},
                                      {"authFlow", "oauth2"}}));
    const auto event = fixture.events->last();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->name, "UnauthorizedState");
    EXPECT_EQ(event->properties, (Properties{{"clientId", std::string("client-id")},
                                             {"userType", std::string("premium")},
                                             {"lastSuccess", c.successText},
                                             {"lastAuthenticated", c.authenticationText},
                                             {"authFlow", std::string("oauth2")}}));
    const auto entries = logs->entriesContaining("[UNAUTHORIZED STATE]");
    ASSERT_EQ(entries.size(), 1u);
    nlohmann::json extra{{"userType", "premium"},
                         {"lastSuccess", c.bucket ? nlohmann::json(c.successText) : nlohmann::json(nullptr)},
                         {"lastSuccessBucket", c.bucket ? nlohmann::json(*c.bucket) : nlohmann::json(nullptr)},
                         {"authFlow", "oauth2"}};
    EXPECT_EQ(nlohmann::json::parse(entries[0].extra), extra);

    // A second report without a refresh in between has no success age.
    fixture.tracker->trackUnauthorizedState(UnifiedAuthTracker::UserType::premium, AuthFlow::lxauth);
    EXPECT_EQ(fixture.collector->last("authz_failure_state")->labels.at("lastSuccess"), std::nullopt);
    EXPECT_EQ(fixture.collector->last("authz_failure_state")->labels.at("authFlow"), "lxauth");
  }
}

TEST(UnifiedAuthTrackerTests, BucketsAndAgeTexts) {
  const std::vector<std::pair<double, std::string>> buckets{
      {-5, "<5m"},     {299.999, "<5m"},  {1799, "<30m"},   {3599, "<1h"},       {7199, "<2h"},
      {14399, "<4h"},  {28799, "<8h"},    {86400, "<30d"},  {2591999, "<30d"},   {5183999, "<60d"},
      {1e12, ">60d"},  {std::numeric_limits<double>::infinity(), ">60d"},
  };
  for (const auto& [age, bucket] : buckets) EXPECT_EQ(UnifiedAuthTracker::successBucket(age), bucket) << age;
  const std::vector<std::pair<double, std::string>> texts{
      {5400.0, "5400.0"}, {0.5, "0.5"}, {299.9, "299.9"}, {-3.0, "-3.0"}, {0.1 + 0.2, "0.30000000000000004"}, {1e16, "1e+16"},
  };
  for (const auto& [value, text] : texts) EXPECT_EQ(UnifiedAuthTracker::ageText(value), text) << value;
}

TEST(UnifiedAuthTrackerTests, InstitutionIdentifiersAreReplacedLikeTheExpression) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/api/institution/123/users", "/api/institution/{iid}/users"},
      {"/api/users", "/api/users"},
      {"/institution/1/a/institution/22/b", "/institution/{iid}/a/institution/{iid}/b"},
      {"/institution/abc/users", "/institution/abc/users"},
      {"/institution/12", "/institution/12"},
      {"/institution/institution/5/", "/institution/institution/{iid}/"},
      {"/xinstitution/7/", "/xinstitution/{iid}/"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(UnifiedAuthTracker::replacingInstitutionIDs(path), expected) << path;

  // Random paths built from the pieces that matter agree with the regular expression itself.
  const std::regex expression("institution/([0-9]+)/");
  const std::vector<std::string> pieces{"institution/", "1", "23", "/", "a", "institution", "x/"};
  std::mt19937 generator(7);
  for (int round = 0; round < 2000; ++round) {
    std::string path = "/";
    for (int i = std::uniform_int_distribution<int>(0, 8)(generator); i > 0; --i) {
      path += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(generator)];
    }
    EXPECT_EQ(UnifiedAuthTracker::replacingInstitutionIDs(path), std::regex_replace(path, expression, "institution/{iid}/"))
        << path;
  }
}

TEST(UnifiedAuthTrackerTests, ApiCallStatusLabelsAndFailureLine) {
  ScopedRecordingLogSender logs;
  TrackingFixture fixture;
  fixture.tracker->trackAPICallStatus(*URL::fromString("https://api.example.com/v1/institution/42/users"),
                                      UnifiedAuthTracker::TokenType::accessTokenAndLxauth, response(503), std::nullopt);
  const auto metric = fixture.collector->last("authz_api_status");
  ASSERT_TRUE(metric.has_value());
  EXPECT_EQ(metric->labels, (Labels{{"clientId", "client-id"},
                                    {"clientVersion", "1.2.3"},
                                    {"httpStatus", "503"},
                                    {"uri", "/v1/institution/{iid}/users"},
                                    {"scheme", "https"},
                                    {"domain", "api.example.com"},
                                    {"tokenTypes", "access_token_and_lxauth"}}));
  EXPECT_TRUE(fixture.events->events().empty());
  const auto entries = logs->entriesContaining("[API_CALL_FAILED]");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "[API_CALL_FAILED] /v1/institution/42/users access_token_and_lxauth");

  std::vector<std::string> raw;
  for (auto type : UnifiedAuthTracker::allTokenTypes()) raw.emplace_back(rawValue(type));
  EXPECT_EQ(raw, (std::vector<std::string>{"access_token", "lxauth", "access_token_and_lxauth", "none"}));
}

}  // namespace
}  // namespace lx::oauth2

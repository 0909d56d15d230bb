#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "NetworkTesting/LocalServer.h"
#include "Network/URLError.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using foundation::DecodingError;
using foundation::Error;
using network::NetworkServiceError;
using nlohmann::json;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using namespace lx::oauth2::testing;

constexpr const char* oldAccess = "old-access-token-Zq9";
constexpr const char* oldRefresh = "old-refresh-token-Xw7";

class OAuth2TokenRefreshServiceIntegrationTests : public ::testing::Test {
 protected:
  OAuth2TokenRefreshServiceIntegrationTests()
      : urls(std::make_shared<TestURLEnvironment>(server.url())),
        service(std::make_shared<OAuth2TokenRefreshServiceImpl>(client, urls, makeTestNetworkService(),
                                                                 tracking.tracker)) {}

  OAuth2Credentials sent(std::optional<std::string> rti = "rti-1") const {
    return OAuth2Credentials(oldAccess, oldRefresh, Date::now() + 10, std::nullopt, std::move(rti));
  }
  void answerTokenPath(ServerReply reply) {
    server.route("POST", tokenPath, [reply](const RecordedRequest&) { return reply; });
  }
  void answerRevokePath(ServerReply reply) {
    server.route("POST", revokePath, [reply](const RecordedRequest&) { return reply; });
  }
  // The last "authz" refresh event's status and rti.
  std::pair<std::string, UnifiedAuthTracker::EventValue> lastRefreshEvent() const {
    const auto event = tracking.events->last();
    if (!event) return {"none", nullptr};
    EXPECT_EQ(std::get<std::string>(event->properties.at("action")), "refresh");
    return {std::get<std::string>(event->properties.at("status")), event->properties.at("rti")};
  }

  LocalServer server;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls;
  TrackingFixture tracking;
  std::shared_ptr<OAuth2TokenRefreshServiceImpl> service;
};

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, RefreshPostsTheExactBodyAndConvertsTheAnswer) {
  TokenAnswer answer;
  answer.accessToken = "new-access";
  answer.refreshToken = "new-refresh";
  answer.refreshTokenExpiresIn = 86400;
  answer.rti = "rti-2";
  answer.deviceID = "device-ignored";
  answerTokenPath(ServerReply::json(200, answer.body()));

  const Date before = Date::now();
  const auto result = awaitResult(service->refresh(sent()));
  const Date after = Date::now();
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  const auto credentials = *result.value();
  EXPECT_EQ(credentials.accessToken, "new-access");
  EXPECT_EQ(credentials.refreshToken, "new-refresh");
  EXPECT_EQ(credentials.refreshTokenID, "rti-2");
  EXPECT_GE(credentials.expirationDate, before + 3600);
  EXPECT_LE(credentials.expirationDate, after + 3600);
  ASSERT_TRUE(credentials.refreshTokenExpirationDate);
  EXPECT_GE(*credentials.refreshTokenExpirationDate, before + 86400);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path(), tokenPath);
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(json::parse(request.body), (json{{"refresh_token", oldRefresh},
                                             {"grant_type", "refresh_token"},
                                             {"client_id", "lexivolta-desktop-test"}}));
  EXPECT_EQ(request.header("Authorization"), std::nullopt);
  EXPECT_EQ(request.body.find(oldAccess), std::string::npos);

  const auto [status, rti] = lastRefreshEvent();
  EXPECT_EQ(status, "success");
  EXPECT_EQ(std::get<std::string>(rti), "rti-1");
  EXPECT_EQ(std::get<std::int64_t>(tracking.events->last()->properties.at("httpStatusCode")), 200);
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, ErrorAnswersFailWithTheReadableErrorBody) {
  struct Row {
    const char* name;
    ServerReply reply;
    bool hasInfo;
    std::optional<std::string> message;
  };
  const std::string huge = json{{"message", "Invalid refresh token"}, {"padding", std::string(100 * 1024, 'x')}}.dump();
  const Row rows[] = {
      {"invalid token", ServerReply::json(401, R"({"message":"Invalid refresh token"})"), true, "Invalid refresh token"},
      {"other case", ServerReply::json(401, R"({"message":"invalid refresh token"})"), true, "invalid refresh token"},
      {"401 text body", ServerReply::text(401, "<html>nope</html>"), false, std::nullopt},
      {"400 empty", ServerReply::text(400, ""), false, std::nullopt},
      {"400 other key", ServerReply::json(400, R"({"error":"x"})"), true, std::nullopt},
      {"500 message not text", ServerReply::json(500, R"({"message":5})"), false, std::nullopt},
      {"503 array", ServerReply::json(503, R"(["message"])"), false, std::nullopt},
      {"502 huge", ServerReply::json(502, huge), false, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    answerTokenPath(row.reply);
    const auto result = awaitResult(service->refresh(sent()));
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<NetworkServiceError>();
    ASSERT_TRUE(error);
    const auto* serverError = error->as<NetworkServiceError::serverError>();
    ASSERT_TRUE(serverError);
    EXPECT_EQ(serverError->response->statusCode(), static_cast<int>(row.reply.status));
    const auto* info = dynamic_cast<const TokenRefreshErrorInfo*>(serverError->errorInfo.get());
    EXPECT_EQ(info != nullptr, row.hasInfo);
    if (info != nullptr) {
      EXPECT_EQ(info->message, row.message);
      EXPECT_EQ(info->isInvalidRefreshToken(), row.message == std::optional<std::string>("Invalid refresh token"));
    }
    EXPECT_EQ(lastRefreshEvent().first, "fail");
  }
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, AnswersThatAreNoTokenAnswerFailWithTheDecoderError) {
  struct Row {
    const char* body;
    DecodingError::Case expected;
  };
  const Row rows[] = {
      {"not json at all", DecodingError::Case::dataCorrupted},
      {R"({"access_token":"a"})", DecodingError::Case::keyNotFound},
      {R"({"access_token":"a","refresh_token":"r","expires_in":"3600"})", DecodingError::Case::typeMismatch},
      {R"({"access_token":"a","refresh_token":"r","expires_in":null})", DecodingError::Case::valueNotFound},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    answerTokenPath(ServerReply::json(200, row.body));
    const auto result = awaitResult(service->refresh(sent()));
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_TRUE(error) << result.error()->sanitizedDescription();
    EXPECT_EQ(error->value(), row.expected);
    EXPECT_EQ(lastRefreshEvent().first, "fail");
  }
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, ADroppedConnectionFailsAndIsTrackedWithoutResponse) {
  answerTokenPath(ServerReply::drop());
  const auto result = awaitResult(service->refresh(sent(std::nullopt)));
  ASSERT_TRUE(result.isFailure());
  const auto* error = result.error()->as<NetworkServiceError>();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->as<NetworkServiceError::networkError>());

  const auto [status, rti] = lastRefreshEvent();
  EXPECT_EQ(status, "fail");
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(rti));  // the credentials sent had none
  EXPECT_EQ(std::get<std::int64_t>(tracking.events->last()->properties.at("httpStatusCode")), -1);
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, AServerThatNeverAnswersTimesOutOnVirtualTime) {
  VirtualClock clock;
  ScopedClock scope(clock);
  answerTokenPath(ServerReply::silence());
  auto task = service->refresh(sent());
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = awaitResult(task);
  ASSERT_TRUE(result.isFailure());
  const auto* error = result.error()->as<NetworkServiceError>();
  ASSERT_TRUE(error);
  const auto* failure = error->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->underlyingError->errorCode(), platform::network::URLErrorCode::timedOut);
  EXPECT_EQ(lastRefreshEvent().first, "fail");
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, TokensNeverReachLogsOrErrorTexts) {
  ScopedRecordingLogSender logs;
  std::vector<Error> errors;
  for (const ServerReply& reply : {ServerReply::drop(), ServerReply::json(401, R"({"message":"Invalid refresh token"})"),
                                   ServerReply::json(200, R"({"access_token":"leak-access"})")}) {
    answerTokenPath(reply);
    const auto result = awaitResult(service->refresh(sent()));
    ASSERT_TRUE(result.isFailure());
    errors.push_back(*result.error());
  }
  EXPECT_EQ(tracking.collector->names().size(), 3u);
  const std::string logged = logs->allText();
  for (const char* secret : {oldRefresh, oldAccess, "leak-access"}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    for (const auto& error : errors) {
      EXPECT_EQ(error.sanitizedDescription().find(secret), std::string::npos) << secret;
      if (const auto* networkError = error.as<NetworkServiceError>()) {
        EXPECT_EQ(networkError->errorDescription().find(secret), std::string::npos) << secret;
        EXPECT_EQ(networkError->logDescription().find(secret), std::string::npos) << secret;
      }
    }
  }
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, ABodyThatCannotBeEncodedIsLeftOut) {
  answerTokenPath(ServerReply::json(400, R"({"message":"missing body"})"));
  OAuth2Credentials credentials = sent();
  credentials.refreshToken = std::string("bad-\xff-utf8");
  const auto result = awaitResult(service->refresh(credentials));
  ASSERT_TRUE(result.isFailure());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, RevokePostsTheExactBodyAndIsNotTracked) {
  answerRevokePath(ServerReply::text(200, ""));
  const auto result = awaitResult(service->revoke(sent()));
  EXPECT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path(), revokePath);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(json::parse(requests[0].body), (json{{"client_id", "lexivolta-desktop-test"}, {"refresh_token", oldRefresh}}));
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
  EXPECT_TRUE(tracking.collector->names().empty());
  EXPECT_FALSE(tracking.events->last());
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, RevokeFailuresReachTheCaller) {
  struct Row {
    const char* name;
    ServerReply reply;
    bool serverError;
    bool hasDefaultInfo;
  };
  const Row rows[] = {
      {"401 any body", ServerReply::text(401, "whatever"), true, false},
      {"401 default error body", ServerReply::json(401, R"({"ErrorDomain":"auth","ErrorCode":4,"ErrorMessage":"m"})"),
       true, true},
      {"500", ServerReply::json(500, "{}"), true, false},
      {"dropped", ServerReply::drop(), false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    answerRevokePath(row.reply);
    const auto result = awaitResult(service->revoke(sent()));
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<NetworkServiceError>();
    ASSERT_TRUE(error);
    const auto* serverError = error->as<NetworkServiceError::serverError>();
    EXPECT_EQ(serverError != nullptr, row.serverError);
    if (serverError != nullptr) {
      EXPECT_EQ(dynamic_cast<const NetworkServiceError::ErrorInfo*>(serverError->errorInfo.get()) != nullptr,
                row.hasDefaultInfo);
    }
  }
  EXPECT_TRUE(tracking.collector->names().empty());
}

TEST_F(OAuth2TokenRefreshServiceIntegrationTests, ConcurrentRefreshesAreIndependentRequests) {
  answerTokenPath(ServerReply::json(200, TokenAnswer{}.body()));
  auto first = service->refresh(sent("rti-a"));
  auto second = service->refresh(sent("rti-b"));
  EXPECT_TRUE(awaitResult(first).isSuccess());
  EXPECT_TRUE(awaitResult(second).isSuccess());
  EXPECT_EQ(server.count("POST", tokenPath), 2u);
  EXPECT_EQ(tracking.events->events().size(), 2u);
}

}  // namespace
}  // namespace lx::oauth2

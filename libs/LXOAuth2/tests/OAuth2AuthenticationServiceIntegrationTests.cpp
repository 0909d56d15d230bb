#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2MigrationService.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"
#include "LXOAuth2/Authentication/OAuth2OneTimeTokenService.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/RequestRetrierImpl.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthServiceTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using namespace lx::oauth2::testing;
using nlohmann::json;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using Impl = OAuth2AuthenticationServiceImpl;

constexpr const char* kNativePath = "/auth/v4/api/native-sign-in";
constexpr const char* kCode = "code-5f1c2e";
constexpr const char* kVerifier = "verifier-a8d0b7c3e1";

// Builds the Google body from the payload, as a client of the library would.
class GoogleProvider final : public OAuth2SocialSignonCodeExchangeRequestBodyProvider {
 public:
  json requestBody(const OAuth2SocialSignonPayload& payload) const override {
    return json(Impl::SignonContextGoogle(Impl::SocialRequestPayload::accessToken(payload.socialProviderToken,
                                                                                 {payload.name, payload.email}),
                                          payload.tdi, payload.groups, payload.disableMarketingEmails));
  }
};

// A body that cannot be written as JSON text (not UTF-8).
class BrokenProvider final : public OAuth2SocialSignonCodeExchangeRequestBodyProvider {
 public:
  json requestBody(const OAuth2SocialSignonPayload&) const override { return json{{"name", std::string("\xFF\xFE")}}; }
};

// Refreshes once per request on a 401, then lets the answer through.
class RefreshOnceOn401 final : public network::RetryPolicy {
 public:
  network::RetryAction resolveRetryAction(const network::URLRequest&, const network::NetworkResponse& response) override {
    if (response.response->statusCode() == 401 && !refreshed_.exchange(true)) {
      return network::RetryAction::withTokenRefresh(0, response);
    }
    return network::RetryAction::endRetry(response);
  }
  network::RetryAction resolveRetryAction(const network::URLRequest&, const foundation::Error& error) override {
    return network::RetryAction::fail(error);
  }

 private:
  std::atomic<bool> refreshed_{false};
};

const OAuth2SocialSignonPayload kPayload("google-token-77", "tdi-7", "Ada", "ada@example.com",
                                         std::vector<std::string>{"beta"}, false);

class OAuth2AuthenticationServiceIntegrationTests : public ::testing::Test {
 protected:
  std::shared_ptr<Impl> makeService() {
    return std::make_shared<Impl>(authorized, loose, client, urls, tracking.tracker, registry);
  }

  // Installs the sign-in retry policy over a policy that refreshes once on a 401.
  std::shared_ptr<ImmediatePolicyRetrier> installRetrier() {
    auto policy = std::make_shared<OAuth2AuthenticationServiceRetryPolicy>(std::make_shared<RefreshOnceOn401>(), registry);
    auto retrier = std::make_shared<ImmediatePolicyRetrier>(policy);
    retrier->setNetworkService(authorized);
    authorized->setRequestRetrier(retrier);
    return retrier;
  }

  std::vector<RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.path() == path) found.push_back(request);
    }
    return found;
  }

  std::string trackedStatus() const {
    auto record = tracking.collector->last("authz_code_exchange");
    if (!record) return "<none>";
    return record->labels.at("httpStatus").value_or("");
  }

  void expectNoSecretsIn(const std::string& text) const {
    for (const char* secret : {kCode, kVerifier, "google-token-77", "caller-token", "app-token", "access-1", "refresh-1"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << "secret " << secret << " in: " << text;
    }
  }

  ScopedRecordingLogSender logs;
  LocalServer server;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls = std::make_shared<TestURLEnvironment>(server.url());
  TrackingFixture tracking;
  std::shared_ptr<BearerAuthorizer> appAuthorizer = std::make_shared<BearerAuthorizer>("app-token");
  std::shared_ptr<network::NetworkServiceImpl> authorized = makeTestNetworkService(appAuthorizer);
  std::shared_ptr<network::NetworkServiceImpl> loose = makeTestNetworkService();
  std::shared_ptr<CallerCredentialedRequests> registry = std::make_shared<CallerCredentialedRequests>();
};

TEST_F(OAuth2AuthenticationServiceIntegrationTests, CodeExchangeSendsTheExactBodyAndTracksBeforeDelivering) {
  TokenAnswer answer;
  answer.deviceID = "server-tdi";
  answer.refreshTokenExpiresIn = 86400;
  server.route("POST", tokenPath, [&](const RecordedRequest&) { return ServerReply::json(200, answer.body()); });
  auto service = makeService();

  for (const std::optional<std::string>& tdi : {std::optional<std::string>(), std::optional<std::string>("tdi-9")}) {
    server.clearRequests();
    tracking.collector->clear();
    bool trackedFirst = false;
    auto task = service->unifiedSignonExchangeCode(kCode, kVerifier, tdi)->success(
        platform::foundation::OperationQueue::main(), [&](const OAuth2AuthDTO&) {
          trackedFirst = tracking.collector->last("authz_code_exchange").has_value();
        });
    const auto result = awaitResult(task);
    ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
    EXPECT_TRUE(trackedFirst);

    const OAuth2AuthDTO dto = *result.value();
    EXPECT_EQ(dto.oauth2Credentials.accessToken, "access-1");
    EXPECT_EQ(dto.oauth2Credentials.refreshToken, "refresh-1");
    EXPECT_NEAR(dto.oauth2Credentials.expirationDate.timeIntervalSinceNow(), 3600, 30);
    ASSERT_TRUE(dto.oauth2Credentials.refreshTokenExpirationDate.has_value());
    EXPECT_EQ(dto.deviceAuthData.trustedDeviceID(), "server-tdi");

    const auto sent = requestsTo(tokenPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_FALSE(sent[0].header("Authorization").has_value());
    json expected = {{"authorization_code", kCode},
                     {"code_verifier", kVerifier},
                     {"client_id", "lexivolta-desktop-test"},
                     {"grant_type", "authorization_code"}};
    if (tdi) expected["device_id"] = *tdi;
    EXPECT_EQ(json::parse(sent[0].body), expected);

    EXPECT_EQ(trackedStatus(), "200");
    EXPECT_EQ(tracking.collector->last("authz_code_exchange")->labels.at("version"), "v4");
  }
  EXPECT_EQ(appAuthorizer->calls(), 0) << "the code exchange must go through the loose service";
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, CodeExchangeFailuresReachTheCallerAndTheTracker) {
  enum class Kind { server, decoding, transport };
  struct Case {
    const char* name;
    ServerReply reply;
    Kind kind;
    std::string trackedStatus;
  };
  const std::vector<Case> cases = {
      {"400 with error body", ServerReply::json(400, R"({"error":"invalid_grant"})"), Kind::server, "400"},
      {"401 with garbage", ServerReply::text(401, "<html>nope</html>"), Kind::server, "401"},
      {"401 without body", ServerReply::text(401, ""), Kind::server, "401"},
      {"500", ServerReply::json(500, R"({"message":"boom"})"), Kind::server, "500"},
      {"503 garbage", ServerReply::text(503, "\x01\x02garbage"), Kind::server, "503"},
      {"200 garbage", ServerReply::text(200, "not json at all"), Kind::decoding, "-1"},
      {"200 missing refresh token", ServerReply::json(200, R"({"access_token":"a","expires_in":5})"), Kind::decoding, "-1"},
      {"200 expires_in as text", ServerReply::json(200, R"({"access_token":"a","refresh_token":"r","expires_in":"5"})"),
       Kind::decoding, "-1"},
      {"dropped connection", ServerReply::drop(), Kind::transport, "-1"},
  };
  auto service = makeService();
  for (const Case& c : cases) {
    server.route("POST", tokenPath, [reply = c.reply](const RecordedRequest&) { return reply; });
    tracking.collector->clear();
    const auto result = awaitResult(service->unifiedSignonExchangeCode(kCode, kVerifier, "tdi-1"));
    ASSERT_TRUE(result.isFailure()) << c.name;
    const foundation::Error error = *result.error();
    switch (c.kind) {
      case Kind::server:
        EXPECT_EQ(serverErrorStatus(error), std::stoi(c.trackedStatus)) << c.name;
        break;
      case Kind::decoding:
        EXPECT_FALSE(error.is<network::NetworkServiceError>()) << c.name << ": " << error.sanitizedDescription();
        break;
      case Kind::transport:
        EXPECT_TRUE(isNetworkServiceError<network::NetworkServiceError::networkError>(error)) << c.name;
        break;
    }
    EXPECT_EQ(trackedStatus(), c.trackedStatus) << c.name;
    ASSERT_TRUE(tracking.events->last().has_value());
    EXPECT_EQ(std::get<std::string>(tracking.events->last()->properties.at("status")), "fail") << c.name;
    expectNoSecretsIn(error.sanitizedDescription());
    expectNoSecretsIn(foundation::logDescriptionOrSelf(error));
  }
  EXPECT_FALSE(logs->entriesContaining("[CODE_EXCHANGE_FAILED] v4").empty());
  expectNoSecretsIn(logs->allText());
}

// Every exchange of the sign-in services against a server that never answers: the load times
// out on the injected clock and the caller gets a connection error; tracked exchanges record -1.
TEST(AuthExchangesTimeoutTests, EveryExchangeFailsWhenTheServerNeverAnswers) {
  ScopedRecordingLogSender logs;
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  LocalServer server;
  server.setFallback([](const RecordedRequest&) { return ServerReply::silence(); });
  TrackingFixture tracking;
  auto client = std::make_shared<TestClientEnvironment>();
  auto urls = std::make_shared<TestURLEnvironment>(server.url());
  auto authService = std::make_shared<Impl>(makeTestNetworkService(), makeTestNetworkService(), client, urls, tracking.tracker);
  auto migration = std::make_shared<OAuth2MigrationServiceImpl>(makeTestNetworkService(), client, urls, "1.2.3", tracking.tracker);
  auto oneTimeTokens = std::make_shared<OAuth2OneTimeTokenServiceImpl>(
      client, urls, makeTestNetworkService(), std::make_shared<StubCredentialsProvider>(credentialsWithAccessToken("a")),
      tracking.tracker);

  struct Case {
    const char* name;
    std::function<foundation::Result<void>()> run;
    const char* metric;
  };
  auto failureOf = [&clock, &server](auto task) -> foundation::Result<void> {
    // Pumped: the one-time token sends its request from a main-queue continuation.
    EXPECT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
    clock.advance(61.0);
    auto result = awaitResult(task);
    server.clearRequests();
    if (result.isSuccess()) return foundation::Error(foundation::PlatformError("Test", 1));
    return *result.error();
  };
  const std::vector<Case> cases = {
      {"code exchange", [&] { return failureOf(authService->unifiedSignonExchangeCode(kCode, kVerifier, std::nullopt)); },
       "authz_code_exchange"},
      {"native sign-in", [&] { return failureOf(authService->socialSignonExchangeSocialToken(GoogleProvider(), kPayload)); },
       nullptr},
      {"native sign-in with custom credentials",
       [&] {
         return failureOf(authService->socialSignonExchangeSocialToken(credentialsWithAccessToken("caller-token"),
                                                                       GoogleProvider(), kPayload));
       },
       nullptr},
      {"older token exchange", [&] { return failureOf(migration->migrate("lxauth-1", std::nullopt, false)); },
       "authz_lxauth_exchange"},
      {"one-time token", [&] { return failureOf(oneTimeTokens->getSessionTransferToken()); }, "authz_get_one_time_token"},
  };
  for (const Case& c : cases) {
    const auto result = c.run();
    ASSERT_TRUE(result.isFailure()) << c.name;
    const auto* error = result.error()->as<network::NetworkServiceError>();
    ASSERT_TRUE(error && error->isNetworkConnectionError()) << c.name << ": " << result.error()->sanitizedDescription();
    if (c.metric) {
      EXPECT_EQ(tracking.collector->last(c.metric)->labels.at("httpStatus"), "-1") << c.name;
    }
  }
  for (const char* secret : {kCode, kVerifier, "google-token-77", "caller-token", "lxauth-1"}) {
    EXPECT_EQ(logs->allText().find(secret), std::string::npos) << secret;
  }
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, NativeSignonPostsTheProviderBodyWithTheApplicationToken) {
  TokenAnswer answer;
  answer.accessToken = "native-access";
  answer.deviceID = "native-tdi";
  server.route("POST", kNativePath,
               [&](const RecordedRequest&) { return ServerReply::json(200, nativeSignonAnswerBody(answer, "SIGNUP")); });
  auto service = makeService();

  const auto result = awaitResult(service->socialSignonExchangeSocialToken(GoogleProvider(), kPayload));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  EXPECT_EQ(result.value()->first.oauth2Credentials.accessToken, "native-access");
  EXPECT_EQ(result.value()->first.deviceAuthData.trustedDeviceID(), "native-tdi");
  EXPECT_EQ(result.value()->second, OAuth2NativeSignonAction::signup);

  const auto sent = requestsTo(kNativePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer app-token");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(json::parse(sent[0].body), json::parse(R"({"google_signin":{"access_token":"google-token-77","name":"Ada",
      "email":"ada@example.com"},"device_id":"tdi-7","groups":["beta"],"custom_fields":{"disableMarketingEmails":false}})"));
  EXPECT_TRUE(tracking.collector->records().empty()) << "native sign-in is not tracked";
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, NativeSignonFailures) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::optional<int> status;
    std::optional<std::string> details;
  };
  const std::vector<Case> cases = {
      {"401 sign-in error", ServerReply::json(401, R"({"error":"invalid_social_token"})"), 401,
       "{ message: invalid_social_token }"},
      {"403 blocked", ServerReply::json(403, R"({"error":"user_blocked"})"), 403, "{ message: user_blocked }"},
      {"400 generic body", ServerReply::json(400, R"({"message":"bad"})"), 400, std::nullopt},
      {"502 garbage", ServerReply::text(502, "<html>bad gateway</html>"), 502, std::nullopt},
      {"200 unknown action", ServerReply::json(200, nativeSignonAnswerBody(TokenAnswer(), "SIGNOUT")), std::nullopt,
       std::nullopt},
      {"200 garbage", ServerReply::text(200, "]]"), std::nullopt, std::nullopt},
      {"dropped", ServerReply::drop(), std::nullopt, std::nullopt},
  };
  auto service = makeService();
  for (const Case& c : cases) {
    server.route("POST", kNativePath, [reply = c.reply](const RecordedRequest&) { return reply; });
    const auto result = awaitResult(service->socialSignonExchangeSocialToken(GoogleProvider(), kPayload));
    ASSERT_TRUE(result.isFailure()) << c.name;
    EXPECT_EQ(serverErrorStatus(*result.error()), c.status) << c.name;
    EXPECT_EQ(serverErrorDetails(*result.error()), c.details) << c.name;
    expectNoSecretsIn(result.error()->sanitizedDescription());
  }
  expectNoSecretsIn(logs->allText());
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, ABodyThatCannotBeWrittenIsLeftOutAndTheServerDecides) {
  server.route("POST", kNativePath, [](const RecordedRequest& request) {
    return request.body.empty() ? ServerReply::json(400, R"({"error":"missing_body"})") : ServerReply::json(500, "{}");
  });
  auto service = makeService();
  const auto result = awaitResult(service->socialSignonExchangeSocialToken(BrokenProvider(), kPayload));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(serverErrorDetails(*result.error()), "{ message: missing_body }");
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, CustomCredentialsAreTheOnlyCredential) {
  server.route("POST", kNativePath,
               [](const RecordedRequest&) { return ServerReply::json(200, nativeSignonAnswerBody(TokenAnswer())); });
  auto service = makeService();
  const auto result = awaitResult(
      service->socialSignonExchangeSocialToken(credentialsWithAccessToken("caller-token"), GoogleProvider(), kPayload));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  EXPECT_EQ(result.value()->second, OAuth2NativeSignonAction::login);
  const auto sent = requestsTo(kNativePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer caller-token");
  EXPECT_EQ(appAuthorizer->calls(), 0);
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(OAuth2AuthenticationServiceIntegrationTests, RetriesUnderTheSignInPolicy) {
  struct Case {
    const char* name;
    std::string body;
    bool custom;
    std::vector<std::string> expectedAuthorizations;
    int refreshes;
  };
  const std::vector<Case> cases = {
      {"our token, not authorized: one refresh and resend", R"({"error":"user_not_authorized"})", false,
       {"Bearer app-token", "Bearer app-token"}, 1},
      {"our token, sign-in refused: delivered at once", R"({"error":"invalid_social_token"})", false,
       {"Bearer app-token"}, 0},
      {"caller's token, not authorized: never resent with ours", R"({"error":"user_not_authorized"})", true,
       {"Bearer caller-token"}, 0},
      {"caller's token, no body: never resent with ours", "", true, {"Bearer caller-token"}, 0},
  };
  for (const Case& c : cases) {
    server.clearRequests();
    server.route("POST", kNativePath, [body = c.body](const RecordedRequest&) { return ServerReply::json(401, body); });
    auto retrier = installRetrier();
    auto service = makeService();
    const auto result =
        awaitResult(c.custom ? service->socialSignonExchangeSocialToken(credentialsWithAccessToken("caller-token"),
                                                                         GoogleProvider(), kPayload)
                             : service->socialSignonExchangeSocialToken(GoogleProvider(), kPayload));
    ASSERT_TRUE(result.isFailure()) << c.name;
    EXPECT_EQ(serverErrorStatus(*result.error()), 401) << c.name;
    std::vector<std::string> authorizations;
    for (const auto& request : requestsTo(kNativePath)) authorizations.push_back(request.header("Authorization").value_or(""));
    EXPECT_EQ(authorizations, c.expectedAuthorizations) << c.name;
    EXPECT_EQ(retrier->refreshes(), c.refreshes) << c.name;
    EXPECT_EQ(registry->count(), 0u) << c.name;
  }
}

// Counts refreshes and always succeeds.
class CountingRefresher final : public OAuth2CredentialsRefresher {
 public:
  void refreshOAuth2CredentialsIfNeeded(bool, OAuth2CredentialsRefreshSource, RefreshCompletion completion) override {
    ++refreshes;
    completion(foundation::Result<void>());
  }
  std::atomic<int> refreshes{0};
};

// The library's own retrier and OAuth2 retry policy under the sign-in policy, without any
// other wiring: the caller's token is never replaced by the application's.
TEST_F(OAuth2AuthenticationServiceIntegrationTests, WithTheLibraryRetrierTheCallersTokenIsNeverReplaced) {
  // The retrier waits its delays on the clock: run them on virtual time.
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  auto settle = [&clock](const auto& task) {
    EXPECT_TRUE(pumpUntil([&] {
      clock.advance(0.25);
      return task->result().isReady();
    }));
    return task->result().get();
  };
  server.route("POST", kNativePath,
               [](const RecordedRequest&) { return ServerReply::json(401, R"({"error":"user_not_authorized"})"); });
  auto refresher = std::make_shared<CountingRefresher>();
  auto oauth2Policy = std::make_shared<OAuth2RetryPolicy>(
      LooseRetryPolicy(std::make_shared<RetryProgressionManagerImpl>(), false),
      std::make_shared<RetryProgressionManagerImpl>(), false);
  auto retrier = std::make_shared<RequestRetrierImpl>(
      std::make_shared<OAuth2AuthenticationServiceRetryPolicy>(oauth2Policy, registry));
  retrier->setNetworkService(authorized);
  retrier->setCredentialsRefresher(refresher);
  authorized->setRequestRetrier(retrier);
  auto service = makeService();

  auto authorizationsSent = [&] {
    std::vector<std::string> values;
    for (const auto& request : requestsTo(kNativePath)) values.push_back(request.header("Authorization").value_or(""));
    server.clearRequests();
    return values;
  };

  const auto custom =
      settle(service->socialSignonExchangeSocialToken(credentialsWithAccessToken("caller-token"), GoogleProvider(), kPayload));
  EXPECT_EQ(serverErrorStatus(*custom.error()), 401);
  EXPECT_EQ(authorizationsSent(), std::vector<std::string>{"Bearer caller-token"});
  EXPECT_EQ(refresher->refreshes.load(), 0);

  const auto ours = settle(service->socialSignonExchangeSocialToken(GoogleProvider(), kPayload));
  EXPECT_EQ(serverErrorStatus(*ours.error()), 401);
  EXPECT_EQ(authorizationsSent(), (std::vector<std::string>{"Bearer app-token", "Bearer app-token"}));
  EXPECT_EQ(refresher->refreshes.load(), 1);
  EXPECT_EQ(registry->count(), 0u);
}

}  // namespace
}  // namespace lx::oauth2

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXOAuth2/Authentication/OAuth2OneTimeTokenService.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Authentication/OAuth2SessionTransferService.h"
#include "LXOAuth2/Utils/AuthUtility.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthServiceTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using namespace lx::oauth2::testing;
using nlohmann::json;
using platform::foundation::URL;
using platform::foundation::URLQueryItem;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

std::string tokenAnswer(const std::string& token) {
  return json{{"access_token", token}, {"expires_in", 300}, {"issued_token_type", "urn:lexivolta:nonce"}}.dump();
}

// Holds the server's answer until released.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [&] { return open_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    condition_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool open_ = false;
};

class OAuth2SessionTransferIntegrationTests : public ::testing::Test {
 protected:
  void SetUp() override { setCredentials(credentialsWithAccessToken("current-access-9")); }

  void setCredentials(foundation::Result<OAuth2Credentials> result) {
    credentials = std::make_shared<StubCredentialsProvider>(std::move(result));
    oneTimeTokens = std::make_shared<OAuth2OneTimeTokenServiceImpl>(client, urls, loose, credentials, tracking.tracker);
    transfer = std::make_shared<OAuth2SessionTransferServiceImpl>(urls->sessionTransferInitiateURL(), oneTimeTokens,
                                                                  tracking.tracker);
  }

  std::vector<std::string> sessionStatuses() const {
    std::vector<std::string> statuses;
    for (const auto& record : tracking.collector->records()) {
      if (record.name == "authz_session_transfer_url") statuses.push_back(record.labels.at("status").value_or(""));
    }
    return statuses;
  }

  std::vector<std::string> flows() const {
    std::vector<std::string> result;
    for (const auto& record : tracking.collector->records()) {
      if (record.name == "authz_get_one_time_token_flow") result.push_back(record.labels.at("flow").value_or(""));
    }
    return result;
  }

  ScopedRecordingLogSender logs;
  LocalServer server;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls = std::make_shared<TestURLEnvironment>(server.url());
  TrackingFixture tracking;
  std::shared_ptr<network::NetworkServiceImpl> loose = makeTestNetworkService();
  std::shared_ptr<StubCredentialsProvider> credentials;
  std::shared_ptr<OAuth2OneTimeTokenServiceImpl> oneTimeTokens;
  std::shared_ptr<OAuth2SessionTransferServiceImpl> transfer;
};

TEST_F(OAuth2SessionTransferIntegrationTests, BuildsTheURLFromAFreshTokenAndVerifier) {
  std::atomic<int> served{0};
  server.route("POST", tokenPath,
               [&](const RecordedRequest&) { return ServerReply::json(200, tokenAnswer("ott-" + std::to_string(++served))); });
  urls->sessionTransferInitiateURLValue = *URL::fromString(server.url("/session-transfer/initiate?stale=1&flow=x"));
  setCredentials(credentialsWithAccessToken("current-access-9"));
  const foundation::URLQueryParameters additional(
      std::vector<URLQueryItem>{{"utm_source", "app"}, {"flow", "old"}, {"login_hint_token", "mine"}, {"b", "2"}});

  std::vector<std::string> verifiers;
  for (int call = 1; call <= 2; ++call) {
    const auto result = awaitResult(transfer->getSessionTransferUrl(additional, OAuth2SessionTransferFlow::upgradePremium, 30));
    ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
    const URL url = *result.value();
    EXPECT_EQ(url.path(), "/session-transfer/initiate");
    const auto items = *foundation::queryItems(url);
    ASSERT_EQ(items.size(), 5u) << url.absoluteString();
    const std::string verifier = items[4].value.value_or("");
    EXPECT_EQ(items, (std::vector<URLQueryItem>{{"utm_source", "app"},
                                                {"flow", "upgrade-premium"},
                                                {"login_hint_token", "ott-" + std::to_string(call)},
                                                {"b", "2"},
                                                {"login_hint_token_verifier", verifier}}));
    EXPECT_EQ(verifier.size(), 43u);
    verifiers.push_back(verifier);

    const RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), tokenPath);
    EXPECT_EQ(sent.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(json::parse(sent.body),
              (json{{"grant_type", "urn:ietf:params:oauth:grant-type:token-exchange"},
                    {"client_id", "lexivolta-desktop-test"},
                    {"subject_token_type", "urn:ietf:params:oauth:token-type:access_token"},
                    {"subject_token", "current-access-9"},
                    {"requested_token_type", "urn:lexivolta:params:oauth:token-type:authn_nonce_token"},
                    {"audience", "funnel"},
                    {"login_hint_challenge", AuthUtilityImpl().calculateCodeChallenge(verifier)}}));
  }
  EXPECT_NE(verifiers[0], verifiers[1]);
  EXPECT_EQ(credentials->calls.load(), 2);
  EXPECT_EQ(sessionStatuses(), (std::vector<std::string>{"success", "success"}));
  EXPECT_EQ(flows(), (std::vector<std::string>{"tokenRefresh", "tokenRequest", "tokenRefresh", "tokenRequest"}));
  EXPECT_EQ(tracking.collector->last("authz_get_one_time_token")->labels.at("httpStatus"), "200");

  const std::string logged = logs->allText();
  for (const std::string& secret : {std::string("ott-1"), std::string("ott-2"), verifiers[0], verifiers[1],
                                    std::string("current-access-9"), AuthUtilityImpl().calculateCodeChallenge(verifiers[0])}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << "logged: " << secret;
  }
}

TEST_F(OAuth2SessionTransferIntegrationTests, TokenRequestFailures) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::optional<int> status;
    std::string trackedStatus;
  };
  const std::vector<Case> cases = {
      {"401 with an error body", ServerReply::json(401, R"({"error":"invalid_token"})"), 401, "401"},
      {"401 garbage", ServerReply::text(401, "<<garbage>>"), 401, "401"},
      {"500", ServerReply::json(500, "{}"), 500, "500"},
      {"200 garbage", ServerReply::text(200, "ott-garbage"), std::nullopt, "-1"},
      {"200 missing issued_token_type", ServerReply::json(200, R"({"access_token":"ott-x","expires_in":1})"),
       std::nullopt, "-1"},
      {"dropped", ServerReply::drop(), std::nullopt, "-1"},
  };
  for (const Case& c : cases) {
    server.route("POST", tokenPath, [reply = c.reply](const RecordedRequest&) { return reply; });
    tracking.collector->clear();
    const auto result = awaitResult(transfer->getSessionTransferUrl({}, OAuth2SessionTransferFlow::upgrade, 30));
    ASSERT_TRUE(result.isFailure()) << c.name;
    EXPECT_FALSE(result.error()->is<OAuth2SessionTransferServiceError>()) << c.name;
    EXPECT_EQ(serverErrorStatus(*result.error()), c.status) << c.name;
    EXPECT_EQ(tracking.collector->last("authz_get_one_time_token")->labels.at("httpStatus"), c.trackedStatus) << c.name;
    EXPECT_EQ(sessionStatuses(), std::vector<std::string>{"error"}) << c.name;
    EXPECT_EQ(flows(), (std::vector<std::string>{"tokenRefresh", "tokenRequest"})) << c.name;
  }
  EXPECT_FALSE(logs->entriesContaining("[GET_ONE_TIME_TOKEN_FAILED]").empty());
  EXPECT_EQ(logs->allText().find("current-access-9"), std::string::npos);
}

TEST_F(OAuth2SessionTransferIntegrationTests, ACredentialsFailureSendsNoTokenRequest) {
  setCredentials(foundation::Error(OAuth2Error::credentialsNotFound));
  const auto result = awaitResult(transfer->getSessionTransferUrl({}, OAuth2SessionTransferFlow::upgrade, 30));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(OAuth2Error::credentialsNotFound));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(flows(), std::vector<std::string>{"tokenRefresh"});
  EXPECT_FALSE(tracking.collector->last("authz_get_one_time_token").has_value());
  EXPECT_EQ(sessionStatuses(), std::vector<std::string>{"error"});
}

TEST_F(OAuth2SessionTransferIntegrationTests, TheTimeOutWinsAndTheLateTokenIsTrackedButIgnored) {
  auto gate = std::make_shared<Gate>();
  server.route("POST", tokenPath, [gate](const RecordedRequest&) {
    gate->wait();
    return ServerReply::json(200, tokenAnswer("ott-late"));
  });
  const auto result = awaitResult(transfer->getSessionTransferUrl({}, OAuth2SessionTransferFlow::upgrade, 0));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(OAuth2SessionTransferServiceError(OAuth2SessionTransferServiceError::timeout)));
  EXPECT_EQ(sessionStatuses(), std::vector<std::string>{"timeout"});

  gate->open();
  ASSERT_TRUE(pumpUntil([&] { return tracking.collector->last("authz_get_one_time_token").has_value(); }));
  ASSERT_TRUE(pumpUntil([&] { return flows().size() == 2; }));
  EXPECT_EQ(tracking.collector->last("authz_get_one_time_token")->labels.at("httpStatus"), "200");
  EXPECT_EQ(sessionStatuses(), std::vector<std::string>{"timeout"}) << "the late token must not count again";
  EXPECT_EQ(logs->allText().find("ott-late"), std::string::npos);
}

// Answers every request with a 200 that carries no body at all.
class BodylessService final : public network::NetworkService {
 public:
  void load(const network::URLRequest& request, TaskDelegate, LoadCompletion completion) override {
    completion(network::NetworkResponse(
        platform::network::HTTPURLResponse::make(request.url(), 200, "HTTP/1.1", {}), std::nullopt));
  }
  void authorizeAndLoad(const network::URLRequest& request, TaskDelegate delegate,
                        AuthorizeAndLoadCompletion completion) override {
    load(request, std::move(delegate), [request, completion](foundation::Result<network::NetworkResponse> result) {
      completion(request, std::move(result));
    });
  }
};

TEST(OAuth2OneTimeTokenServiceTests, A200WithoutBodyFailsButIsCountedAsASuccess) {
  ScopedRecordingLogSender logs;
  TrackingFixture tracking;
  auto service = std::make_shared<OAuth2OneTimeTokenServiceImpl>(
      std::make_shared<TestClientEnvironment>(), std::make_shared<TestURLEnvironment>("https://auth.test"),
      std::make_shared<BodylessService>(), std::make_shared<StubCredentialsProvider>(credentialsWithAccessToken("a")),
      tracking.tracker);
  const auto result = awaitResult(service->getSessionTransferToken());
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(isNetworkServiceError<network::NetworkServiceError::emptyResponse>(*result.error()));
  // Kept as the tracking rules have it: the status of the reply decides, so this failure
  // counts as a success and writes no failure entry.
  EXPECT_EQ(tracking.collector->last("authz_get_one_time_token")->labels.at("httpStatus"), "200");
  EXPECT_EQ(std::get<std::string>(tracking.events->last()->properties.at("status")), "success");
  EXPECT_TRUE(logs->entriesContaining("[GET_ONE_TIME_TOKEN_FAILED]").empty());
}

TEST(OAuth2SessionTransferFlowTests, RawValues) {
  EXPECT_EQ(rawValue(OAuth2SessionTransferFlow::upgrade), "upgrade");
  EXPECT_EQ(rawValue(OAuth2SessionTransferFlow::upgradePremium), "upgrade-premium");
  const foundation::Error timeout(OAuth2SessionTransferServiceError(OAuth2SessionTransferServiceError::timeout));
  EXPECT_EQ(timeout->errorDomain(), "LXOAuth2.OAuth2SessionTransferServiceError");
  EXPECT_EQ(timeout->errorCase()->name, "timeout");
}

TEST(OneTimeTokenCodingTests, AnswersNeedAllThreeMembers) {
  using Response = OAuth2OneTimeTokenServiceImpl::OneTimeTokenResponse;
  const Response full = json::parse(R"({"access_token":"t","expires_in":60,"issued_token_type":"x"})").get<Response>();
  EXPECT_EQ(full, (Response{"t", 60, "x"}));
  EXPECT_EQ(json(full).get<Response>(), full);
  for (const char* text : {R"({"expires_in":60,"issued_token_type":"x"})", R"({"access_token":"t","issued_token_type":"x"})",
                           R"({"access_token":"t","expires_in":60})", R"({"access_token":"t","expires_in":1.5,"issued_token_type":"x"})",
                           R"({"access_token":null,"expires_in":60,"issued_token_type":"x"})"}) {
    EXPECT_THROW((void)json::parse(text).get<Response>(), foundation::Error) << text;
  }
  using Body = OAuth2OneTimeTokenServiceImpl::OneTimeTokenRequestBody;
  Body body;
  body.clientID = "c";
  body.subjectToken = "s";
  body.loginHintChallenge = "h";
  EXPECT_EQ(json(body).get<Body>(), body);
}

}  // namespace
}  // namespace lx::oauth2

#include "LXOAuth2/UnifiedSignin/OAuthService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthServiceTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkServiceError;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitResult;
using testing::BearerAuthorizer;
using testing::TestClientEnvironment;
using testing::TestURLEnvironment;
using testing::TrackingFixture;

constexpr const char* kGeneratePath = "/auth/v3/api/unified-login/code/generate";
constexpr const char* kExchangePath = "/auth/v3/api/unified-login/code/exchange";

ServerReply withCookies(unsigned status, std::vector<std::string> cookies, std::string body = "{}") {
  ServerReply reply = ServerReply::json(status, std::move(body));
  for (auto& cookie : cookies) reply.headers.emplace_back("Set-Cookie", std::move(cookie));
  return reply;
}

class OAuthServiceIntegrationTest : public ::testing::Test {
 protected:
  std::shared_ptr<OAuthServiceImpl> makeService() {
    return std::make_shared<OAuthServiceImpl>(testing::makeTestNetworkService(authorizer), client,
                                              std::make_shared<TestURLEnvironment>(server.url()), tracking.tracker);
  }

  // The "authz_code_exchange" counters recorded so far: their "version" and status labels.
  std::vector<std::string> exchangeMetrics() const {
    std::vector<std::string> out;
    for (const auto& record : tracking.collector->records()) {
      if (record.name != "authz_code_exchange") continue;
      out.push_back(record.labels.at("version").value_or("") + " " + record.labels.at("httpStatus").value_or(""));
    }
    return out;
  }

  LocalServer server;
  TrackingFixture tracking;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<BearerAuthorizer> authorizer = std::make_shared<BearerAuthorizer>("app-token");
};

TEST_F(OAuthServiceIntegrationTest, GenerateSendsTheChallengeAndReadsTheCodeOfTheRedirectURI) {
  client->originValue = "https://app.example.com";
  server.route("POST", kGeneratePath, [](const RecordedRequest&) {
    return ServerReply::json(200, R"({"redirect_uri": "lexivolta.mac-extension://oauth?state=s&code=abc"})");
  });
  auto service = makeService();
  const auto result = awaitResult(service->generateCode("challenge-1", "client-1"));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  EXPECT_EQ(result.get().code(), "abc");
  EXPECT_EQ(result.get().redirectURL.absoluteString(), "lexivolta.mac-extension://oauth?state=s&code=abc");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"code_challenge", "challenge-1"}, {"client_id", "client-1"}}));
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(request.header("Referer"), "https://app.example.com/signin/oauth");
  EXPECT_EQ(request.header("Authorization"), "Bearer app-token") << "sent through the authorizer";
}

TEST_F(OAuthServiceIntegrationTest, GenerateFailuresAreTheServicesErrors) {
  enum class Kind { noCode, decoding, server, network };
  const struct {
    const char* name;
    ServerReply reply;
    Kind kind;
  } cases[] = {
      {"no code item", ServerReply::json(200, R"({"redirect_uri": "lexivolta.mac-extension://oauth?state=s"})"), Kind::noCode},
      {"no redirect_uri", ServerReply::json(200, R"({"uri": "x"})"), Kind::decoding},
      {"redirect_uri not a URL", ServerReply::json(200, R"({"redirect_uri": "a b"})"), Kind::decoding},
      {"redirect_uri not text", ServerReply::json(200, R"({"redirect_uri": 7})"), Kind::decoding},
      {"garbage", ServerReply::text(200, "<html>"), Kind::decoding},
      {"empty body", ServerReply::text(200, ""), Kind::decoding},
      {"500", ServerReply::json(500, R"({"domain": "d", "code": 1, "message": "m"})"), Kind::server},
      {"503 garbage", ServerReply::text(503, "oops"), Kind::server},
      {"dropped", ServerReply::drop(), Kind::network},
  };
  auto service = makeService();
  for (const auto& c : cases) {
    server.setFallback([&](const RecordedRequest&) { return c.reply; });
    const auto result = awaitResult(service->generateCode("challenge", "client"));
    if (c.kind == Kind::noCode) {
      ASSERT_TRUE(result.isSuccess()) << c.name;
      EXPECT_EQ(result.get().code(), std::nullopt) << c.name;
      continue;
    }
    ASSERT_TRUE(result.isFailure()) << c.name;
    const foundation::Error error = *result.error();
    const auto* network = error.as<NetworkServiceError>();
    switch (c.kind) {
      case Kind::decoding:
        EXPECT_TRUE(error.is<foundation::DecodingError>()) << c.name << ": " << error.sanitizedDescription();
        break;
      case Kind::server:
        ASSERT_TRUE(network && network->as<NetworkServiceError::serverError>()) << c.name;
        break;
      case Kind::network:
        ASSERT_TRUE(network && network->as<NetworkServiceError::networkError>()) << c.name;
        break;
      case Kind::noCode:
        break;
    }
  }
}

TEST_F(OAuthServiceIntegrationTest, ExchangeReadsTheCookiesAndTracksOnceAsV3) {
  server.route("POST", kExchangePath, [](const RecordedRequest&) {
    return withCookies(200, {"lxauth=lx-value; Path=/; HttpOnly", "csrf-token=csrf-value; Path=/"});
  });
  auto service = makeService();
  const auto result = awaitResult(service->exchangeCode("code-1", "verifier-1", "client-1"));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  EXPECT_EQ(result.get(), OAuthCodeExchangeResponse("lx-value", "csrf-value", std::nullopt));
  EXPECT_EQ(exchangeMetrics(), std::vector<std::string>{"v3 200"});

  const auto request = server.requests().at(0);
  EXPECT_EQ(request.path(), kExchangePath);
  EXPECT_EQ(nlohmann::json::parse(request.body),
            (nlohmann::json{{"code", "code-1"}, {"code_verifier", "verifier-1"}, {"client_id", "client-1"}}));
  EXPECT_EQ(request.header("Referer"), std::nullopt) << "no origin, no Referer";

  server.route("POST", kExchangePath, [](const RecordedRequest&) {
    return withCookies(200, {"tdi=device-1", "csrf-token=c2", "lxauth=l2"});
  });
  const auto withDevice = awaitResult(service->exchangeCode("code-2", "verifier-2", "client-1"));
  ASSERT_TRUE(withDevice.isSuccess());
  EXPECT_EQ(withDevice.get(), OAuthCodeExchangeResponse("l2", "c2", "device-1"));
}

TEST_F(OAuthServiceIntegrationTest, ExchangeFailuresFailTheTaskAndAreTrackedOnce) {
  enum class Kind { missingCookies, server, network };
  const struct {
    const char* name;
    ServerReply reply;
    Kind kind;
    const char* metric;
  } cases[] = {
      {"only lxauth", withCookies(200, {"lxauth=l"}), Kind::missingCookies, "v3 -1"},
      {"only csrf", withCookies(200, {"csrf-token=c"}), Kind::missingCookies, "v3 -1"},
      {"cookie name in other case", withCookies(200, {"LXAUTH=l", "csrf-token=c"}), Kind::missingCookies, "v3 -1"},
      {"garbage without cookies", ServerReply::text(200, "\x01\x02garbage"), Kind::missingCookies, "v3 -1"},
      {"400 with cookies", withCookies(400, {"lxauth=l", "csrf-token=c"}), Kind::server, "v3 400"},
      {"502", ServerReply::text(502, "bad gateway"), Kind::server, "v3 502"},
      {"dropped", ServerReply::drop(), Kind::network, "v3 -1"},
  };
  auto service = makeService();
  for (const auto& c : cases) {
    tracking.collector->clear();
    server.setFallback([&](const RecordedRequest&) { return c.reply; });
    const auto result = awaitResult(service->exchangeCode("code", "verifier", "client"));
    ASSERT_TRUE(result.isFailure()) << c.name;
    const foundation::Error failure = *result.error();
    const auto* error = failure.as<NetworkServiceError>();
    ASSERT_TRUE(error) << c.name << ": " << result.error()->sanitizedDescription();
    switch (c.kind) {
      case Kind::missingCookies: {
        const auto* missing = error->as<NetworkServiceError::missingCookies>();
        ASSERT_TRUE(missing) << c.name;
        EXPECT_EQ(missing->cookies, (std::vector<network::HTTPCookieName>{network::HTTPCookieName::authToken(),
                                                                          network::HTTPCookieName::csrfToken()}));
        break;
      }
      case Kind::server:
        EXPECT_TRUE(error->as<NetworkServiceError::serverError>()) << c.name;
        break;
      case Kind::network:
        EXPECT_TRUE(error->as<NetworkServiceError::networkError>()) << c.name;
        break;
    }
    EXPECT_EQ(exchangeMetrics(), std::vector<std::string>{c.metric}) << c.name;
  }
}

TEST_F(OAuthServiceIntegrationTest, AnExchangeWithoutAnswerFailsAfterTheRequestTimeOut) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  server.setFallback([](const RecordedRequest&) { return ServerReply::silence(); });
  auto service = makeService();
  auto task = service->exchangeCode("code", "verifier", "client");
  ASSERT_TRUE(testing::pumpUntil([&] { return !server.requests().empty(); }));
  clock.advance(61.0);
  const auto result = awaitResult(task);
  ASSERT_TRUE(result.isFailure());
  const foundation::Error failure = *result.error();
  const auto* error = failure.as<NetworkServiceError>();
  ASSERT_TRUE(error && error->isNetworkConnectionError()) << result.error()->sanitizedDescription();
  EXPECT_EQ(exchangeMetrics(), std::vector<std::string>{"v3 -1"});
}

}  // namespace
}  // namespace lx::oauth2

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Core/OAuth2NetworkingBuilder.h"
#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"
#include "NetworkTesting/LocalServer.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkResponse;
using network::URLRequest;
using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

// The application's storage in its three roles, in memory.
class TestAuthStorage final : public OAuth2AuthCredentialsStorage {
 public:
  explicit TestAuthStorage(std::optional<OAuth2Credentials> credentials) : inner(std::make_shared<testing::InMemoryCredentialsStorage>(std::move(credentials))) {}
  foundation::Result<void> storeOAuth2Credentials(const std::optional<OAuth2Credentials>& credentials) override {
    return inner->storeOAuth2Credentials(credentials);
  }
  foundation::Result<std::optional<OAuth2Credentials>> storedOAuth2Credentials() override {
    return inner->storedOAuth2Credentials();
  }
  std::optional<UserAuthData> storedUserAuthData() override { return inner->storedUserAuthData(); }
  [[nodiscard]] bool isAnonymousUser() const override { return false; }
  [[nodiscard]] std::optional<std::string> trustedDeviceID() const override { return "tdi-1"; }

  std::shared_ptr<testing::InMemoryCredentialsStorage> inner;
};

// Counts the requests the wrapped services report.
class CountingTracker final : public network::NetworkServiceTracker {
 public:
  void track(const URLRequest&, const foundation::Result<NetworkResponse>&) override { ++count; }
  std::atomic<int> count{0};
};

class GoogleBody final : public OAuth2SocialSignonCodeExchangeRequestBodyProvider {
 public:
  nlohmann::json requestBody(const OAuth2SocialSignonPayload& payload) const override {
    return nlohmann::json{{"google_signin", {{"access_token", payload.socialProviderToken}}}};
  }
};

class OAuth2NetworkingBuilderTest : public ::testing::Test {
 protected:
  OAuth2NetworkingBuilderTest() : scope_(clock_) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lx-builder-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    server.setFallback([](const RecordedRequest&) { return ServerReply::json(200, "{}"); });
  }
  ~OAuth2NetworkingBuilderTest() override {
    builder.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void build(std::optional<std::string> enrollmentToken = std::nullopt,
             std::optional<OAuth2Credentials> credentials = testing::makeCredentials("stored")) {
    storage = std::make_shared<TestAuthStorage>(std::move(credentials));
    OAuth2NetworkingBuilderOptions options;
    options.allowsPlainTextLoopback = true;
    options.credentialsServiceOptions.notificationsManager = std::make_shared<testing::FakeTokenRefreshNotificationsManager>();
    builder = std::make_shared<OAuth2NetworkingBuilderImpl>(
        std::make_shared<testing::TestClientEnvironment>(), std::make_shared<testing::TestURLEnvironment>(server.url()),
        std::move(enrollmentToken),
        platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration()),
        storage, std::make_shared<testing::RecordingBackgroundExecutor>(), folder_ / "tokenRefreshFileLock", tracker,
        tracking.tracker, options);
  }

  bool pumpWithVirtualTime(const std::function<bool()>& done) {
    for (int round = 0; round < 120; ++round) {
      if (platform::foundation::RunLoop::main().runUntil(done, std::chrono::milliseconds(25))) return true;
      clock_.advance(0.25);
    }
    return done();
  }

  foundation::Result<NetworkResponse> send(const std::shared_ptr<network::NetworkService>& service, bool authorize,
                                           const std::string& path) {
    std::optional<foundation::Result<NetworkResponse>> result;
    auto completion = [&](foundation::Result<NetworkResponse> outcome) { result = std::move(outcome); };
    URLRequest request(*URL::fromString(server.url(path)));
    if (authorize) {
      service->authorizeAndLoad(request, completion);
    } else {
      service->load(request, completion);
    }
    EXPECT_TRUE(pumpWithVirtualTime([&] { return result.has_value(); }));
    return result ? *result : foundation::Result<NetworkResponse>(foundation::Error(OAuth2Error::credentialsNotFound));
  }

  template <class T>
  void await(const std::shared_ptr<foundation::LXTask<T>>& task) {
    EXPECT_TRUE(pumpWithVirtualTime([&] { return task->result().isReady(); }));
  }

  std::vector<RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : server.requests()) {
      if (request.path() == path) found.push_back(request);
    }
    return found;
  }

  platform::foundation::VirtualClock clock_;
  platform::foundation::ScopedClock scope_;
  std::filesystem::path folder_;
  LocalServer server;
  testing::TrackingFixture tracking;
  std::shared_ptr<CountingTracker> tracker = std::make_shared<CountingTracker>();
  std::shared_ptr<TestAuthStorage> storage;
  std::shared_ptr<OAuth2NetworkingBuilderImpl> builder;
};

TEST_F(OAuth2NetworkingBuilderTest, LooseRequestsCarryClientHeadersAndAuthorizedOnesTheToken) {
  for (const std::optional<std::string>& enrollment : {std::optional<std::string>(), std::optional<std::string>("ent-1")}) {
    SCOPED_TRACE(enrollment.value_or("no enrollment token"));
    server.clearRequests();
    build(enrollment);
    ASSERT_TRUE(send(builder->oauth2LooseNetworkService(), false, "/loose").isSuccess());
    ASSERT_TRUE(send(builder->oauth2LooseNetworkService(), true, "/loose-authorized").isSuccess());
    ASSERT_TRUE(send(builder->oauth2NetworkService(), true, "/authorized").isSuccess());

    const std::string bearer = "Bearer " + testing::makeCredentials("stored").accessToken;
    const std::optional<std::string> policy =
        enrollment ? std::optional<std::string>("enrollment-token " + *enrollment) : std::nullopt;
    struct Expectation {
      std::string path;
      std::optional<std::string> authorization;
      bool clientHeaders;
    };
    for (const auto& expected : std::vector<Expectation>{{"/loose", std::nullopt, false},
                                                        {"/loose-authorized", std::nullopt, true},
                                                        {"/authorized", bearer, true}}) {
      SCOPED_TRACE(expected.path);
      const auto requests = requestsTo(expected.path);
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].header("Authorization"), expected.authorization);
      if (expected.clientHeaders) {
        EXPECT_EQ(requests[0].header("X-Client-Type"), "lexivolta-desktop-test");
        EXPECT_EQ(requests[0].header("X-Container-Id"), "container-test-1");
        EXPECT_EQ(requests[0].header("Lexivolta-Auth-Policy"), policy);
      }
    }
    EXPECT_NE(std::dynamic_pointer_cast<OAuth2RequestAuthorizer>(builder->oauth2RequestAuthorizer()), nullptr);
  }
  EXPECT_GE(tracker->count.load(), 6) << "every service is wrapped by the tracker";
}

TEST_F(OAuth2NetworkingBuilderTest, TokenClientsGoThroughTheLooseService) {
  // Credentials that expire within the minute: the first authorized request refreshes them.
  build(std::nullopt, testing::makeCredentials("expiring", 10));
  server.route("POST", testing::tokenPath, [](const RecordedRequest&) {
    testing::TokenAnswer answer;
    answer.accessToken = "access-refreshed";
    return ServerReply::json(200, answer.body());
  });
  ASSERT_TRUE(send(builder->oauth2NetworkService(), true, "/after-refresh").isSuccess());
  ASSERT_EQ(requestsTo("/after-refresh").size(), 1u);
  EXPECT_EQ(requestsTo("/after-refresh")[0].header("Authorization"), "Bearer access-refreshed");

  await(builder->oauth2TokenRefreshService()->revoke(testing::makeCredentials("old")));
  await(builder->oauth2migrationService()->migrate("lxauth-token", std::string("tdi-1"), true));
  await(builder->oauth2SessionTransferService()->getSessionTransferUrl(foundation::URLQueryParameters(),
                                                                       OAuth2SessionTransferFlow::upgrade, 30));

  const auto tokenRequests = requestsTo(testing::tokenPath);
  const auto revokes = requestsTo(testing::revokePath);
  ASSERT_EQ(revokes.size(), 1u);
  // Refresh, migration and one-time token: three token requests, none with an access token.
  ASSERT_EQ(tokenRequests.size(), 3u);
  for (const auto& request : {tokenRequests[0], tokenRequests[1], tokenRequests[2], revokes[0]}) {
    SCOPED_TRACE(request.body.substr(0, 60));
    EXPECT_FALSE(request.header("Authorization").has_value());
    EXPECT_EQ(request.header("X-Client-Type"), "lexivolta-desktop-test");
  }
}

TEST_F(OAuth2NetworkingBuilderTest, SigninHasItsOwnAuthorizedServiceAndRetrier) {
  build();
  // The same refusal on both authorized services: the handed-out service asks the credentials
  // service for a refresh (still fresh credentials: nothing to refresh) and tries once more;
  // the sign-in service, whose policy ends such 401s, sends once.
  const std::string refusal = R"({"error":"invalid_grant"})";
  server.route("GET", "/v1/me", [refusal](const RecordedRequest&) { return ServerReply::json(401, refusal); });
  server.route("POST", "/auth/v4/api/native-sign-in", [refusal](const RecordedRequest&) { return ServerReply::json(401, refusal); });

  auto signin = builder->oauth2authenticationService()->socialSignonExchangeSocialToken(
      GoogleBody(), OAuth2SocialSignonPayload("google-token", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
  await(signin);
  const std::string bearer = "Bearer " + testing::makeCredentials("stored").accessToken;
  const auto signinRequests = requestsTo("/auth/v4/api/native-sign-in");
  ASSERT_EQ(signinRequests.size(), 1u) << "the sign-in service's policy does not retry";
  EXPECT_EQ(signinRequests[0].header("Authorization"), bearer);

  auto result = send(builder->oauth2NetworkService(), true, "/v1/me");
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.get().response->statusCode(), 401);
  const auto meRequests = requestsTo("/v1/me");
  ASSERT_EQ(meRequests.size(), 2u) << "the handed-out service retries once after the refresh attempt";
  EXPECT_EQ(meRequests[1].header("Authorization"), bearer);
  EXPECT_TRUE(requestsTo(testing::tokenPath).empty());
}

TEST_F(OAuth2NetworkingBuilderTest, ReleasingTheBuilderReleasesTheStack) {
  build();
  std::weak_ptr<OAuth2CredentialsService> credentials = builder->oauth2CredentialsService();
  std::weak_ptr<OAuth2AuthenticationService> authentication = builder->oauth2authenticationService();
  std::weak_ptr<network::NetworkService> authorized = builder->oauth2NetworkService();
  builder.reset();
  platform::foundation::RunLoop::main().runPending();
  EXPECT_TRUE(credentials.expired());
  EXPECT_TRUE(authentication.expired());
  EXPECT_TRUE(authorized.expired());
}

}  // namespace
}  // namespace lx::oauth2

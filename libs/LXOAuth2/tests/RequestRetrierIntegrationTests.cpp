#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXOAuth2/Core/OAuth2HeadersProvider.h"
#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"
#include "LXOAuth2/Core/RequestRetrierImpl.h"
#include "NetworkTesting/LocalServer.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkResponse;
using network::URLRequest;
using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

// The authorized network service as the application wires it, against a local server.
class AuthorizedServiceFixture : public ::testing::Test {
 protected:
  AuthorizedServiceFixture() : scope_(clock_) {
    credentials->setRefreshed(refreshedCredentials);
    auto headers = std::make_shared<OAuth2HeadersProviderImpl>(std::make_shared<testing::TestClientEnvironment>(), std::nullopt);
    auto signer = std::make_shared<OAuth2URLRequestSignerImpl>(headers, OAuth2URLRequestSignerOptions{true});
    authorizer = std::make_shared<OAuth2RequestAuthorizer>(credentials, signer);
    service = testing::makeTestNetworkService(authorizer);
    auto looseManager = std::make_shared<RetryProgressionManagerImpl>();
    policy = std::make_shared<OAuth2RetryPolicy>(LooseRetryPolicy(looseManager, false),
                                                 std::make_shared<RetryProgressionManagerImpl>(), false);
    std::weak_ptr<OAuth2RequestAuthorizer> weakAuthorizer = authorizer;
    auto signedByUs = [weakAuthorizer](const URLRequest& request) {
      auto strong = weakAuthorizer.lock();
      return strong && strong->isSignedByThisAuthorizer(request);
    };
    policy->setAuthorizedRequestCheck(signedByUs);
    auto retrier = std::make_shared<RequestRetrierImpl>(policy);
    retrier->setNetworkService(service);
    retrier->setCredentialsRefresher(credentials);
    retrier->setAuthorizedRequestCheck(signedByUs);
    service->setRequestRetrier(retrier);
  }

  // Pumps the main loop, moving virtual time on while nothing finishes, until `done` holds.
  bool pumpWithVirtualTime(const std::function<bool()>& done) {
    for (int round = 0; round < 120; ++round) {
      if (platform::foundation::RunLoop::main().runUntil(done, std::chrono::milliseconds(25))) return true;
      clock_.advance(0.25);
    }
    return done();
  }

  std::optional<foundation::Result<NetworkResponse>> run(bool authorized, URLRequest request) {
    std::optional<foundation::Result<NetworkResponse>> result;
    auto completion = [&](foundation::Result<NetworkResponse> outcome) { result = std::move(outcome); };
    if (authorized) {
      service->authorizeAndLoad(request, completion);
    } else {
      service->load(request, completion);
    }
    EXPECT_TRUE(pumpWithVirtualTime([&] { return result.has_value(); }));
    return result;
  }

  platform::foundation::VirtualClock clock_;
  platform::foundation::ScopedClock scope_;
  LocalServer server;
  OAuth2Credentials refreshedCredentials = testing::makeCredentials("fresh");
  std::shared_ptr<testing::InMemoryCredentialsStorage> storage =
      std::make_shared<testing::InMemoryCredentialsStorage>(testing::makeCredentials("stale"));
  std::shared_ptr<testing::StubCredentialsService> credentials = std::make_shared<testing::StubCredentialsService>(storage);
  std::shared_ptr<OAuth2RequestAuthorizer> authorizer;
  std::shared_ptr<network::NetworkServiceImpl> service;
  std::shared_ptr<OAuth2RetryPolicy> policy;
};

TEST_F(AuthorizedServiceFixture, UnauthorizedRequestIsSignedAgainWithRefreshedCredentials) {
  const std::string fresh = "Bearer " + refreshedCredentials.accessToken;
  server.route("GET", "/v1/me", [fresh](const RecordedRequest& request) {
    return request.header("Authorization") == fresh ? ServerReply::json(200, R"({"ok":true})")
                                                    : ServerReply::json(401, R"({"error":"expired"})");
  });
  auto result = run(true, URLRequest(*URL::fromString(server.url("/v1/me"))));
  ASSERT_TRUE(result && result->isSuccess());
  EXPECT_EQ(result->get().response->statusCode(), 200);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + testing::makeCredentials("stale").accessToken);
  EXPECT_EQ(requests[1].header("Authorization"), fresh);
  EXPECT_EQ(requests[1].header("X-Client-Type"), "lexivolta-desktop-test");
  ASSERT_EQ(credentials->refreshCalls().size(), 1u);
  EXPECT_EQ(credentials->refreshCalls()[0].source, OAuth2CredentialsRefreshSource::requestRetrial);
  EXPECT_EQ(policy->retriedAfterRefreshCount(), 0u);
}

TEST_F(AuthorizedServiceFixture, CallersOwnCredentialsAreNeitherRefreshedNorReplaced) {
  server.route("POST", "/auth/v4/api/native-sign-in", [](const RecordedRequest&) {
    return ServerReply::json(401, R"({"error":"user_not_authorized"})");
  });
  URLRequest request(*URL::fromString(server.url("/auth/v4/api/native-sign-in")));
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("Bearer callers-token", "Authorization");
  auto result = run(false, request);
  ASSERT_TRUE(result && result->isSuccess());
  EXPECT_EQ(result->get().response->statusCode(), 401);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer callers-token");
  EXPECT_TRUE(credentials->refreshCalls().empty());
}

TEST_F(AuthorizedServiceFixture, LostAnswersAreResentExceptForTokenRequests) {
  server.route("POST", testing::tokenPath, [](const RecordedRequest&) { return ServerReply::drop(); });
  auto dropped = std::make_shared<std::atomic<int>>(0);
  server.route("GET", "/v1/items", [dropped](const RecordedRequest&) {
    return (*dropped)++ == 0 ? ServerReply::drop() : ServerReply::json(200, "[]");
  });

  URLRequest refresh(*URL::fromString(server.url(testing::tokenPath)));
  refresh.setHTTPMethod("POST");
  refresh.setHTTPBody(platform::foundation::dataFromString(R"({"grant_type":"refresh_token","refresh_token":"r"})"));
  auto refreshResult = run(false, refresh);
  ASSERT_TRUE(refreshResult && refreshResult->isFailure());
  EXPECT_EQ(server.count("POST", testing::tokenPath), 1u) << "a refresh token is never sent twice";

  auto itemsResult = run(false, URLRequest(*URL::fromString(server.url("/v1/items"))));
  ASSERT_TRUE(itemsResult && itemsResult->isSuccess());
  EXPECT_EQ(itemsResult->get().response->statusCode(), 200);
  EXPECT_EQ(server.count("GET", "/v1/items"), 2u);
}

}  // namespace
}  // namespace lx::oauth2

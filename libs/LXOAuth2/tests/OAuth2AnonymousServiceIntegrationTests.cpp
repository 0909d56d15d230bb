#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXOAuth2/Authentication/OAuth2AnonymousService.h"
#include "NetworkTesting/LocalServer.h"
#include "Network/URLError.h"
#include "support/OAuth2TestSupport.h"

namespace lx::oauth2 {
namespace {

using foundation::DecodingError;
using network::NetworkServiceError;
using nlohmann::json;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using namespace lx::oauth2::testing;

// The client headers a loose service adds: the client type, and no access token.
class ClientHeaders final : public network::RequestAuthorizerHeadersProvider {
 public:
  explicit ClientHeaders(std::shared_ptr<const OAuth2ClientEnvironment> client) : client_(std::move(client)) {}
  network::HTTPHeaders getHTTPHeaders() override {
    network::HTTPHeaders headers;
    headers.set(network::HTTPHeaderName::clientType(), client_->clientType());
    return headers;
  }
  bool hasTrustedDeviceID() override { return true; }
  bool hasAuthHeaders() override { return false; }

 private:
  std::shared_ptr<const OAuth2ClientEnvironment> client_;
};

class OAuth2AnonymousServiceIntegrationTests : public ::testing::Test {
 protected:
  OAuth2AnonymousServiceIntegrationTests() {
    client->clientTypeValue = "desktop-anon-client";
    auto authorizer = std::make_shared<network::LooseRequestAuthorizer>(
        std::make_shared<ClientHeaders>(client), false, foundation::Logger(foundation::Logger::Name::oauth2()));
    service = std::make_shared<OAuth2AnonymousServiceImpl>(client, std::make_shared<TestURLEnvironment>(server.url()),
                                                           makeTestNetworkService(authorizer));
  }
  void answer(ServerReply reply) {
    server.route("POST", tokenPath, [reply](const RecordedRequest&) { return reply; });
  }

  LocalServer server;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<OAuth2AnonymousServiceImpl> service;
};

TEST_F(OAuth2AnonymousServiceIntegrationTests, PostsTheClientIDGrantAndConvertsTheAnswer) {
  VirtualClock clock;
  ScopedClock scope(clock);
  TokenAnswer answerBody;
  answerBody.accessToken = "anon-access";
  answerBody.refreshToken = "anon-refresh";
  answerBody.deviceID = "device-not-kept";
  answer(ServerReply::json(200, answerBody.body()));

  const auto result = awaitResult(service->authenticateAnonymous());
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  // Lifetimes count from the conversion; the clock stood still since the call.
  EXPECT_EQ(*result.value(), OAuth2Credentials("anon-access", "anon-refresh", Date::now() + 3600));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path(), tokenPath);
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(json::parse(request.body),
            (json{{"client_id", "desktop-anon-client"}, {"grant_type", "urn:ietf:params:oauth:grant-type:client_id"}}));
  EXPECT_EQ(request.header("X-Client-Type"), "desktop-anon-client");
  EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

TEST_F(OAuth2AnonymousServiceIntegrationTests, ErrorStatusesFailWithTheServerError) {
  for (const unsigned status : {400u, 401u, 403u, 429u, 500u, 503u, 599u}) {
    SCOPED_TRACE(status);
    answer(ServerReply::json(status, status == 401 ? "not json" : R"({"message":"no"})"));
    const auto result = awaitResult(service->authenticateAnonymous());
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<NetworkServiceError>();
    ASSERT_TRUE(error);
    const auto* serverError = error->as<NetworkServiceError::serverError>();
    ASSERT_TRUE(serverError);
    EXPECT_EQ(serverError->response->statusCode(), static_cast<int>(status));
  }
}

TEST_F(OAuth2AnonymousServiceIntegrationTests, AnswersThatAreNoTokenAnswerFail) {
  struct Row {
    const char* body;
    DecodingError::Case expected;
  };
  const Row rows[] = {
      {R"({"refresh_token":"r","expires_in":3600})", DecodingError::Case::keyNotFound},
      {R"({"access_token":"a","refresh_token":"r","expires_in":-1e400})", DecodingError::Case::dataCorrupted},
      {R"({"access_token":"a","refresh_token":"r","expires_in":true})", DecodingError::Case::typeMismatch},
      {"<html>maintenance</html>", DecodingError::Case::dataCorrupted},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    answer(ServerReply::json(200, row.body));
    const auto result = awaitResult(service->authenticateAnonymous());
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_TRUE(error) << result.error()->sanitizedDescription();
    EXPECT_EQ(error->value(), row.expected);
  }
}

TEST_F(OAuth2AnonymousServiceIntegrationTests, TransportFailuresReachTheCaller) {
  answer(ServerReply::drop());
  const auto dropped = awaitResult(service->authenticateAnonymous());
  ASSERT_TRUE(dropped.isFailure());
  ASSERT_TRUE(dropped.error()->as<NetworkServiceError>());
  EXPECT_TRUE(dropped.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>());

  VirtualClock clock;
  ScopedClock scope(clock);
  server.clearRequests();
  answer(ServerReply::silence());
  auto task = service->authenticateAnonymous();
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto silent = awaitResult(task);
  ASSERT_TRUE(silent.isFailure());
  const auto* failure = silent.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->underlyingError->errorCode(), platform::network::URLErrorCode::timedOut);
}

TEST_F(OAuth2AnonymousServiceIntegrationTests, EachCallSendsItsOwnRequest) {
  answer(ServerReply::json(200, TokenAnswer{}.body()));
  auto first = service->authenticateAnonymous();
  auto second = service->authenticateAnonymous();
  EXPECT_TRUE(awaitResult(first).isSuccess());
  EXPECT_TRUE(awaitResult(second).isSuccess());
  EXPECT_EQ(server.count("POST", tokenPath), 2u);
}

}  // namespace
}  // namespace lx::oauth2

#include <gtest/gtest.h>

#include <mutex>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXUser/AuthServerError.h"
#include "LXUser/UserInfoService.h"
#include "LXUser/UserService.h"
#include "NetworkTesting/LocalServer.h"
#include "UserTestSupport.h"

namespace lx::user {
namespace {

using network::NetworkServiceError;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::resultOf;
using testing::url;
using Version = UserInfoServiceImpl::UserInfoVersion;

const std::string kAccessToken = "access-token-4f1c";
const std::string kEmail = "ada.private@example.com";
const std::string kUserBody =
    R"({"id":"u1","email":")" + kEmail + R"(","anonymous":false,"isTest":false,"groups":["webeditor"]})";

class BearerHeaders final : public network::RequestAuthorizerHeadersProvider {
 public:
  network::HTTPHeaders getHTTPHeaders() override {
    network::HTTPHeaders headers;
    headers.set(network::HTTPHeaderName::authorization(), "Bearer " + kAccessToken);
    return headers;
  }
  bool hasTrustedDeviceID() override { return true; }
  bool hasAuthHeaders() override { return true; }
};

// Records every log entry, private values included, to look for leaks.
class RecordingLogSender final : public foundation::LogSender {
 public:
  bool isEnabled(foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel, const foundation::Logger::Message& message,
            const foundation::Logger::Extra& extra, std::string_view, std::uint32_t, std::string_view) override {
    std::string entry = message.fullDescription() + "\n";
    if (extra) entry += extra->description() + "\n";
    std::lock_guard lock(mutex_);
    all_ += entry;
    if (name.rawValue != foundation::Logger::Name::network().rawValue) outsideNetwork_ += entry;
  }
  // Every entry, private values included.
  std::string all() const {
    std::lock_guard lock(mutex_);
    return all_;
  }
  // The entries of every category but the network layer's.
  std::string outsideNetwork() const {
    std::lock_guard lock(mutex_);
    return outsideNetwork_;
  }

 private:
  mutable std::mutex mutex_;
  std::string all_;
  std::string outsideNetwork_;
};

class UserServicesIntegrationTests : public ::testing::Test {
 protected:
  std::shared_ptr<network::NetworkServiceImpl> makeNetworkService() {
    auto authorizer = std::make_shared<network::LooseRequestAuthorizer>(
        std::make_shared<BearerHeaders>(), false, foundation::Logger(foundation::Logger::Name::oauth2()));
    return std::make_shared<network::NetworkServiceImpl>(
        platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration()),
        authorizer, platform::foundation::DispatchQueue::main(), foundation::Logger(foundation::Logger::Name::network()));
  }

  LocalServer server;
  std::shared_ptr<network::NetworkServiceImpl> network = makeNetworkService();
};

ServerReply userReply(std::vector<std::pair<std::string, std::string>> cookies = {}) {
  auto reply = ServerReply::json(200, kUserBody);
  for (auto& cookie : cookies) reply.headers.emplace_back("Set-Cookie", cookie.first + "=" + cookie.second + "; Path=/");
  return reply;
}

TEST_F(UserServicesIntegrationTests, UserInfoAsksEachVersionsEndpointAndReadsTheCookiesOfTheAnswer) {
  server.route("GET", "/auth/v4/api/userinfo", [](const RecordedRequest&) { return userReply(); });
  server.route("GET", "/auth/v5/api/userinfo", [](const RecordedRequest&) {
    return userReply({{"lxauth", "L"}, {"csrf-token", "C"}, {"lexivolta-auth-policy", "P"}, {"tdi", "T"}});
  });

  UserInfoServiceImpl v4(network, url(server.url()), Version::v4);
  const auto older = resultOf(v4.auth());
  ASSERT_TRUE(older.isSuccess()) << older.error()->sanitizedDescription();
  EXPECT_EQ(std::get<1>(older.get()), std::nullopt);

  UserInfoServiceImpl v5(network, url(server.url()), Version::v5);
  const auto current = resultOf(v5.auth());
  ASSERT_TRUE(current.isSuccess()) << current.error()->sanitizedDescription();
  const auto& [user, authData, deviceAuthData] = current.get();
  EXPECT_EQ(user.email(), kEmail);
  EXPECT_EQ(user.clientList(), std::vector<UserModel::Client>{UserModel::Client::webeditor});
  EXPECT_EQ(authData, oauth2::UserAuthData("L", "C", "P"));
  EXPECT_EQ(deviceAuthData, oauth2::DeviceAuthData("T"));
  const auto fetched = resultOf(v5.fetchUser());
  ASSERT_TRUE(fetched.isSuccess());
  EXPECT_EQ(fetched.get().authPolicyToken, "P");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/auth/v4/api/userinfo");
  EXPECT_EQ(requests[1].target, "/auth/v5/api/userinfo");
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + kAccessToken);
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(request.body.empty());
  }
}

TEST_F(UserServicesIntegrationTests, TheUserServiceSendsTheRoleQueryAndLogsOut) {
  server.route("GET", "/auth/v3/user", [](const RecordedRequest&) { return userReply({{"lexivolta-auth-policy", "P"}}); });
  server.route("POST", "/auth/v3/logout", [](const RecordedRequest&) { return ServerReply::json(200, R"({"ok":true})"); });
  UserServiceImpl service(network, url(server.url()));

  const auto plain = resultOf(service.fetchUser());
  ASSERT_TRUE(plain.isSuccess()) << plain.error()->sanitizedDescription();
  EXPECT_EQ(plain.get().authPolicyToken, "P");
  ASSERT_TRUE(resultOf(service.fetchUser({{UserRequestQuery::Parameter::customField, UserRequestQuery::Value::role}}))
                  .isSuccess());
  const auto loggedOut = resultOf(service.logout());
  ASSERT_TRUE(loggedOut.isSuccess()) << loggedOut.error()->sanitizedDescription();
  EXPECT_TRUE(loggedOut.get().ok);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/auth/v3/user");
  EXPECT_EQ(requests[1].target, "/auth/v3/user?field=frontend_role");
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].target, "/auth/v3/logout");
  EXPECT_TRUE(requests[2].body.empty());
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + kAccessToken);
  }
}

// What a failed call should give: a server error (with or without a block reason), a parse
// failure, the decoder's own error, or a transport failure.
enum class Outcome { serverError, blocked, parseFailed, decodingError, networkError };

Outcome outcomeOf(const foundation::Error& error) {
  if (error.is<foundation::DecodingError>()) return Outcome::decodingError;
  const auto* failure = error.as<NetworkServiceError>();
  EXPECT_NE(failure, nullptr) << error.sanitizedDescription();
  if (failure == nullptr) return Outcome::networkError;
  if (failure->as<NetworkServiceError::parseFailed>()) return Outcome::parseFailed;
  if (failure->as<NetworkServiceError::networkError>()) return Outcome::networkError;
  EXPECT_NE(failure->as<NetworkServiceError::serverError>(), nullptr) << error.sanitizedDescription();
  return blockReason(*failure) ? Outcome::blocked : Outcome::serverError;
}

TEST_F(UserServicesIntegrationTests, FailuresOverTheWireReachTheCallerAsTypedErrors) {
  struct Case {
    const char* name;
    ServerReply reply;
    Outcome fetch;
    Outcome logout;
  };
  const std::vector<Case> cases = {
      {"server error", ServerReply::text(503, "upstream gone"), Outcome::serverError, Outcome::serverError},
      {"unauthorized", ServerReply::json(401, R"({"error":"invalid_token"})"), Outcome::serverError,
       Outcome::serverError},
      {"blocked", ServerReply::json(403, R"({"error":"client_policy_violation"})"), Outcome::blocked,
       Outcome::serverError},
      {"garbage", ServerReply::text(200, "\x01\x02not json"), Outcome::parseFailed, Outcome::decodingError},
      {"dropped", ServerReply::drop(), Outcome::networkError, Outcome::networkError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.setFallback([&](const RecordedRequest&) { return c.reply; });
    UserInfoServiceImpl userInfo(network, url(server.url()), Version::v5);
    UserServiceImpl users(network, url(server.url()));

    const auto info = resultOf(userInfo.fetchUser());
    ASSERT_TRUE(info.isFailure());
    EXPECT_EQ(outcomeOf(*info.error()), c.fetch);
    const auto auth = resultOf(userInfo.auth());
    ASSERT_TRUE(auth.isFailure());
    EXPECT_EQ(outcomeOf(*auth.error()), c.fetch);
    const auto fetched = resultOf(users.fetchUser());
    ASSERT_TRUE(fetched.isFailure());
    EXPECT_EQ(outcomeOf(*fetched.error()), c.fetch);

    const auto loggedOut = resultOf(users.logout());
    ASSERT_TRUE(loggedOut.isFailure());
    EXPECT_EQ(outcomeOf(*loggedOut.error()), c.logout);
  }
}

TEST_F(UserServicesIntegrationTests, AnAnswerThatNeverComesTimesOutAsANetworkError) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  server.setFallback([](const RecordedRequest&) { return ServerReply::silence(); });
  UserInfoServiceImpl service(network, url(server.url()), Version::v5);
  auto task = service.fetchUser();
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = resultOf(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(outcomeOf(*result.error()), Outcome::networkError);
  EXPECT_TRUE(result.error()->as<NetworkServiceError>()->isNetworkConnectionError());
}

TEST_F(UserServicesIntegrationTests, NoTokenCookieValueOrUserTextReachesTheLog) {
  auto recorder = std::make_shared<RecordingLogSender>();
  const auto previous = foundation::Logger::logSender();
  foundation::Logger::setLogSender(recorder);

  server.route("GET", "/auth/v5/api/userinfo", [](const RecordedRequest&) {
    return userReply({{"lxauth", "lxauth-value-9d2"}, {"csrf-token", "csrf-value-71a"}, {"tdi", "tdi-value-5e0"}});
  });
  server.route("GET", "/auth/v3/user", [](const RecordedRequest&) {
    return ServerReply::json(403, R"({"error":"client_policy_violation"})");
  });
  UserInfoServiceImpl userInfo(network, url(server.url()), Version::v5);
  UserServiceImpl users(network, url(server.url()));
  const auto auth = resultOf(userInfo.auth());
  const auto blocked = resultOf(users.fetchUser());
  foundation::Logger::setLogSender(previous);

  ASSERT_TRUE(auth.isSuccess());
  ASSERT_TRUE(blocked.isFailure());
  for (const std::string& secret : {kAccessToken, std::string("lxauth-value-9d2"), std::string("csrf-value-71a"),
                                    std::string("tdi-value-5e0")}) {
    EXPECT_EQ(recorder->all().find(secret), std::string::npos) << secret;
  }
  // The network layer's DEBUG log of response bodies is its own; these services add nothing.
  EXPECT_EQ(recorder->outsideNetwork().find(kEmail), std::string::npos);
}

}  // namespace
}  // namespace lx::user

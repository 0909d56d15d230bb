#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "Foundation/Thread.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXUser/AuthServerError.h"
#include "LXUser/UserInfoService.h"
#include "UserTestSupport.h"

namespace lx::user {
namespace {

using network::NetworkServiceError;
using oauth2::DeviceAuthData;
using oauth2::UserAuthData;
using testing::FakeNetworkService;
using testing::makeResponse;
using testing::resultOf;
using testing::url;
using Version = UserInfoServiceImpl::UserInfoVersion;
using Headers = std::vector<std::pair<std::string, std::string>>;

const std::string kUserBody = R"({"id":"u1","email":"ada@example.com","anonymous":false,"isTest":false})";

std::shared_ptr<FakeNetworkService> answering(int status, std::optional<std::string> body, Headers headers = {}) {
  return std::make_shared<FakeNetworkService>(makeResponse(status, std::move(body), std::move(headers)));
}

TEST(UserInfoServiceTests, EachVersionSendsOneAuthorizedGetToItsPath) {
  struct Case {
    Version version;
    std::string base;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Version::v4, "https://auth.example.com", "https://auth.example.com/auth/v4/api/userinfo"},
      {Version::v5, "https://auth.example.com", "https://auth.example.com/auth/v5/api/userinfo"},
      {Version::v5, "https://auth.example.com/", "https://auth.example.com/auth/v5/api/userinfo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto network = answering(200, kUserBody);
    UserInfoServiceImpl service(network, url(c.base), c.version);
    ASSERT_TRUE(resultOf(service.fetchUser()).isSuccess());
    ASSERT_TRUE(resultOf(service.auth()).isSuccess());
    const auto sent = network->sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& [request, authorized] : sent) {
      EXPECT_TRUE(authorized);
      EXPECT_EQ(request.url().absoluteString(), c.expected);
      EXPECT_EQ(request.httpMethod(), "GET");
      EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "application/json;charset=UTF-8");
      EXPECT_FALSE(request.httpBody().has_value());
      EXPECT_EQ(request.timeoutInterval(), 60.0);
    }
  }
}

TEST(UserInfoServiceTests, AVersionIsMadeOnlyFromItsExactPath) {
  EXPECT_EQ(rawValue(Version::v4), "/auth/v4/api/userinfo");
  EXPECT_EQ(rawValue(Version::v5), "/auth/v5/api/userinfo");
  EXPECT_EQ(userInfoVersion("/auth/v5/api/userinfo"), Version::v5);
  EXPECT_EQ(userInfoVersion("/auth/v4/api/userinfo"), Version::v4);
  for (const char* other : {"v5", "v4", "/auth/v5/api/userinfo/", "/auth/v6/api/userinfo", ""}) {
    EXPECT_EQ(userInfoVersion(other), std::nullopt) << other;
  }
}

TEST(UserInfoServiceTests, AuthReadsTheAnswersOwnCookiesByTheirExactNames) {
  struct Case {
    const char* name;
    Headers headers;
    std::optional<UserAuthData> authData;
    std::optional<DeviceAuthData> deviceAuthData;
  };
  const std::vector<Case> cases = {
      {"all four",
       {{"Set-Cookie", "lxauth=A; Path=/"},
        {"Set-Cookie", "csrf-token=C"},
        {"Set-Cookie", "lexivolta-auth-policy=P"},
        {"Set-Cookie", "tdi=T"}},
       UserAuthData("A", "C", "P"),
       DeviceAuthData("T")},
      {"no csrf", {{"Set-Cookie", "lxauth=A"}}, UserAuthData("A", std::nullopt, std::nullopt), std::nullopt},
      {"no lxauth drops the rest",
       {{"Set-Cookie", "csrf-token=C"}, {"Set-Cookie", "lexivolta-auth-policy=P"}},
       std::nullopt,
       std::nullopt},
      {"tdi alone", {{"Set-Cookie", "tdi=T"}}, std::nullopt, DeviceAuthData("T")},
      {"other letter case", {{"Set-Cookie", "LXAUTH=A"}, {"Set-Cookie", "TDI=T"}}, std::nullopt, std::nullopt},
      {"first of two", {{"Set-Cookie", "lxauth=first"}, {"Set-Cookie", "lxauth=second"}},
       UserAuthData("first", std::nullopt, std::nullopt), std::nullopt},
      {"malformed cookie", {{"Set-Cookie", "=novalue"}, {"Set-Cookie", "lxauth"}}, std::nullopt, std::nullopt},
      {"none", {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserInfoServiceImpl service(answering(200, kUserBody, c.headers), url("https://auth.example.com"), Version::v5);
    const auto result = resultOf(service.auth());
    ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
    const auto& [user, authData, deviceAuthData] = result.get();
    EXPECT_EQ(user.id(), "u1");
    EXPECT_EQ(user.authData(), UserAuthData::empty());
    EXPECT_EQ(authData, c.authData);
    EXPECT_EQ(deviceAuthData, c.deviceAuthData);
  }
}

TEST(UserInfoServiceTests, FetchUserTakesOnlyThePolicyCookie) {
  const Headers all = {{"Set-Cookie", "lxauth=A"}, {"Set-Cookie", "tdi=T"}, {"Set-Cookie", "lexivolta-auth-policy=P"}};
  UserInfoServiceImpl service(answering(200, kUserBody, all), url("https://auth.example.com"), Version::v5);
  const auto result = resultOf(service.fetchUser());
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.get().authPolicyToken, "P");
  EXPECT_EQ(result.get().user.authData(), UserAuthData::empty());

  UserInfoServiceImpl bare(answering(200, kUserBody, {{"Set-Cookie", "lxauth=A"}}), url("https://auth.example.com"),
                           Version::v4);
  EXPECT_EQ(resultOf(bare.fetchUser()).get().authPolicyToken, std::nullopt);
}

TEST(UserInfoServiceTests, AuthDeliversOnTheMainQueue) {
  UserInfoServiceImpl service(answering(200, kUserBody), url("https://auth.example.com"), Version::v5);
  std::atomic<bool> onMain{false};
  auto task = service.auth()->success(platform::foundation::OperationQueue::main(),
                                      [&](const UserInfoService::AuthResult&) { onMain = platform::foundation::isMainThread(); });
  ASSERT_TRUE(resultOf(task).isSuccess());
  EXPECT_TRUE(onMain.load());
}

// The error of a failed result as a NetworkServiceError case.
template <class C, class T>
const C* failureCase(const foundation::Result<T>& result) {
  if (result.isSuccess()) return nullptr;
  const auto* error = result.error()->template as<NetworkServiceError>();
  return error == nullptr ? nullptr : error->template as<C>();
}

TEST(UserInfoServiceTests, BadAnswersFailWithTheNetworkLayersErrors) {
  struct Case {
    const char* name;
    int status;
    std::optional<std::string> body;
    const char* expected;  // "empty", "parse", "server"
  };
  const std::vector<Case> cases = {
      {"no body", 200, std::nullopt, "empty"},
      {"empty body", 200, "", "parse"},
      {"list", 200, "[]", "parse"},
      {"no id", 200, R"({"email":"a@b","anonymous":false,"isTest":false})", "parse"},
      {"html", 200, "<html></html>", "parse"},
      {"unauthorized", 401, kUserBody, "server"},
      {"server error", 503, "garbage", "server"},
      {"not modified", 304, kUserBody, "server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserInfoServiceImpl service(answering(c.status, c.body), url("https://auth.example.com"), Version::v5);
    const auto auth = resultOf(service.auth());
    const auto fetch = resultOf(service.fetchUser());
    if (std::string(c.expected) == "empty") {
      EXPECT_NE(failureCase<NetworkServiceError::emptyResponse>(auth), nullptr);
      EXPECT_NE(failureCase<NetworkServiceError::emptyResponse>(fetch), nullptr);
    } else if (std::string(c.expected) == "parse") {
      const auto* authFailure = failureCase<NetworkServiceError::parseFailed>(auth);
      const auto* fetchFailure = failureCase<NetworkServiceError::parseFailed>(fetch);
      ASSERT_TRUE(authFailure && fetchFailure);
      EXPECT_EQ(authFailure->responseType, "UserInfoResponse");
      EXPECT_EQ(fetchFailure->responseType, "UserServiceFetchUserResponse");
      EXPECT_TRUE(authFailure->underlyingError.is<foundation::DecodingError>());
      EXPECT_EQ(authFailure->response->statusCode(), c.status);
    } else {
      const auto* server = failureCase<NetworkServiceError::serverError>(auth);
      ASSERT_NE(server, nullptr);
      EXPECT_EQ(server->errorInfo, nullptr);
      EXPECT_EQ(blockReason(*auth.error()), std::nullopt);
      EXPECT_NE(failureCase<NetworkServiceError::serverError>(fetch), nullptr);
    }
  }
}

TEST(UserInfoServiceTests, ABlockedUsersAnswerCarriesTheReason) {
  UserInfoServiceImpl service(answering(403, R"({"error":"stand_with_ukraine"})"), url("https://auth.example.com"),
                              Version::v5);
  const auto result = resultOf(service.fetchUser());
  ASSERT_NE(failureCase<NetworkServiceError::serverError>(result), nullptr);
  EXPECT_EQ(blockReason(*result.error()), AuthBlockReason::standWithUkraine());
}

TEST(UserInfoServiceTests, AFailureOfTheNetworkServicePassesUnchanged) {
  const foundation::Error failure(foundation::DecodingError::dataCorrupted({}));
  auto network = std::make_shared<FakeNetworkService>(failure);
  UserInfoServiceImpl service(network, url("https://auth.example.com"), Version::v5);
  const auto auth = resultOf(service.auth());
  const auto fetch = resultOf(service.fetchUser());
  ASSERT_TRUE(auth.isFailure() && fetch.isFailure());
  EXPECT_TRUE(auth.error()->isSameObject(failure));
  EXPECT_TRUE(fetch.error()->isSameObject(failure));
}

// Hostile bodies: each either decodes or fails with parseFailed, and the error's sanitized
// text never quotes the body.
TEST(UserInfoServiceTests, HostileBodiesGiveAParseFailureAndNeverCrash) {
  const std::string full =
      R"({"id":"u1","type":"Premium","firstName":"Ada","email":"ada@example.com","groups":["a"],"free":false,)"
      R"("anonymous":false,"isTest":true,"registrationDate":"2021-03-04T05:06:07.890","institutionInfo":{"id":1,)"
      R"("name":"Org","admin":true,"expired":false,"licenseDiscountinued":false,"vocraInfo":{"companyName":"O",)"
      R"("styleGuideEnabled":true,"logoUrl":"https://x"}},"managedModeInfo":{"compliant":true,"ssoId":"s",)"
      R"("ssoUrl":"u","institutionName":"n"},"customFields":{"k":"v"},"customSessionTimeoutInfo":{"enabled":true}})";
  std::vector<std::string> bodies = {
      std::string(200000, '['),
      std::string(200000, '{'),
      "{\"id\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
      R"({"id":"u1","email":"a","anonymous":false,"isTest":false,"groups":)" + std::string(50000, '[') +
          std::string(50000, ']') + "}",
      R"({"id":"u1","email":")" + std::string(4 << 20, 'x') + R"(","anonymous":false,"isTest":false})",
      R"({"id":"u1","email":"a","anonymous":false,"isTest":false,"institutionInfo":{"id":1e400}})",
      "{\"id\":\"\xc3\x28\",\"email\":\"a\",\"anonymous\":false,\"isTest\":false}",
      std::string("\0\0\0", 3),
      "null",
      "1",
      "\"text\"",
  };
  // Every cut of a valid body.
  for (std::size_t length = 0; length < full.size(); length += 7) bodies.push_back(full.substr(0, length));
  // Every key of the valid body given each kind of wrong value.
  const auto parsed = nlohmann::json::parse(full);
  for (const auto& [key, _] : parsed.items()) {
    for (const auto& wrong : {nlohmann::json(nullptr), nlohmann::json(1), nlohmann::json("x"), nlohmann::json::array(),
                              nlohmann::json::object(), nlohmann::json(true), nlohmann::json(-1.5e300)}) {
      auto mutated = parsed;
      mutated[key] = wrong;
      bodies.push_back(mutated.dump());
    }
  }
  // Random bytes, and random bytes written over the valid body.
  std::mt19937 random(20240517);
  for (int round = 0; round < 200; ++round) {
    std::string noise(random() % 512, '\0');
    for (auto& byte : noise) byte = static_cast<char>(random());
    bodies.push_back(noise);
    std::string damaged = full;
    for (int flips = 0; flips < 4; ++flips) damaged[random() % damaged.size()] = static_cast<char>(random());
    bodies.push_back(damaged);
  }

  for (std::size_t index = 0; index < bodies.size(); ++index) {
    SCOPED_TRACE(index);
    const auto& body = bodies[index];
    UserInfoServiceImpl service(answering(200, body), url("https://auth.example.com"), Version::v5);
    const auto result = resultOf(service.fetchUser());
    if (result.isSuccess()) continue;
    const auto* failure = failureCase<NetworkServiceError::parseFailed>(result);
    ASSERT_NE(failure, nullptr) << result.error()->sanitizedDescription();
    const auto text = result.error()->sanitizedDescription();
    if (body.size() > 8) {
      EXPECT_EQ(text.find(body.substr(0, 8)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lx::user

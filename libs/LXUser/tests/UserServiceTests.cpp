#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXUser/AuthServerError.h"
#include "LXUser/UserService.h"
#include "UserTestSupport.h"

namespace lx::user {
namespace {

using network::NetworkServiceError;
using testing::FakeNetworkService;
using testing::makeResponse;
using testing::resultOf;
using testing::url;

const std::string kUserBody = R"({"id":"u1","email":"ada@example.com","anonymous":false,"isTest":false})";

std::shared_ptr<FakeNetworkService> answering(int status, std::optional<std::string> body,
                                              std::vector<std::pair<std::string, std::string>> headers = {}) {
  return std::make_shared<FakeNetworkService>(makeResponse(status, std::move(body), std::move(headers)));
}

TEST(UserServiceTests, FetchUserSendsAnAuthorizedGetWithTheOptionalRoleQuery) {
  auto network = answering(200, kUserBody, {{"Set-Cookie", "lexivolta-auth-policy=P"}, {"Set-Cookie", "lxauth=A"}});
  UserServiceImpl service(network, url("https://auth.example.com"));

  const auto plain = resultOf(service.fetchUser());
  ASSERT_TRUE(plain.isSuccess());
  EXPECT_EQ(plain.get().user.id(), "u1");
  EXPECT_EQ(plain.get().authPolicyToken, "P");
  const auto withRole = resultOf(
      service.fetchUser({{UserRequestQuery::Parameter::customField, UserRequestQuery::Value::role}}));
  ASSERT_TRUE(withRole.isSuccess());

  const auto sent = network->sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].request.url().absoluteString(), "https://auth.example.com/auth/v3/user");
  EXPECT_EQ(sent[1].request.url().absoluteString(), "https://auth.example.com/auth/v3/user?field=frontend_role");
  for (const auto& [request, authorized] : sent) {
    EXPECT_TRUE(authorized);
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), std::nullopt);
    EXPECT_FALSE(request.httpBody().has_value());
    EXPECT_EQ(request.timeoutInterval(), 60.0);
  }
}

TEST(UserServiceTests, FetchUserFailsAsTheUserInfoFetchDoes) {
  UserServiceImpl blocked(answering(403, R"({"error":"client_policy_violation"})"), url("https://auth.example.com"));
  const auto refused = resultOf(blocked.fetchUser());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(blockReason(*refused.error()), AuthBlockReason::clientPolicyViolation());

  UserServiceImpl garbled(answering(200, "{\"id\":"), url("https://auth.example.com"));
  const auto garbage = resultOf(garbled.fetchUser());
  const auto* parse = garbage.error()->as<NetworkServiceError>()->as<NetworkServiceError::parseFailed>();
  ASSERT_NE(parse, nullptr);
  EXPECT_EQ(parse->responseType, "UserServiceFetchUserResponse");
}

TEST(UserServiceTests, QueryNamesAreMadeOnlyFromTheirExactTexts) {
  EXPECT_EQ(rawValue(UserRequestQuery::Parameter::customField), "field");
  EXPECT_EQ(rawValue(UserRequestQuery::Value::role), "frontend_role");
  EXPECT_EQ(userRequestQueryParameter("field"), UserRequestQuery::Parameter::customField);
  EXPECT_EQ(userRequestQueryParameter("frontend_role"), std::nullopt);
  EXPECT_EQ(userRequestQueryParameter("customField"), std::nullopt);
  EXPECT_EQ(userRequestQueryValue("frontend_role"), UserRequestQuery::Value::role);
  EXPECT_EQ(userRequestQueryValue("role"), std::nullopt);
  EXPECT_EQ(userRequestQueryValue("Frontend_role"), std::nullopt);
}

TEST(UserServiceTests, LogoutPostsWithoutBodyAndReadsOk) {
  struct Case {
    const char* name;
    int status;
    std::optional<std::string> body;
    std::optional<bool> ok;  // none: fails
  };
  const std::vector<Case> cases = {
      {"true", 200, R"({"ok":true})", true},
      {"false is still a success", 200, R"({"ok":false,"extra":1})", false},
      {"empty object", 200, "{}", std::nullopt},
      {"ok as text", 200, R"({"ok":"true"})", std::nullopt},
      {"ok null", 200, R"({"ok":null})", std::nullopt},
      {"not JSON", 200, "ok", std::nullopt},
      {"no body", 200, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto network = answering(c.status, c.body);
    UserServiceImpl service(network, url("https://auth.example.com/"));
    const auto result = resultOf(service.logout());
    ASSERT_EQ(result.isSuccess(), c.ok.has_value());
    if (c.ok) {
      EXPECT_EQ(result.get().ok, *c.ok);
    }
    const auto sent = network->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].authorized);
    EXPECT_EQ(sent[0].request.url().absoluteString(), "https://auth.example.com/auth/v3/logout");
    EXPECT_EQ(sent[0].request.httpMethod(), "POST");
    EXPECT_EQ(sent[0].request.valueForHTTPHeaderField("Content-Type"), std::nullopt);
    EXPECT_FALSE(sent[0].request.httpBody().has_value());
  }

  UserServiceImpl empty(answering(200, std::nullopt), url("https://auth.example.com"));
  const auto missing = resultOf(empty.logout());
  EXPECT_NE(missing.error()->as<NetworkServiceError>()->as<NetworkServiceError::emptyResponse>(), nullptr);
  UserServiceImpl bad(answering(200, "{}"), url("https://auth.example.com"));
  EXPECT_TRUE(resultOf(bad.logout()).error()->is<foundation::DecodingError>());
}

TEST(UserServiceTests, LogoutErrorsUseTheNetworkLayersBodyAndNeverABlockReason) {
  UserServiceImpl failing(answering(400, R"({"ErrorDomain":"Auth","ErrorCode":3,"ErrorMessage":"bad"})"),
                          url("https://auth.example.com"));
  const auto failed = resultOf(failing.logout());
  const auto* server = failed.error()->as<NetworkServiceError>()->as<NetworkServiceError::serverError>();
  ASSERT_NE(server, nullptr);
  const auto* info = dynamic_cast<const NetworkServiceError::ErrorInfo*>(server->errorInfo.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(*info, NetworkServiceError::ErrorInfo("Auth", 3, "bad"));

  UserServiceImpl blocked(answering(403, R"({"error":"client_policy_violation"})"), url("https://auth.example.com"));
  const auto refused = resultOf(blocked.logout());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(blockReason(*refused.error()), std::nullopt);
}

TEST(UserServiceTests, TheLogoutAnswerEncodesItsSingleMember) {
  EXPECT_EQ(nlohmann::json(UserServiceLogoutResponse{true}).dump(), R"({"ok":true})");
  EXPECT_EQ(nlohmann::json::parse(R"({"ok":false})").get<UserServiceLogoutResponse>(), UserServiceLogoutResponse{false});
  EXPECT_THROW((void)nlohmann::json::parse(R"({"OK":true})").get<UserServiceLogoutResponse>(), foundation::Error);
}

}  // namespace
}  // namespace lx::user

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceRetryPolicy.h"
#include "Network/URLResponse.h"

namespace lx::oauth2 {
namespace {

using nlohmann::json;
using Impl = OAuth2AuthenticationServiceImpl;
using network::NetworkResponse;
using network::RetryAction;
using network::URLRequest;

TEST(OAuth2AuthenticationBodiesTests, ExchangeCodeRequestKeys) {
  Impl::ExchangeCodeRequest body;
  body.code = "the-code";
  body.codeVerifier = "the-verifier";
  body.clientID = "client";
  EXPECT_EQ(json(body), json::parse(R"({"authorization_code":"the-code","code_verifier":"the-verifier",
                                        "client_id":"client","grant_type":"authorization_code"})"));
  body.trustedDeviceID = "tdi-1";
  EXPECT_EQ(json(body)["device_id"], "tdi-1");
  EXPECT_EQ(json(body).get<Impl::ExchangeCodeRequest>(), body);
}

TEST(OAuth2AuthenticationBodiesTests, SocialContexts) {
  using Payload = Impl::SocialRequestPayload;
  struct Case {
    const char* name;
    json body;
    json expected;
  };
  const std::vector<Case> cases = {
      {"google with access token and profile",
       json(Impl::SignonContextGoogle(Payload::accessToken("g-token", {"Ada", "ada@example.com"}), "tdi-1",
                                      std::vector<std::string>{"g1", "g2"}, true)),
       json::parse(R"({"google_signin":{"access_token":"g-token","name":"Ada","email":"ada@example.com"},
                       "device_id":"tdi-1","groups":["g1","g2"],"custom_fields":{"disableMarketingEmails":true}})")},
      {"apple with the same values",
       json(Impl::SignonContextApple(Payload::accessToken("g-token", {"Ada", "ada@example.com"}), "tdi-1",
                                     std::vector<std::string>{"g1", "g2"}, true)),
       json::parse(R"({"apple_signin":{"access_token":"g-token","name":"Ada","email":"ada@example.com"},
                       "device_id":"tdi-1","groups":["g1","g2"],"custom_fields":{"disableMarketingEmails":true}})")},
      {"code without profile, marketing flag false still sent",
       json(Impl::SignonContextGoogle(Payload::code("a-code", {}), std::nullopt, std::nullopt, false)),
       json::parse(R"({"google_signin":{"code":"a-code"},"custom_fields":{"disableMarketingEmails":false}})")},
      {"code with e-mail only",
       json(Impl::SignonContextApple(Payload::code("a-code", {std::nullopt, "x@example.com"}), std::nullopt,
                                     std::nullopt, false)),
       json::parse(R"({"apple_signin":{"code":"a-code","email":"x@example.com"},
                       "custom_fields":{"disableMarketingEmails":false}})")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.body, c.expected) << c.name;
}

TEST(OAuth2AuthenticationBodiesTests, SocialSignonPayloadCoding) {
  const OAuth2SocialSignonPayload full("token", "tdi", "Ada", "ada@example.com", std::vector<std::string>{"g"}, true);
  EXPECT_EQ(json(full), json::parse(R"({"socialProviderToken":"token","tdi":"tdi","name":"Ada",
                                        "email":"ada@example.com","groups":["g"],"disableMarketingEmails":true})"));
  EXPECT_EQ(json(full).get<OAuth2SocialSignonPayload>(), full);

  const OAuth2SocialSignonPayload minimal("token", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  EXPECT_EQ(json(minimal), json::parse(R"({"socialProviderToken":"token","disableMarketingEmails":false})"));
  EXPECT_EQ(json(minimal).get<OAuth2SocialSignonPayload>(), minimal);

  for (const char* text : {R"({"disableMarketingEmails":false})", R"({"socialProviderToken":"t"})",
                           R"({"socialProviderToken":1,"disableMarketingEmails":false})", R"([])"}) {
    try {
      (void)json::parse(text).get<OAuth2SocialSignonPayload>();
      ADD_FAILURE() << "decoded " << text;
    } catch (const foundation::Error& error) {
      EXPECT_TRUE(error.is<foundation::DecodingError>()) << text;
    }
  }
}

TEST(AuthenticationErrorInfoTests, DecodingAndDetails) {
  struct Case {
    std::string body;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {R"({"error":"invalid_grant"})", "invalid_grant"},
      {R"({"error":"user_not_authorized","extra":1})", "user_not_authorized"},
      {R"({"message":"no error key"})", std::nullopt},
      {R"({"error":42})", std::nullopt},
      {"<html>bad gateway</html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto info = AuthenticationErrorInfo::decode(platform::foundation::dataFromString(c.body));
    ASSERT_EQ(info != nullptr, c.message.has_value()) << c.body;
    if (info) {
      EXPECT_EQ(info->message, *c.message);
    }
  }
  EXPECT_EQ(AuthenticationErrorInfo("invalid_grant").errorDescriptionDetails(), "{ message: invalid_grant }");
}

// Answers every response with a token refresh and every error with failure, and counts calls.
class RefreshingChild final : public network::RetryPolicy {
 public:
  RetryAction resolveRetryAction(const URLRequest&, const NetworkResponse& response) override {
    ++responseCalls;
    return RetryAction::withTokenRefresh(0.5, response);
  }
  RetryAction resolveRetryAction(const URLRequest&, const foundation::Error& error) override {
    ++errorCalls;
    return RetryAction::fail(error);
  }
  int responseCalls = 0;
  int errorCalls = 0;
};

class RefreshAwareChild final : public TokenRefreshAwareRetryPolicy {
 public:
  RetryAction resolveRetryAction(const URLRequest&, const NetworkResponse& response) override {
    return RetryAction::withTokenRefresh(0.5, response);
  }
  RetryAction resolveRetryAction(const URLRequest&, const foundation::Error& error) override {
    return RetryAction::fail(error);
  }
  void tokenRefreshDidFail(const URLRequest&) override { ++failedRefreshes; }
  int failedRefreshes = 0;
};

NetworkResponse responseOf(int status, std::optional<std::string> body) {
  auto response = platform::network::HTTPURLResponse::make(*platform::foundation::URL::fromString("https://auth.test/x"),
                                                           status, "HTTP/1.1", {});
  std::optional<platform::foundation::Data> data;
  if (body) data = platform::foundation::dataFromString(*body);
  return NetworkResponse(response, data);
}

enum class Expect { endRetry, child };

TEST(OAuth2AuthenticationServiceRetryPolicyTests, UnauthorizedWithASignInErrorEndsRetryingElseTheChildDecides) {
  struct Case {
    int status;
    std::optional<std::string> body;
    Expect expected;
  };
  const std::vector<Case> cases = {
      {401, R"({"error":"invalid_social_token"})", Expect::endRetry},
      {401, R"({"error":""})", Expect::endRetry},
      {401, R"({"error":"user_not_authorized"})", Expect::child},
      {401, R"({"error":"USER_NOT_AUTHORIZED"})", Expect::endRetry},
      {401, std::nullopt, Expect::child},
      {401, "", Expect::child},
      {401, R"({"message":"expired"})", Expect::child},
      {401, "not json", Expect::child},
      {403, R"({"error":"blocked"})", Expect::child},
      {500, R"({"error":"boom"})", Expect::child},
      {200, R"({"error":"odd"})", Expect::child},
  };
  auto registry = std::make_shared<CallerCredentialedRequests>();
  for (const Case& c : cases) {
    auto child = std::make_shared<RefreshingChild>();
    OAuth2AuthenticationServiceRetryPolicy policy(child, registry);
    const URLRequest request(*platform::foundation::URL::fromString("https://auth.test/auth/v4/api/native-sign-in"));
    const RetryAction action = policy.resolveRetryAction(request, responseOf(c.status, c.body));
    const std::string label = std::to_string(c.status) + " " + c.body.value_or("<none>");
    if (c.expected == Expect::endRetry) {
      EXPECT_TRUE(std::holds_alternative<RetryAction::EndRetry>(action.value)) << label;
      EXPECT_EQ(child->responseCalls, 0) << label;
    } else {
      EXPECT_TRUE(std::holds_alternative<RetryAction::WithTokenRefresh>(action.value)) << label;
      EXPECT_EQ(child->responseCalls, 1) << label;
    }
  }
}

TEST(OAuth2AuthenticationServiceRetryPolicyTests, CallerCredentialedRequestsAreNeverRefreshed) {
  auto registry = std::make_shared<CallerCredentialedRequests>();
  auto child = std::make_shared<RefreshingChild>();
  OAuth2AuthenticationServiceRetryPolicy policy(child, registry);
  URLRequest custom(*platform::foundation::URL::fromString("https://auth.test/auth/v4/api/native-sign-in"));
  custom.setValueForHTTPHeaderField("Bearer caller-token", "Authorization");
  URLRequest ours = custom;
  ours.setValueForHTTPHeaderField("Bearer app-token", "Authorization");

  {
    auto registration = CallerCredentialedRequests::registerRequest(registry, custom);
    for (int status : {401, 500, 429}) {
      const RetryAction action = policy.resolveRetryAction(custom, responseOf(status, R"({"error":"user_not_authorized"})"));
      ASSERT_TRUE(std::holds_alternative<RetryAction::EndRetry>(action.value)) << status;
      EXPECT_EQ(std::get<RetryAction::EndRetry>(action.value).response.response->statusCode(), status);
    }
    // The application's own request with the same URL and body is still refreshed.
    EXPECT_TRUE(std::holds_alternative<RetryAction::WithTokenRefresh>(
        policy.resolveRetryAction(ours, responseOf(401, std::nullopt)).value));
    // Errors go to the child unchanged.
    const foundation::Error error(foundation::PlatformError("NSURLErrorDomain", -1005));
    EXPECT_TRUE(std::holds_alternative<RetryAction::Fail>(policy.resolveRetryAction(custom, error).value));
    EXPECT_EQ(child->errorCalls, 1);
  }
  EXPECT_EQ(registry->count(), 0u);
  EXPECT_TRUE(std::holds_alternative<RetryAction::WithTokenRefresh>(
      policy.resolveRetryAction(custom, responseOf(401, std::nullopt)).value));
}

// A failed refresh reaches the child policy, so that it can forget the request's refresh.
TEST(OAuth2AuthenticationServiceRetryPolicyTests, AFailedRefreshIsPassedOnToARefreshAwareChild) {
  auto aware = std::make_shared<RefreshAwareChild>();
  OAuth2AuthenticationServiceRetryPolicy policy(aware, std::make_shared<CallerCredentialedRequests>());
  const URLRequest request(*platform::foundation::URL::fromString("https://auth.test/auth/v4/api/native-sign-in"));
  policy.tokenRefreshDidFail(request);
  EXPECT_EQ(aware->failedRefreshes, 1);

  OAuth2AuthenticationServiceRetryPolicy plain(std::make_shared<RefreshingChild>(), std::make_shared<CallerCredentialedRequests>());
  plain.tokenRefreshDidFail(request);  // a child that does not listen is left alone
}

}  // namespace
}  // namespace lx::oauth2

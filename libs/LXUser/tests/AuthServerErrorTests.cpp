#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXUser/AuthServerError.h"
#include "UserTestSupport.h"

namespace lx::user {
namespace {

using foundation::LXTask;
using network::NetworkResponse;
using network::NetworkServiceError;
using testing::makeResponse;
using testing::resultOf;

// The result of the auth-response analysis of one canned answer.
foundation::Result<NetworkResponse> analyze(int status, std::optional<std::string> body) {
  return resultOf(analyzeAuthResponse(LXTask<NetworkResponse>::success(makeResponse(status, std::move(body)))));
}

TEST(AuthServerErrorTests, TheAnalysisAttachesTheReasonAndOnlyA403GivesABlockReason) {
  struct Case {
    const char* name;
    int status;
    std::optional<std::string> body;
    bool passes;
    std::optional<std::string> info;
    std::optional<AuthBlockReason> reason;
  };
  const std::string policy = R"({"error":"client_policy_violation"})";
  const std::vector<Case> cases = {
      {"200 passes", 200, policy, true, std::nullopt, std::nullopt},
      {"403 policy", 403, policy, false, "client_policy_violation", AuthBlockReason::clientPolicyViolation()},
      {"403 ukraine", 403, R"({"error":"stand_with_ukraine","x":1})", false, "stand_with_ukraine",
       AuthBlockReason::standWithUkraine()},
      {"403 other reason", 403, R"({"error":"too_many_devices"})", false, "too_many_devices",
       AuthBlockReason{"too_many_devices"}},
      {"401 has info but no reason", 401, policy, false, "client_policy_violation", std::nullopt},
      {"500 has info but no reason", 500, policy, false, "client_policy_violation", std::nullopt},
      {"304 reads no body", 304, policy, false, std::nullopt, std::nullopt},
      {"403 no body", 403, std::nullopt, false, std::nullopt, std::nullopt},
      {"403 empty body", 403, "", false, std::nullopt, std::nullopt},
      {"403 not JSON", 403, "<html>blocked</html>", false, std::nullopt, std::nullopt},
      {"403 no error key", 403, R"({"message":"no"})", false, std::nullopt, std::nullopt},
      {"403 error not text", 403, R"({"error":7})", false, std::nullopt, std::nullopt},
      {"403 error null", 403, R"({"error":null})", false, std::nullopt, std::nullopt},
      {"403 list", 403, R"(["client_policy_violation"])", false, std::nullopt, std::nullopt},
      {"403 invalid UTF-8", 403, "{\"error\":\"\xff\xfe\"}", false, std::nullopt, std::nullopt},
      {"403 deeply nested", 403, std::string(100000, '[') + std::string(100000, ']'), false, std::nullopt,
       std::nullopt},
      {"403 truncated", 403, R"({"error":"client_pol)", false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = analyze(c.status, c.body);
    ASSERT_EQ(result.isSuccess(), c.passes);
    if (c.passes) continue;
    const auto* error = result.error()->as<NetworkServiceError>();
    ASSERT_NE(error, nullptr);
    const auto* server = error->as<NetworkServiceError::serverError>();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->response->statusCode(), c.status);
    const auto* info = dynamic_cast<const AuthServerErrorInfo*>(server->errorInfo.get());
    EXPECT_EQ(info != nullptr, c.info.has_value());
    if (info != nullptr && c.info) {
      EXPECT_EQ(info->reason, *c.info);
    }
    EXPECT_EQ(blockReason(*error), c.reason);
    EXPECT_EQ(blockReason(*result.error()), c.reason);
  }
}

TEST(AuthServerErrorTests, TheReasonAppearsInTheServerErrorsDescription) {
  const auto result = analyze(403, R"({"error":"client_policy_violation"})");
  EXPECT_TRUE(result.error()->as<NetworkServiceError>()->errorDescription().ends_with(
      ". ErrorInfo: { error: client_policy_violation }"));
  EXPECT_EQ(AuthServerErrorInfo("").errorDescriptionDetails(), "{ error:  }");
}

TEST(AuthServerErrorTests, OtherErrorsNeverGiveABlockReason) {
  const auto response = makeResponse(403, std::nullopt).response;
  const network::URLRequest request(testing::url("https://auth.example.com/x"));
  const std::vector<NetworkServiceError> errors = {
      NetworkServiceError::networkError{request, foundation::DecodingError::dataCorrupted({})},
      NetworkServiceError::parseFailed{"UserModel", response, foundation::DecodingError::dataCorrupted({})},
      NetworkServiceError::emptyResponse{response},
      // The network layer's own error body at 403.
      NetworkServiceError::serverError{response, std::make_shared<NetworkServiceError::ErrorInfo>("D", 1, "M")},
      NetworkServiceError::serverError{response, nullptr},
  };
  for (const auto& error : errors) EXPECT_EQ(blockReason(error), std::nullopt);
  EXPECT_EQ(blockReason(foundation::Error(foundation::DecodingError::dataCorrupted({}))), std::nullopt);
}

TEST(AuthServerErrorTests, TheErrorBodyNeedsATextUnderError) {
  EXPECT_EQ(nlohmann::json::parse(R"({"error":"x","other":1})").get<AuthServerErrorInfo>(), AuthServerErrorInfo("x"));
  for (const char* body : {R"({})", R"({"error":null})", R"({"error":1})", R"("error")"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW((void)nlohmann::json::parse(body).get<AuthServerErrorInfo>(), foundation::Error);
  }
  EXPECT_NE(AuthBlockReason{"Client_Policy_Violation"}, AuthBlockReason::clientPolicyViolation());
  EXPECT_EQ(AuthBlockReason::clientPolicyViolation().rawValue, "client_policy_violation");
  EXPECT_EQ(AuthBlockReason::standWithUkraine().rawValue, "stand_with_ukraine");
}

}  // namespace
}  // namespace lx::user

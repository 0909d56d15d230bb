#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"

namespace lx::oauth2 {
namespace {

platform::foundation::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TokenRefreshErrorInfoTests, ReadsOnlyAnObjectWithATextOrNoMessage) {
  struct Row {
    std::string body;
    bool decodes;
    std::optional<std::string> message;
  };
  const Row rows[] = {
      {R"({"message":"Invalid refresh token"})", true, "Invalid refresh token"},
      {R"({"message":null,"code":3})", true, std::nullopt},
      {R"({"error":"x"})", true, std::nullopt},
      {R"({"message":5})", false, std::nullopt},
      {R"(["message"])", false, std::nullopt},
      {"", false, std::nullopt},
      {"<html>", false, std::nullopt},
      {R"({"message":")" + std::string(TokenRefreshErrorInfo::maximumBodySize, 'a') + R"("})", false, std::nullopt},
  };
  for (const auto& row : rows) {
    const auto info = TokenRefreshErrorInfo::decode(bytes(row.body));
    EXPECT_EQ(info.has_value(), row.decodes) << row.body.substr(0, 40);
    if (info) {
      EXPECT_EQ(info->message, row.message);
    }
  }
}

TEST(TokenRefreshErrorInfoTests, InvalidRefreshTokenIsAnExactMatch) {
  EXPECT_TRUE(TokenRefreshErrorInfo("Invalid refresh token").isInvalidRefreshToken());
  EXPECT_FALSE(TokenRefreshErrorInfo("invalid refresh token").isInvalidRefreshToken());
  EXPECT_FALSE(TokenRefreshErrorInfo("Invalid refresh token ").isInvalidRefreshToken());
  EXPECT_FALSE(TokenRefreshErrorInfo().isInvalidRefreshToken());
}

TEST(TokenRefreshErrorInfoTests, DetailsShowTheMessageInTheErrorDescription) {
  EXPECT_EQ(TokenRefreshErrorInfo("abc").optionalErrorDescriptionDetails(), "{ message: abc }");
  EXPECT_EQ(TokenRefreshErrorInfo().optionalErrorDescriptionDetails(), std::nullopt);
  EXPECT_EQ(TokenRefreshErrorInfo().errorDescriptionDetails(), "nil");
}

TEST(TokenRequestBodyTests, BodiesCarryExactlyTheirKeys) {
  const nlohmann::json refresh = RefreshTokenBody{"r", RefreshTokenBody::refreshTokenGrantType, "client"};
  EXPECT_EQ(refresh, (nlohmann::json{{"refresh_token", "r"}, {"grant_type", "refresh_token"}, {"client_id", "client"}}));
  EXPECT_EQ(refresh.get<RefreshTokenBody>(), (RefreshTokenBody{"r", "refresh_token", "client"}));

  const nlohmann::json revoke = RevokeTokenBody{"client", "r"};
  EXPECT_EQ(revoke, (nlohmann::json{{"client_id", "client"}, {"refresh_token", "r"}}));
  EXPECT_EQ(revoke.get<RevokeTokenBody>(), (RevokeTokenBody{"client", "r"}));
  EXPECT_NE((RevokeTokenBody{"client", "r"}), (RevokeTokenBody{"client", "s"}));
}

}  // namespace
}  // namespace lx::oauth2

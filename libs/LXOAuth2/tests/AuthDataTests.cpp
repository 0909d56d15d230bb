#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXOAuth2/Core/AuthData.h"

namespace lx::oauth2 {
namespace {

using foundation::DecodingError;
using nlohmann::json;

// The decoding error thrown by `decode`, or none when it succeeded.
template <class F>
std::optional<DecodingError> decodingErrorOf(F&& decode) {
  try {
    decode();
  } catch (const foundation::Error& error) {
    const auto* decoding = error.as<DecodingError>();
    if (decoding == nullptr) ADD_FAILURE() << "not a DecodingError: " << error.sanitizedDescription();
    return decoding ? std::optional<DecodingError>(*decoding) : std::nullopt;
  }
  return std::nullopt;
}

TEST(UserAuthDataTests, EncodesOptionalKeysOnlyWhenPresentAndReadsNullAsAbsent) {
  EXPECT_EQ(json(UserAuthData("t", std::nullopt, std::nullopt)), json::parse(R"({"authToken":"t"})"));
  EXPECT_EQ(json(UserAuthData("t", "c", "p")), json::parse(R"({"authToken":"t","csrfToken":"c","policyToken":"p"})"));

  const auto decoded = json::parse(R"({"authToken":"t","csrfToken":null,"extra":1})").get<UserAuthData>();
  EXPECT_EQ(decoded, UserAuthData("t", std::nullopt, std::nullopt));
}

TEST(UserAuthDataTests, RequiredTokenIsNeverDefaulted) {
  struct Row {
    const char* text;
    DecodingError::Case expected;
  };
  const Row rows[] = {
      {R"({"csrfToken":"c"})", DecodingError::Case::keyNotFound},
      {R"({"authToken":null})", DecodingError::Case::valueNotFound},
      {R"({"authToken":7})", DecodingError::Case::typeMismatch},
      {R"({"authToken":"t","csrfToken":7})", DecodingError::Case::typeMismatch},
      {R"(["authToken"])", DecodingError::Case::typeMismatch},
  };
  for (const auto& row : rows) {
    const auto error = decodingErrorOf([&] { (void)json::parse(row.text).get<UserAuthData>(); });
    ASSERT_TRUE(error) << row.text;
    EXPECT_EQ(error->value(), row.expected) << row.text;
  }
}

TEST(UserAuthDataTests, EmptyDiffersFromEmptyStrings) {
  EXPECT_EQ(UserAuthData::empty(), UserAuthData());
  EXPECT_EQ(UserAuthData::empty().authToken(), "");
  EXPECT_NE(UserAuthData::empty(), UserAuthData("", "", ""));
  EXPECT_NE(UserAuthData("t", "c", std::nullopt), UserAuthData("t", std::nullopt, std::nullopt));
}

TEST(AuthModelTests, IsOneFlatObjectBothWays) {
  const AuthModel model("user-1", UserAuthData("t", "c", std::nullopt));
  const json encoded = model;
  EXPECT_EQ(encoded, json::parse(R"({"userId":"user-1","authToken":"t","csrfToken":"c"})"));

  const auto decoded = encoded.get<AuthModel>();
  EXPECT_EQ(decoded.userID, "user-1");
  EXPECT_EQ(decoded.authData, model.authData);
}

TEST(AuthModelTests, NestedAuthDataOrMissingUserIDDoesNotDecode) {
  const auto nested = decodingErrorOf(
      [] { (void)json::parse(R"({"userId":"u","authData":{"authToken":"t"}})").get<AuthModel>(); });
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->value(), DecodingError::Case::keyNotFound);
  EXPECT_EQ(nested->subject(), "authToken");

  const auto noUser = decodingErrorOf([] { (void)json::parse(R"({"authToken":"t"})").get<AuthModel>(); });
  ASSERT_TRUE(noUser);
  EXPECT_EQ(noUser->subject(), "userId");
}

TEST(DeviceAuthDataTests, WithoutIdentifierEqualsEmpty) {
  EXPECT_EQ(DeviceAuthData(std::nullopt), DeviceAuthData::empty());
  EXPECT_EQ(DeviceAuthData(), DeviceAuthData::empty());
  EXPECT_NE(DeviceAuthData(""), DeviceAuthData::empty());
  EXPECT_EQ(DeviceAuthData("tdi-1"), DeviceAuthData("tdi-1"));
}

TEST(AuthFlowTests, RawValuesAreExactBothWays) {
  EXPECT_EQ(json(AuthFlow::lxauth), "lxauth");
  EXPECT_EQ(json(AuthFlow::oauth2), "oauth2");
  EXPECT_EQ(json("oauth2").get<AuthFlow>(), AuthFlow::oauth2);
  EXPECT_EQ(authFlow("OAuth2"), std::nullopt);
  for (const char* text : {R"("OAuth2")", R"("")", "1", "null"}) {
    EXPECT_TRUE(decodingErrorOf([&] { (void)json::parse(text).get<AuthFlow>(); })) << text;
  }
}

TEST(AuthFlowTests, ProviderReportsOAuth2FlowAfterSetting) {
  class Provider final : public AuthFlowProvider {
   public:
    AuthFlow authFlow() const override { return flow; }
    void setAuthFlow(AuthFlow value) override { flow = value; }
    AuthFlow flow = AuthFlow::lxauth;
  } provider;
  EXPECT_FALSE(provider.isOAuth2Flow());
  provider.setAuthFlow(AuthFlow::oauth2);
  EXPECT_TRUE(provider.isOAuth2Flow());
}

}  // namespace
}  // namespace lx::oauth2

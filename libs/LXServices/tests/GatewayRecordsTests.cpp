#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXServices/Services/Gateway/IterableAuthentication.h"
#include "LXServices/Services/Gateway/UserDataSharingSettings.h"
#include "Services/URLPathText.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using Feature = UserDataSharingSettings::UserDataSharingFeatureSettings;
using testing::decodeText;
using testing::decodingFailureOf;

TEST(GatewayRecordsTests, DataSharingSettingsDecodeStrictlyAndEncodeWithTheSameKeys) {
  const auto empty = decodeText<UserDataSharingSettings>(R"({"dataSharing": true, "consentRequired": false, "features": {}})");
  ASSERT_TRUE(empty.isSuccess());
  EXPECT_EQ(empty.get(), UserDataSharingSettings(true, false, {}));

  const auto full = decodeText<UserDataSharingSettings>(R"({"dataSharing": false, "consentRequired": true, "x": 1,
      "features": {"personalizedInsights": {"dataSharing": false, "y": 2}, "other": {"dataSharing": true}}})");
  ASSERT_TRUE(full.isSuccess());
  const UserDataSharingSettings expected(false, true, {{"personalizedInsights", Feature(false)}, {"other", Feature(true)}});
  EXPECT_EQ(full.get(), expected);
  EXPECT_EQ(full.get().features.at(std::string(UserDataSharingSettings::personaligedInsightsFeatureKey)), Feature(false));
  EXPECT_EQ(nlohmann::json(expected).get<UserDataSharingSettings>(), expected);
  EXPECT_EQ(nlohmann::json(expected), nlohmann::json::parse(R"({"dataSharing": false, "consentRequired": true,
      "features": {"personalizedInsights": {"dataSharing": false}, "other": {"dataSharing": true}}})"));

  const std::vector<std::pair<std::string_view, std::string>> failures = {
      {R"({"dataSharing": true, "consentRequired": false})", "keyNotFound features"},
      {R"({"dataSharing": true, "consentRequired": false, "features": null})", "valueNotFound features"},
      {R"({"dataSharing": true, "consentRequired": false, "features": []})", "typeMismatch features"},
      {R"({"dataSharing": true, "consentRequired": false, "features": {"a": true}})", "typeMismatch features.a"},
      {R"({"dataSharing": true, "consentRequired": false, "features": {"a": {}}})", "keyNotFound features.a.dataSharing"},
      {R"({"dataSharing": true, "consentRequired": false, "features": {"a": {"dataSharing": "false"}}})",
       "typeMismatch features.a.dataSharing"},
      {R"({"dataSharing": "true", "consentRequired": false, "features": {}})", "typeMismatch dataSharing"},
      {R"({"dataSharing": true, "features": {}})", "keyNotFound consentRequired"},
  };
  for (const auto& [text, failure] : failures) EXPECT_EQ(decodingFailureOf<UserDataSharingSettings>(text), failure) << text;
}

TEST(GatewayRecordsTests, IterableAuthenticationNeedsBothTextsAndItsErrorsQuoteNeither) {
  const auto decoded = decodeText<IterableAuthentication>(R"({"apiKey": "k", "jwtToken": "j", "userId": 5})");
  ASSERT_TRUE(decoded.isSuccess());
  EXPECT_EQ(decoded.get(), (IterableAuthentication{"k", "j"}));
  EXPECT_EQ(nlohmann::json(decoded.get()), nlohmann::json::parse(R"({"apiKey": "k", "jwtToken": "j"})"));

  const std::vector<std::pair<std::string_view, std::string>> failures = {
      {R"({"apiKey": "secret-key"})", "keyNotFound jwtToken"},
      {R"({"apiKey": "secret-key", "jwtToken": null})", "valueNotFound jwtToken"},
      {R"({"apiKey": ["secret-key"], "jwtToken": "secret-jwt"})", "typeMismatch apiKey"},
  };
  for (const auto& [text, failure] : failures) {
    EXPECT_EQ(decodingFailureOf<IterableAuthentication>(text), failure) << text;
    const auto result = decodeText<IterableAuthentication>(text);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error()->sanitizedDescription().find("secret"), std::string::npos) << text;
    EXPECT_EQ(std::string(result.error()->what()).find("secret"), std::string::npos) << text;
  }
}

TEST(GatewayRecordsTests, PathTextIsAppendedWithASlashOnlyWhereNeitherSideHasOne) {
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"https://gw.example.com", "/a/b", "https://gw.example.com/a/b"},
      {"https://gw.example.com", "a/b", "https://gw.example.com/a/b"},
      {"https://gw.example.com/", "a", "https://gw.example.com/a"},
      {"https://gw.example.com/v", "/a", "https://gw.example.com/v/a"},
      {"https://gw.example.com/v/", "/a", "https://gw.example.com/v//a"},
      {"https://gw.example.com/v/1", "with-settings", "https://gw.example.com/v/1/with-settings"},
      {"https://gw.example.com/v?t=1#f", "a", "https://gw.example.com/v/a?t=1#f"},
  };
  for (const auto& [base, text, expected] : cases) {
    const auto url = detail::appendingPathText(*platform::foundation::URL::fromString(base), text);
    ASSERT_TRUE(url) << base << " + " << text;
    EXPECT_EQ(url->absoluteString(), expected);
  }
  EXPECT_FALSE(detail::appendingPathText(*platform::foundation::URL::fromString("https://h"), "a b"));
}

}  // namespace
}  // namespace lx::services

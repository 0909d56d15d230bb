#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2CredentialsKeychain.h"

namespace lx::oauth2 {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;

std::optional<DecodingError> decodingErrorOf(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const foundation::Error& error) {
    const auto* decoding = error.as<DecodingError>();
    if (decoding == nullptr) ADD_FAILURE() << "not a DecodingError: " << error.sanitizedDescription();
    return decoding ? std::optional<DecodingError>(*decoding) : std::nullopt;
  }
  return std::nullopt;
}

OAuth2CredentialsResponse answer(std::int64_t expiresIn, std::optional<std::int64_t> refreshExpiresIn = std::nullopt) {
  OAuth2CredentialsResponse response;
  response.accessToken = "access";
  response.refreshToken = "refresh";
  response.expiresIn = expiresIn;
  response.refreshTokenExpiresIn = refreshExpiresIn;
  return response;
}

// ---- Token answers.

TEST(OAuth2CredentialsResponseTests, DecodesRequiredAndOptionalKeys) {
  const auto full = json::parse(R"({"access_token":"a","refresh_token":"r","expires_in":3600,
      "refresh_token_expires_in":86400,"device_id":"d","rti":"id-1","scope":"ignored"})")
                        .get<OAuth2CredentialsResponse>();
  EXPECT_EQ(full.accessToken, "a");
  EXPECT_EQ(full.refreshToken, "r");
  EXPECT_EQ(full.expiresIn, 3600);
  EXPECT_EQ(full.refreshTokenExpiresIn, 86400);
  EXPECT_EQ(full.trustedDeviceID, "d");
  EXPECT_EQ(full.refreshTokenID, "id-1");
  EXPECT_EQ(json(full).get<OAuth2CredentialsResponse>(), full);

  const auto minimal = json::parse(
                           R"({"access_token":"a","refresh_token":"r","expires_in":60,"rti":null,"device_id":null})")
                           .get<OAuth2CredentialsResponse>();
  EXPECT_EQ(minimal.refreshTokenExpiresIn, std::nullopt);
  EXPECT_EQ(minimal.trustedDeviceID, std::nullopt);
  EXPECT_EQ(minimal.refreshTokenID, std::nullopt);
  EXPECT_EQ(json(minimal), json::parse(R"({"access_token":"a","refresh_token":"r","expires_in":60})"));
}

TEST(OAuth2CredentialsResponseTests, MalformedAnswersFailCleanly) {
  struct Row {
    const char* text;
    DecodingError::Case expected;
    const char* key;
  };
  const Row rows[] = {
      {R"({"refresh_token":"r","expires_in":1})", DecodingError::Case::keyNotFound, "access_token"},
      {R"({"access_token":"a","refresh_token":null,"expires_in":1})", DecodingError::Case::valueNotFound, ""},
      {R"({"access_token":"a","refresh_token":"r"})", DecodingError::Case::keyNotFound, "expires_in"},
      {R"({"access_token":"a","refresh_token":"r","expires_in":null})", DecodingError::Case::valueNotFound, ""},
      {R"({"access_token":"a","refresh_token":"r","expires_in":"3600"})", DecodingError::Case::typeMismatch, ""},
      {R"({"access_token":"a","refresh_token":"r","expires_in":1.5})", DecodingError::Case::typeMismatch, ""},
      {R"({"access_token":"a","refresh_token":"r","expires_in":1e300})", DecodingError::Case::typeMismatch, ""},
      {R"({"access_token":"a","refresh_token":"r","expires_in":18446744073709551615})",
       DecodingError::Case::typeMismatch, ""},
      {R"({"access_token":"a","refresh_token":"r","expires_in":1,"refresh_token_expires_in":"x"})",
       DecodingError::Case::typeMismatch, ""},
      {R"({"access_token":7,"refresh_token":"r","expires_in":1})", DecodingError::Case::typeMismatch, ""},
      {R"("access_token")", DecodingError::Case::typeMismatch, ""},
  };
  for (const auto& row : rows) {
    const auto error = decodingErrorOf([&] { (void)json::parse(row.text).get<OAuth2CredentialsResponse>(); });
    ASSERT_TRUE(error) << row.text;
    EXPECT_EQ(error->value(), row.expected) << row.text;
    if (*row.key != '\0') {
      EXPECT_EQ(error->subject(), row.key) << row.text;
    }
  }
}

TEST(OAuth2CredentialsResponseTests, DecodingErrorsNameKeysNeverValues) {
  foundation::Error error(DecodingError::typeMismatch("Int64", {}));
  try {
    (void)json::parse(R"({"access_token":"secret-access","refresh_token":"secret-refresh","expires_in":"soon"})")
        .get<OAuth2CredentialsResponse>();
  } catch (const foundation::Error& thrown) {
    error = thrown;
  }
  for (const std::string& text : {error.sanitizedDescription(), error->debugDescription()}) {
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("soon"), std::string::npos) << text;
  }
}

TEST(OAuth2NativeSignonResponseTests, ActionRawValuesAreCaseSensitive) {
  const auto body = [](const char* action) {
    return json::parse(std::string(R"({"token_response":{"access_token":"a","refresh_token":"r","expires_in":1},)") +
                       R"("action":)" + action + "}");
  };
  EXPECT_EQ(body(R"("SIGNIN")").get<OAuth2CredentialsNativeSignonResponse>().action, OAuth2NativeSignonAction::login);
  EXPECT_EQ(body(R"("SIGNUP")").get<OAuth2CredentialsNativeSignonResponse>().action, OAuth2NativeSignonAction::signup);
  EXPECT_EQ(oauth2NativeSignonAction("signin"), std::nullopt);
  EXPECT_EQ(rawValue(OAuth2NativeSignonAction::signup), "SIGNUP");

  for (const char* action : {R"("signin")", R"("LOGIN")", "null", "1"}) {
    EXPECT_TRUE(decodingErrorOf([&] { (void)body(action).get<OAuth2CredentialsNativeSignonResponse>(); })) << action;
  }
  const auto noAction = decodingErrorOf([] {
    (void)json::parse(R"({"token_response":{"access_token":"a","refresh_token":"r","expires_in":1}})")
        .get<OAuth2CredentialsNativeSignonResponse>();
  });
  ASSERT_TRUE(noAction);
  EXPECT_EQ(noAction->subject(), "action");
  const auto noToken = decodingErrorOf(
      [] { (void)json::parse(R"({"action":"SIGNIN"})").get<OAuth2CredentialsNativeSignonResponse>(); });
  ASSERT_TRUE(noToken);
  EXPECT_EQ(noToken->subject(), "token_response");
}

// ---- Conversion and the derived properties.

TEST(OAuth2CredentialsTests, ConversionCountsLifetimesFromNow) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const Date start = Date::now();
  auto response = answer(3600, 7200);
  response.refreshTokenID = "rti-1";
  response.trustedDeviceID = "device";

  const OAuth2Credentials credentials(response);
  EXPECT_EQ(credentials.accessToken, "access");
  EXPECT_EQ(credentials.refreshToken, "refresh");
  EXPECT_EQ(credentials.expirationDate, start + 3600);
  EXPECT_EQ(credentials.refreshTokenExpirationDate, start + 7200);
  EXPECT_EQ(credentials.refreshTokenID, "rti-1");

  EXPECT_FALSE(credentials.needsRefresh());
  EXPECT_TRUE(credentials.isValid());
  clock.advance(59.0 * 60 - 1);
  EXPECT_FALSE(credentials.needsRefresh());
  clock.advance(2.0);
  EXPECT_TRUE(credentials.needsRefresh());
  EXPECT_FALSE(credentials.isValid());
  EXPECT_FALSE(credentials.needsRelogin());
  clock.advance(7200.0 - (59.0 * 60 + 1));  // exactly at the refresh token's expiry: not yet past
  EXPECT_EQ(Date::now(), start + 7200);
  EXPECT_FALSE(credentials.needsRelogin());
  clock.advance(0.001);
  EXPECT_TRUE(credentials.needsRelogin());
}

TEST(OAuth2CredentialsTests, ShortZeroAndNegativeLifetimesNeedARefreshAtOnce) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const OAuth2Credentials zero(answer(0));
  EXPECT_TRUE(zero.needsRefresh());
  EXPECT_FALSE(zero.isValid());

  const OAuth2Credentials sixty(answer(60));
  EXPECT_FALSE(sixty.needsRefresh());  // now + 60 is not later than the expiry yet
  clock.advance(0.001);
  EXPECT_TRUE(sixty.needsRefresh());

  const OAuth2Credentials negative(answer(-30));
  EXPECT_LT(negative.expirationDate, Date::now());
  EXPECT_TRUE(negative.needsRefresh());
}

TEST(OAuth2CredentialsTests, AbsurdLifetimesAreClampedToRepresentableDates) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const Date now = Date::now();
  const std::int64_t extremes[] = {1'000'000'000'000'000'000LL, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t seconds : extremes) {
    const OAuth2Credentials credentials(answer(seconds, seconds));
    const double expected = seconds > 0 ? OAuth2Credentials::maximumTokenLifetime : -OAuth2Credentials::maximumTokenLifetime;
    EXPECT_EQ(credentials.expirationDate, now + expected) << seconds;
    EXPECT_EQ(credentials.refreshTokenExpirationDate, now + expected) << seconds;
    // Both lie within the dates the platform's clocks can represent.
    EXPECT_LT(credentials.expirationDate, Date::distantFuture());
    EXPECT_GT(credentials.expirationDate, Date::distantPast());
    EXPECT_EQ(credentials.needsRefresh(), seconds < 0);
    EXPECT_EQ(credentials.needsRelogin(), seconds < 0);
  }
}

TEST(OAuth2CredentialsTests, PropertiesFollowTheGivenMomentWhenTheWallClockJumps) {
  const Date expiry = Date::fromTimeIntervalSinceReferenceDate(1'000'000);
  const OAuth2Credentials credentials("a", "r", expiry, expiry + 86400);
  EXPECT_FALSE(credentials.needsRefresh(expiry - 61));
  EXPECT_TRUE(credentials.needsRefresh(expiry - 59));
  EXPECT_TRUE(credentials.needsRefresh(expiry + 3600));     // clock set forward
  EXPECT_FALSE(credentials.needsRefresh(expiry - 864000));  // clock set back
  EXPECT_FALSE(credentials.needsRelogin(expiry + 86400));
  EXPECT_TRUE(credentials.needsRelogin(expiry + 86401));

  EXPECT_FALSE(OAuth2Credentials("", "r", expiry).isValid(expiry - 3600));
  EXPECT_FALSE(OAuth2Credentials("a", "", expiry).isValid(expiry - 3600));
  EXPECT_TRUE(OAuth2Credentials("a", "r", expiry).isValid(expiry - 3600));
  // Without a refresh-token expiry, never a relogin.
  EXPECT_FALSE(OAuth2Credentials("a", "r", expiry).needsRelogin(Date::distantFuture()));
}

TEST(OAuth2CredentialsTests, EqualityComparesEveryField) {
  const Date date = Date::fromTimeIntervalSinceReferenceDate(500);
  const OAuth2Credentials base("a", "r", date, std::nullopt, std::nullopt);
  EXPECT_EQ(base, OAuth2Credentials("a", "r", date));
  EXPECT_NE(base, OAuth2Credentials("a", "r", date, std::nullopt, "rti"));
  EXPECT_NE(base, OAuth2Credentials("a", "r", date, date));
  EXPECT_NE(base, OAuth2Credentials("a", "r", date + 0.5));
  EXPECT_NE(base, OAuth2Credentials("a", "R", date));
}

TEST(OAuth2AuthDTOTests, KeepsTheTrustedDeviceIDBesideTheCredentials) {
  VirtualClock clock;
  ScopedClock scope(clock);
  auto response = answer(3600);
  response.trustedDeviceID = "tdi-9";
  const OAuth2AuthDTO dto(response);
  EXPECT_EQ(dto.deviceAuthData, DeviceAuthData("tdi-9"));
  EXPECT_EQ(dto.oauth2Credentials, OAuth2Credentials(response));

  const OAuth2AuthDTO withoutDevice(answer(3600));
  EXPECT_EQ(withoutDevice.deviceAuthData, DeviceAuthData::empty());

  const OAuth2AuthDTO native(OAuth2CredentialsNativeSignonResponse{response, OAuth2NativeSignonAction::signup});
  EXPECT_EQ(native, dto);
}

// ---- The stored form.

TEST(OAuth2CredentialsCodingTests, StoredFormUsesFieldNamesAndSecondsSince2001) {
  // 2023-11-14T22:13:20Z: 1700000000 s after 1970, 721692800 s after 2001.
  const Date expiry = Date::fromTimeIntervalSince1970(1'700'000'000);
  const OAuth2Credentials full("a", "r", expiry, expiry + 100, "rti");
  EXPECT_EQ(json(full), json::parse(R"({"accessToken":"a","refreshToken":"r","expirationDate":721692800,
      "refreshTokenExpirationDate":721692900,"refreshTokenID":"rti"})"));
  EXPECT_EQ(json(full).get<OAuth2Credentials>(), full);

  const OAuth2Credentials minimal("a", "r", expiry);
  EXPECT_EQ(json(minimal), json::parse(R"({"accessToken":"a","refreshToken":"r","expirationDate":721692800})"));
  const auto decoded = json::parse(
                           R"({"accessToken":"a","refreshToken":"r","expirationDate":721692800.0,
                               "refreshTokenExpirationDate":null,"unknown":true})")
                           .get<OAuth2Credentials>();
  EXPECT_EQ(decoded, minimal);
}

TEST(OAuth2CredentialsCodingTests, CorruptOrOlderStoredCredentialsReadAsAbsent) {
  using Storeable = utils::KeychainStoreable<OAuth2Credentials>;
  const auto bytes = [](const std::string& text) { return std::optional<platform::foundation::Data>({text.begin(), text.end()}); };
  const char* unreadable[] = {
      "",
      "not json",
      R"({"accessToken":"a","refreshToken":"r"})",
      R"({"access_token":"a","refresh_token":"r","expires_in":3600})",
      R"({"accessToken":"a","refreshToken":"r","expirationDate":"2023-11-14T22:13:20Z"})",
      R"({"accessToken":null,"refreshToken":"r","expirationDate":1})",
      R"({"accessToken":"a","refreshToken":"r","expirationDate":1,"refreshTokenID":5})",
      R"([1,2,3])",
  };
  for (const char* text : unreadable) EXPECT_EQ(Storeable::fromKeychainData(bytes(text)), std::nullopt) << text;
  EXPECT_EQ(Storeable::fromKeychainData(std::nullopt), std::nullopt);

  const OAuth2Credentials credentials("a", "r", Date::fromTimeIntervalSinceReferenceDate(42.5));
  EXPECT_EQ(Storeable::fromKeychainData(Storeable::makeKeychainData(credentials)), credentials);
}

}  // namespace
}  // namespace lx::oauth2

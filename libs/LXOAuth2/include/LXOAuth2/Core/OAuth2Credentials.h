#pragma once

// The OAuth2 credentials of the signed-in or anonymous user, the token endpoint's answer, the
// native sign-in envelope, and the pair of credentials and trusted-device identifier that a
// sign-in hands to the application.
//
// Guarantees:
// - Plain values, copied, never shared.
// - OAuth2Credentials' JSON form is what the keychain keeps under "oauth2Credentials":
//   {"accessToken", "refreshToken", "expirationDate", "refreshTokenExpirationDate"?,
//   "refreshTokenID"?}, dates as numbers of seconds since 2001-01-01 00:00:00 UTC (not 1970).
//   Unknown keys are ignored; optional keys are written only when present.
// - A token answer decodes only with "access_token" and "refresh_token" as texts and
//   "expires_in" as an integer within the signed 64-bit range; a missing key fails with
//   DecodingError::keyNotFound, null with valueNotFound, a text, a fraction or an
//   out-of-range number with typeMismatch. Decoding failures are thrown as
//   lx::foundation::Error and name keys, never values.
// - Converting an answer measures the lifetimes from the moment of conversion on this machine;
//   lifetimes beyond maximumTokenLifetime (either sign) are clamped to it, so absurd answers
//   give far but representable dates.
// - The time-dependent properties read the installed clock; the overloads taking `now` let a
//   caller decide for another moment.
//
//   auto credentials = OAuth2Credentials(answer);      // from a decoded token answer
//   if (credentials.needsRefresh()) refresh(credentials);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "LXOAuth2/Core/AuthData.h"

namespace lx::oauth2 {

using platform::foundation::Date;

// The answer of every token-endpoint exchange.
struct OAuth2CredentialsResponse {
  std::string accessToken;                            // "access_token"
  std::string refreshToken;                           // "refresh_token"
  std::int64_t expiresIn = 0;                         // "expires_in", seconds
  std::optional<std::int64_t> refreshTokenExpiresIn;  // "refresh_token_expires_in", seconds
  std::optional<std::string> trustedDeviceID;         // "device_id"
  std::optional<std::string> refreshTokenID;          // "rti"

  friend bool operator==(const OAuth2CredentialsResponse&, const OAuth2CredentialsResponse&) = default;
};

void to_json(nlohmann::json& json, const OAuth2CredentialsResponse& response);
void from_json(const nlohmann::json& json, OAuth2CredentialsResponse& response);

// Whether native sign-in signed in to an existing account or created one.
enum class OAuth2NativeSignonAction { login, signup };

// "SIGNIN" or "SIGNUP".
[[nodiscard]] std::string_view rawValue(OAuth2NativeSignonAction action);
// The action whose raw text is exactly `rawValue` (case-sensitive); none otherwise.
[[nodiscard]] std::optional<OAuth2NativeSignonAction> oauth2NativeSignonAction(std::string_view rawValue);

void to_json(nlohmann::json& json, OAuth2NativeSignonAction action);
void from_json(const nlohmann::json& json, OAuth2NativeSignonAction& action);

// The answer of native sign-in: {"token_response": token answer, "action": "SIGNIN"|"SIGNUP"}.
struct OAuth2CredentialsNativeSignonResponse {
  OAuth2CredentialsResponse tokenResponse;
  OAuth2NativeSignonAction action = OAuth2NativeSignonAction::login;

  friend bool operator==(const OAuth2CredentialsNativeSignonResponse&,
                         const OAuth2CredentialsNativeSignonResponse&) = default;
};

void to_json(nlohmann::json& json, const OAuth2CredentialsNativeSignonResponse& response);
void from_json(const nlohmann::json& json, OAuth2CredentialsNativeSignonResponse& response);

class OAuth2Credentials {
 public:
  // The margin before expiry within which the access token counts as needing a refresh.
  static constexpr double refreshMargin = 60.0;
  // The longest lifetime a token answer can give (100 years), in either direction.
  static constexpr double maximumTokenLifetime = 100.0 * 365.0 * 24.0 * 3600.0;

  // Empty tokens, expiring at the reference date: not valid.
  OAuth2Credentials() = default;
  OAuth2Credentials(std::string accessToken, std::string refreshToken, Date expirationDate,
                    std::optional<Date> refreshTokenExpirationDate = std::nullopt,
                    std::optional<std::string> refreshTokenID = std::nullopt)
      : accessToken(std::move(accessToken)),
        refreshToken(std::move(refreshToken)),
        expirationDate(expirationDate),
        refreshTokenExpirationDate(refreshTokenExpirationDate),
        refreshTokenID(std::move(refreshTokenID)) {}

  // The conversion of a token answer: expirationDate is now plus expiresIn, the refresh
  // token's expiry now plus refreshTokenExpiresIn when given (each clamped to
  // maximumTokenLifetime); the trusted-device identifier is not kept.
  explicit OAuth2Credentials(const OAuth2CredentialsResponse& response);

  // The access token expires within refreshMargin seconds of now, or has expired.
  [[nodiscard]] bool needsRefresh() const;
  [[nodiscard]] bool needsRefresh(Date now) const;
  // Both tokens are non-empty and the access token does not need a refresh.
  [[nodiscard]] bool isValid() const;
  [[nodiscard]] bool isValid(Date now) const;
  // The refresh token's expiry is known and past (no margin).
  [[nodiscard]] bool needsRelogin() const;
  [[nodiscard]] bool needsRelogin(Date now) const;

  friend bool operator==(const OAuth2Credentials&, const OAuth2Credentials&) = default;

  std::string accessToken;
  std::string refreshToken;
  Date expirationDate = Date::fromTimeIntervalSinceReferenceDate(0);
  std::optional<Date> refreshTokenExpirationDate;
  std::optional<std::string> refreshTokenID;
};

void to_json(nlohmann::json& json, const OAuth2Credentials& credentials);
void from_json(const nlohmann::json& json, OAuth2Credentials& credentials);

// `seconds` clamped to +-OAuth2Credentials::maximumTokenLifetime.
[[nodiscard]] double clampedTokenLifetime(std::int64_t seconds);

// New credentials with the trusted-device identifier of the same answer. Never coded.
struct OAuth2AuthDTO {
  OAuth2Credentials oauth2Credentials;
  DeviceAuthData deviceAuthData;

  OAuth2AuthDTO(OAuth2Credentials oauth2Credentials, DeviceAuthData deviceAuthData)
      : oauth2Credentials(std::move(oauth2Credentials)), deviceAuthData(std::move(deviceAuthData)) {}
  // Credentials converted from the answer; its "device_id" as the trusted-device identifier.
  explicit OAuth2AuthDTO(const OAuth2CredentialsResponse& response);
  // The same, from the envelope's token answer; the action is not kept.
  explicit OAuth2AuthDTO(const OAuth2CredentialsNativeSignonResponse& response);

  friend bool operator==(const OAuth2AuthDTO&, const OAuth2AuthDTO&) = default;
};

}  // namespace lx::oauth2

#include "LXOAuth2/Core/OAuth2Credentials.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "JSONFields.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::oauth2 {

using foundation::CodingContext;
using foundation::DecodingError;

// ---- Token answers.

void to_json(nlohmann::json& json, const OAuth2CredentialsResponse& response) {
  json = nlohmann::json::object();
  json["access_token"] = response.accessToken;
  json["refresh_token"] = response.refreshToken;
  json["expires_in"] = response.expiresIn;
  if (response.refreshTokenExpiresIn) json["refresh_token_expires_in"] = *response.refreshTokenExpiresIn;
  if (response.trustedDeviceID) json["device_id"] = *response.trustedDeviceID;
  if (response.refreshTokenID) json["rti"] = *response.refreshTokenID;
}

void from_json(const nlohmann::json& json, OAuth2CredentialsResponse& response) {
  OAuth2CredentialsResponse decoded;
  decoded.accessToken = detail::requiredString(json, "access_token");
  decoded.refreshToken = detail::requiredString(json, "refresh_token");
  decoded.expiresIn = detail::requiredInt64(json, "expires_in");
  decoded.refreshTokenExpiresIn = detail::optionalInt64(json, "refresh_token_expires_in");
  decoded.trustedDeviceID = detail::optionalString(json, "device_id");
  decoded.refreshTokenID = detail::optionalString(json, "rti");
  response = std::move(decoded);
}

std::string_view rawValue(OAuth2NativeSignonAction action) {
  switch (action) {
    case OAuth2NativeSignonAction::login:
      return "SIGNIN";
    case OAuth2NativeSignonAction::signup:
      return "SIGNUP";
  }
  return "SIGNIN";
}

std::optional<OAuth2NativeSignonAction> oauth2NativeSignonAction(std::string_view rawValue) {
  if (rawValue == "SIGNIN") return OAuth2NativeSignonAction::login;
  if (rawValue == "SIGNUP") return OAuth2NativeSignonAction::signup;
  return std::nullopt;
}

void to_json(nlohmann::json& json, OAuth2NativeSignonAction action) { json = std::string(rawValue(action)); }

void from_json(const nlohmann::json& json, OAuth2NativeSignonAction& action) {
  if (!json.is_string()) {
    throw foundation::Error(DecodingError::typeMismatch("String", CodingContext{{}, "Expected to decode String."}));
  }
  const auto value = oauth2NativeSignonAction(json.get_ref<const std::string&>());
  if (!value) {
    throw foundation::Error(DecodingError::dataCorrupted(
        CodingContext{{}, "Cannot initialize OAuth2NativeSignonAction from an unknown raw value."}));
  }
  action = *value;
}

void to_json(nlohmann::json& json, const OAuth2CredentialsNativeSignonResponse& response) {
  json = nlohmann::json::object();
  json["token_response"] = response.tokenResponse;
  json["action"] = response.action;
}

void from_json(const nlohmann::json& json, OAuth2CredentialsNativeSignonResponse& response) {
  detail::requireObject(json);
  const auto field = [&](const char* key) -> const nlohmann::json& {
    const auto found = json.find(key);
    if (found == json.end()) {
      throw foundation::Error(
          DecodingError::keyNotFound(key, CodingContext{{}, std::string("No value associated with key ") + key + "."}));
    }
    return *found;
  };
  OAuth2CredentialsNativeSignonResponse decoded;
  try {
    from_json(field("token_response"), decoded.tokenResponse);
    from_json(field("action"), decoded.action);
  } catch (const nlohmann::json::exception&) {
    throw foundation::Error(DecodingError::dataCorrupted(CodingContext{{}, "Malformed native sign-in answer."}));
  }
  response = std::move(decoded);
}

// ---- Credentials.

double clampedTokenLifetime(std::int64_t seconds) {
  return std::clamp(static_cast<double>(seconds), -OAuth2Credentials::maximumTokenLifetime,
                    OAuth2Credentials::maximumTokenLifetime);
}

OAuth2Credentials::OAuth2Credentials(const OAuth2CredentialsResponse& response)
    : accessToken(response.accessToken),
      refreshToken(response.refreshToken),
      expirationDate(Date::now() + clampedTokenLifetime(response.expiresIn)),
      refreshTokenID(response.refreshTokenID) {
  if (response.refreshTokenExpiresIn) {
    refreshTokenExpirationDate = Date::now() + clampedTokenLifetime(*response.refreshTokenExpiresIn);
  }
}

bool OAuth2Credentials::needsRefresh() const { return needsRefresh(Date::now()); }
bool OAuth2Credentials::needsRefresh(Date now) const { return now + refreshMargin > expirationDate; }

bool OAuth2Credentials::isValid() const { return isValid(Date::now()); }
bool OAuth2Credentials::isValid(Date now) const {
  return !accessToken.empty() && !refreshToken.empty() && !needsRefresh(now);
}

bool OAuth2Credentials::needsRelogin() const { return needsRelogin(Date::now()); }
bool OAuth2Credentials::needsRelogin(Date now) const {
  return refreshTokenExpirationDate.has_value() && now > *refreshTokenExpirationDate;
}

void to_json(nlohmann::json& json, const OAuth2Credentials& credentials) {
  json = nlohmann::json::object();
  json["accessToken"] = credentials.accessToken;
  json["refreshToken"] = credentials.refreshToken;
  json["expirationDate"] = credentials.expirationDate.timeIntervalSinceReferenceDate();
  if (credentials.refreshTokenExpirationDate) {
    json["refreshTokenExpirationDate"] = credentials.refreshTokenExpirationDate->timeIntervalSinceReferenceDate();
  }
  if (credentials.refreshTokenID) json["refreshTokenID"] = *credentials.refreshTokenID;
}

void from_json(const nlohmann::json& json, OAuth2Credentials& credentials) {
  credentials = OAuth2Credentials(detail::requiredString(json, "accessToken"), detail::requiredString(json, "refreshToken"),
                                  detail::requiredDate(json, "expirationDate"),
                                  detail::optionalDate(json, "refreshTokenExpirationDate"),
                                  detail::optionalString(json, "refreshTokenID"));
}

// ---- DTO.

OAuth2AuthDTO::OAuth2AuthDTO(const OAuth2CredentialsResponse& response)
    : oauth2Credentials(response), deviceAuthData(response.trustedDeviceID) {}

OAuth2AuthDTO::OAuth2AuthDTO(const OAuth2CredentialsNativeSignonResponse& response)
    : OAuth2AuthDTO(response.tokenResponse) {}

}  // namespace lx::oauth2

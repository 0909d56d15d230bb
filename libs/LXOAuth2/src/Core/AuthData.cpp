#include "LXOAuth2/Core/AuthData.h"

#include <nlohmann/json.hpp>

#include "JSONFields.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::oauth2 {

const UserAuthData& UserAuthData::empty() {
  static const UserAuthData value;
  return value;
}

const DeviceAuthData& DeviceAuthData::empty() {
  static const DeviceAuthData value;
  return value;
}

void to_json(nlohmann::json& json, const UserAuthData& data) {
  json = nlohmann::json::object();
  json["authToken"] = data.authToken();
  if (data.csrfToken()) json["csrfToken"] = *data.csrfToken();
  if (data.policyToken()) json["policyToken"] = *data.policyToken();
}

void from_json(const nlohmann::json& json, UserAuthData& data) {
  data = UserAuthData(detail::requiredString(json, "authToken"), detail::optionalString(json, "csrfToken"),
                      detail::optionalString(json, "policyToken"));
}

void to_json(nlohmann::json& json, const AuthModel& model) {
  to_json(json, model.authData);
  json["userId"] = model.userID;
}

void from_json(const nlohmann::json& json, AuthModel& model) {
  std::string userID = detail::requiredString(json, "userId");
  UserAuthData authData;
  from_json(json, authData);
  model = AuthModel(std::move(userID), std::move(authData));
}

std::string_view rawValue(AuthFlow flow) {
  switch (flow) {
    case AuthFlow::lxauth:
      return "lxauth";
    case AuthFlow::oauth2:
      return "oauth2";
  }
  return "lxauth";
}

std::optional<AuthFlow> authFlow(std::string_view rawValue) {
  if (rawValue == "lxauth") return AuthFlow::lxauth;
  if (rawValue == "oauth2") return AuthFlow::oauth2;
  return std::nullopt;
}

void to_json(nlohmann::json& json, AuthFlow flow) { json = std::string(rawValue(flow)); }

void from_json(const nlohmann::json& json, AuthFlow& flow) {
  using foundation::CodingContext;
  using foundation::DecodingError;
  if (!json.is_string()) {
    throw foundation::Error(DecodingError::typeMismatch("String", CodingContext{{}, "Expected to decode String."}));
  }
  const auto value = authFlow(json.get_ref<const std::string&>());
  if (!value) {
    throw foundation::Error(
        DecodingError::dataCorrupted(CodingContext{{}, "Cannot initialize AuthFlow from an unknown raw value."}));
  }
  flow = *value;
}

}  // namespace lx::oauth2

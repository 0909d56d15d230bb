#pragma once

// The older cookie-based auth data (the "lxauth" token, the CSRF and policy tokens, the
// trusted-device identifier), the stored auth model, and the two-valued authentication flow.
//
// Guarantees:
// - All types here are plain values: copied, never shared. They hold no logic beyond coding,
//   equality and constants.
// - JSON: UserAuthData is {"authToken": text, "csrfToken"?: text, "policyToken"?: text};
//   AuthModel is the same object with "userId" beside the auth keys (one flat object, a
//   stored format). Optional keys are written only when present; missing or null reads as
//   absent. A missing "authToken" or "userId" fails with DecodingError::keyNotFound, a value
//   of the wrong kind with typeMismatch, null under a required key with valueNotFound;
//   nothing is defaulted. Decoding failures are thrown as lx::foundation::Error.
//
//   UserAuthData auth("token", "csrf", std::nullopt);
//   nlohmann::json(AuthModel("user-1", auth));  // {"userId":"user-1","authToken":"token","csrfToken":"csrf"}

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::oauth2 {

// What the shared headers provider receives of the current auth data.
class UserAuthDataProtocol {
 public:
  virtual ~UserAuthDataProtocol() = default;
  [[nodiscard]] virtual const std::string& authToken() const = 0;
  [[nodiscard]] virtual const std::optional<std::string>& csrfToken() const = 0;
  [[nodiscard]] virtual const std::optional<std::string>& policyToken() const = 0;
};

class UserAuthData final : public UserAuthDataProtocol {
 public:
  // An empty auth token and no optional values (the same as empty()).
  UserAuthData() = default;
  UserAuthData(std::string authToken, std::optional<std::string> csrfToken, std::optional<std::string> policyToken)
      : authToken_(std::move(authToken)), csrfToken_(std::move(csrfToken)), policyToken_(std::move(policyToken)) {}

  // The empty auth token and no optional values.
  [[nodiscard]] static const UserAuthData& empty();

  // The value of the "lxauth" cookie.
  [[nodiscard]] const std::string& authToken() const override { return authToken_; }
  // The value of the "csrf-token" cookie.
  [[nodiscard]] const std::optional<std::string>& csrfToken() const override { return csrfToken_; }
  // The value of the "lexivolta-auth-policy" cookie.
  [[nodiscard]] const std::optional<std::string>& policyToken() const override { return policyToken_; }

  friend bool operator==(const UserAuthData& a, const UserAuthData& b) {
    return a.authToken_ == b.authToken_ && a.csrfToken_ == b.csrfToken_ && a.policyToken_ == b.policyToken_;
  }

 private:
  std::string authToken_;
  std::optional<std::string> csrfToken_;
  std::optional<std::string> policyToken_;
};

void to_json(nlohmann::json& json, const UserAuthData& data);
void from_json(const nlohmann::json& json, UserAuthData& data);

class DeviceAuthDataProtocol {
 public:
  virtual ~DeviceAuthDataProtocol() = default;
  [[nodiscard]] virtual const std::optional<std::string>& trustedDeviceID() const = 0;
};

// The trusted-device identifier, the value of the "tdi" cookie. Not coded.
class DeviceAuthData final : public DeviceAuthDataProtocol {
 public:
  DeviceAuthData() = default;
  explicit DeviceAuthData(std::optional<std::string> trustedDeviceID) : trustedDeviceID_(std::move(trustedDeviceID)) {}

  // No identifier.
  [[nodiscard]] static const DeviceAuthData& empty();

  [[nodiscard]] const std::optional<std::string>& trustedDeviceID() const override { return trustedDeviceID_; }

  friend bool operator==(const DeviceAuthData& a, const DeviceAuthData& b) {
    return a.trustedDeviceID_ == b.trustedDeviceID_;
  }

 private:
  std::optional<std::string> trustedDeviceID_;
};

// The signed-in user's identifier and auth data, as the application keeps them in the
// keychain. No equality.
struct AuthModel {
  std::string userID;
  UserAuthData authData;

  AuthModel() = default;
  AuthModel(std::string userID, UserAuthData authData) : userID(std::move(userID)), authData(std::move(authData)) {}
};

void to_json(nlohmann::json& json, const AuthModel& model);
void from_json(const nlohmann::json& json, AuthModel& model);

// A value that carries older auth data: withAuth gives a copy of the value with `auth` in
// place of its own. Derive as `class UserModel : public AuthBearer<UserModel>`.
template <class Self>
class AuthBearer {
 public:
  virtual ~AuthBearer() = default;
  [[nodiscard]] virtual Self withAuth(const UserAuthData& auth) const = 0;
};

template <class T>
concept AuthBearerType = requires(const T& value, const UserAuthData& auth) {
  { value.withAuth(auth) } -> std::same_as<T>;
};

// The stored trusted-device identifier, or none.
class TDICredentialsProvider {
 public:
  virtual ~TDICredentialsProvider() = default;
  [[nodiscard]] virtual std::optional<std::string> trustedDeviceID() const = 0;
};

// Whether the current user is anonymous.
class UserInfoProvider {
 public:
  virtual ~UserInfoProvider() = default;
  [[nodiscard]] virtual bool isAnonymousUser() const = 0;
};

// The authentication flow; coded as its raw text.
enum class AuthFlow { lxauth, oauth2 };

// "lxauth" or "oauth2".
[[nodiscard]] std::string_view rawValue(AuthFlow flow);
// The flow whose raw text is exactly `rawValue`; none for any other text.
[[nodiscard]] std::optional<AuthFlow> authFlow(std::string_view rawValue);

// Decoding any other text than the two raw values fails with DecodingError::dataCorrupted.
void to_json(nlohmann::json& json, AuthFlow flow);
void from_json(const nlohmann::json& json, AuthFlow& flow);

// Something that holds the current flow (reference types only). The property's setter is
// setAuthFlow, which is also the assignment the design adds on top.
class AuthFlowProvider {
 public:
  virtual ~AuthFlowProvider() = default;
  [[nodiscard]] virtual AuthFlow authFlow() const = 0;
  virtual void setAuthFlow(AuthFlow flow) = 0;

  // Whether the flow is oauth2.
  [[nodiscard]] bool isOAuth2Flow() const { return authFlow() == AuthFlow::oauth2; }
};

}  // namespace lx::oauth2

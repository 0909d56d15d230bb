#pragma once

// UserService: the client of the older user endpoints of the auth service: "/auth/v3/user"
// (the signed-in user, optionally with a custom field) and "/auth/v3/logout".
//
// Guarantees:
// - Each call sends one request of its own at once; no cache, no retry, nothing logged.
// - fetchUser fails as UserInfoService::fetchUser does (the auth-response analysis, so a 403
//   {"error": reason} answer carries a block reason). logout uses the network layer's own
//   analysis: its failures never carry a block reason, and an answer whose "ok" is false is
//   a success saying false.
// - Neither operation moves its value to the main queue.
//
//   service->fetchUser({{UserRequestQuery::Parameter::customField, UserRequestQuery::Value::role}});

#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXUser/UserInfoService.h"

namespace lx::user {

// The query of the user endpoint.
struct UserRequestQuery {
  enum class Parameter { customField };
  enum class Value { role };
  using Parameters = std::map<Parameter, Value>;
};

// "field".
[[nodiscard]] std::string_view rawValue(UserRequestQuery::Parameter parameter);
// "frontend_role".
[[nodiscard]] std::string_view rawValue(UserRequestQuery::Value value);
// The case whose raw value is exactly `rawValue`; none otherwise.
[[nodiscard]] std::optional<UserRequestQuery::Parameter> userRequestQueryParameter(std::string_view rawValue);
[[nodiscard]] std::optional<UserRequestQuery::Value> userRequestQueryValue(std::string_view rawValue);

// The logout answer {"ok": Boolean}; "ok" is required.
struct UserServiceLogoutResponse {
  bool ok = false;

  friend bool operator==(const UserServiceLogoutResponse&, const UserServiceLogoutResponse&) = default;
};

void to_json(nlohmann::json& json, const UserServiceLogoutResponse& response);
// A missing "ok", null or a value that is not a Boolean throws the decoding error.
void from_json(const nlohmann::json& json, UserServiceLogoutResponse& response);

class UserService {
 public:
  virtual ~UserService() = default;

  // The user (and the auth-policy token), with one query item per entry of `parameters`.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<UserServiceFetchUserResponse>> fetchUser(
      const UserRequestQuery::Parameters& parameters) = 0;
  // Asks the backend to end the session.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<UserServiceLogoutResponse>> logout() = 0;

  // fetchUser without query.
  [[nodiscard]] std::shared_ptr<foundation::LXTask<UserServiceFetchUserResponse>> fetchUser() {
    return fetchUser(UserRequestQuery::Parameters{});
  }
};

class UserServiceImpl final : public UserService {
 public:
  // Nothing is sent.
  UserServiceImpl(std::shared_ptr<network::NetworkService> networkService, platform::foundation::URL authServiceURL);

  using UserService::fetchUser;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<UserServiceFetchUserResponse>> fetchUser(
      const UserRequestQuery::Parameters& parameters) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<UserServiceLogoutResponse>> logout() override;

 private:
  // The auth service's base URL.
  struct RequestFactory {
    platform::foundation::URL authServiceURL;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::user

#pragma once

// UserInfoService: asks the account backend who is signed in (GET on the user-info endpoint,
// authorized by the network service) and gives the user together with what the backend sets
// in cookies on that answer.
//
// Guarantees:
// - Each call sends one request of its own at once: no cache, no coalescing, no retry here.
// - A status outside 200 to 299 fails with NetworkServiceError::serverError; a 400 to 599
//   answer whose body is {"error": reason} carries an AuthServerErrorInfo, so blockReason()
//   gives the reason of a 403. A success without body fails with emptyResponse, a body that
//   is not a user model with parseFailed. Failures of the network service pass unchanged.
// - The user model always carries the empty auth data; the cookies' auth data comes beside
//   it. Only cookies that the answer itself sets are read, by their exact names.
// - The service holds no state beyond what it is built with and logs nothing; it may be
//   called from any thread.
//
//   service->fetchUser()->success(OperationQueue::main(), [](const UserServiceFetchUserResponse& r) { use(r.user); });

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXUser/UserModel.h"

namespace lx::user {

// The user and the auth-policy token of the answer's "lexivolta-auth-policy" cookie.
struct UserServiceFetchUserResponse {
  UserModel user;
  std::optional<std::string> authPolicyToken;

  UserServiceFetchUserResponse(UserModel user, std::optional<std::string> authPolicyToken)
      : user(std::move(user)), authPolicyToken(std::move(authPolicyToken)) {}
};

class UserInfoService {
 public:
  // The user, the auth data of the "lxauth", "csrf-token" and "lexivolta-auth-policy"
  // cookies (none without "lxauth"), and the device auth data of the "tdi" cookie.
  using AuthResult = std::tuple<UserModel, std::optional<oauth2::UserAuthData>, std::optional<oauth2::DeviceAuthData>>;

  virtual ~UserInfoService() = default;

  // The user and the cookies' auth data; the value is delivered on the main operation queue.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<AuthResult>> auth() = 0;
  // The user and the auth-policy token; the value is delivered on the background queue.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<UserServiceFetchUserResponse>> fetchUser() = 0;
};

class UserInfoServiceImpl final : public UserInfoService {
 public:
  // The endpoint's path.
  enum class UserInfoVersion { v4, v5 };

  // The auth service's base URL, without a path of its own.
  struct RequestFactory {
    platform::foundation::URL authServiceURL;
  };

  // Nothing is sent.
  UserInfoServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                      platform::foundation::URL authServiceURL, UserInfoVersion endpointVersion);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<AuthResult>> auth() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<UserServiceFetchUserResponse>> fetchUser() override;

 private:
  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
  UserInfoVersion endpointVersion_;
};

// "/auth/v4/api/userinfo" or "/auth/v5/api/userinfo".
[[nodiscard]] std::string_view rawValue(UserInfoServiceImpl::UserInfoVersion version);
// The version whose path is exactly `rawValue`; none for any other text ("v5" included).
[[nodiscard]] std::optional<UserInfoServiceImpl::UserInfoVersion> userInfoVersion(std::string_view rawValue);

}  // namespace lx::user

#include "LXUser/UserInfoService.h"

#include <array>
#include <utility>

#include "FetchUserDecoding.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXUser/AuthServerError.h"

namespace lx::user {

using foundation::LXTask;
using foundation::Result;
using network::HTTPCookieName;
using network::NetworkResponse;
using UserInfoVersion = UserInfoServiceImpl::UserInfoVersion;

namespace {

constexpr std::array<std::pair<UserInfoVersion, std::string_view>, 2> kVersions{{
    {UserInfoVersion::v4, "/auth/v4/api/userinfo"},
    {UserInfoVersion::v5, "/auth/v5/api/userinfo"},
}};

// The answer of auth(): the user and the auth data of the answer's cookies.
struct UserInfoResponse {
  UserModel userModel;
  std::optional<oauth2::UserAuthData> authData;
  std::optional<oauth2::DeviceAuthData> deviceAuthData;
};

Result<UserInfoResponse> decodeUserInfoResponse(const NetworkResponse& response) {
  auto user = detail::decodeUserModelBody(response, "UserInfoResponse");
  if (user.isFailure()) return *user.error();
  auto csrfToken = detail::cookieValue(response, HTTPCookieName::csrfToken());
  auto policyToken = detail::cookieValue(response, HTTPCookieName::authPolicy());
  auto authToken = detail::cookieValue(response, HTTPCookieName::authToken());
  auto trustedDeviceID = detail::cookieValue(response, HTTPCookieName::trustedDeviceID());

  std::optional<oauth2::UserAuthData> authData;
  if (authToken) authData = oauth2::UserAuthData(std::move(*authToken), std::move(csrfToken), std::move(policyToken));
  std::optional<oauth2::DeviceAuthData> deviceAuthData;
  if (trustedDeviceID) deviceAuthData = oauth2::DeviceAuthData(std::move(trustedDeviceID));
  return UserInfoResponse{std::move(user).get(), std::move(authData), std::move(deviceAuthData)};
}

}  // namespace

std::string_view rawValue(UserInfoVersion version) {
  for (const auto& [known, path] : kVersions) {
    if (known == version) return path;
  }
  return {};
}

std::optional<UserInfoVersion> userInfoVersion(std::string_view rawValue) {
  for (const auto& [version, path] : kVersions) {
    if (path == rawValue) return version;
  }
  return std::nullopt;
}

UserInfoServiceImpl::UserInfoServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                         platform::foundation::URL authServiceURL, UserInfoVersion endpointVersion)
    : networkService_(std::move(networkService)),
      requestFactory_{std::move(authServiceURL)},
      endpointVersion_(endpointVersion) {}

namespace {

// GET with the JSON content type and no body; the response after the auth-response analysis.
network::NetworkResponseTask loadUserInfo(network::NetworkService& service,
                                          const UserInfoServiceImpl::RequestFactory& factory, UserInfoVersion version) {
  auto url = detail::appendingPath(factory.authServiceURL, rawValue(version));
  if (url.isFailure()) return LXTask<NetworkResponse>::failure(*url.error());
  const auto request = network::makeURLRequest(network::HTTPMethod::get, url.get(),
                                               network::HTTPContentType::jsonWithUTF8(), std::nullopt);
  return analyzeAuthResponse(service.authorizeAndLoad(request));
}

}  // namespace

std::shared_ptr<LXTask<UserInfoService::AuthResult>> UserInfoServiceImpl::auth() {
  return loadUserInfo(*networkService_, requestFactory_, endpointVersion_)
      ->decode(&decodeUserInfoResponse)
      ->map(platform::foundation::OperationQueue::main(), [](const UserInfoResponse& response) {
        return AuthResult(response.userModel, response.authData, response.deviceAuthData);
      });
}

std::shared_ptr<LXTask<UserServiceFetchUserResponse>> UserInfoServiceImpl::fetchUser() {
  return loadUserInfo(*networkService_, requestFactory_, endpointVersion_)->decode(&detail::decodeFetchUserResponse);
}

}  // namespace lx::user

#include "LXUser/UserService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "FetchUserDecoding.h"
#include "JSONReading.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXUser/AuthServerError.h"

namespace lx::user {

using foundation::LXTask;

namespace {
constexpr std::string_view kUserPath = "/auth/v3/user";
constexpr std::string_view kLogoutPath = "/auth/v3/logout";
}  // namespace

std::string_view rawValue(UserRequestQuery::Parameter) { return "field"; }
std::string_view rawValue(UserRequestQuery::Value) { return "frontend_role"; }

std::optional<UserRequestQuery::Parameter> userRequestQueryParameter(std::string_view rawValue) {
  if (rawValue == "field") return UserRequestQuery::Parameter::customField;
  return std::nullopt;
}

std::optional<UserRequestQuery::Value> userRequestQueryValue(std::string_view rawValue) {
  if (rawValue == "frontend_role") return UserRequestQuery::Value::role;
  return std::nullopt;
}

void to_json(nlohmann::json& json, const UserServiceLogoutResponse& response) { json = {{"ok", response.ok}}; }

void from_json(const nlohmann::json& json, UserServiceLogoutResponse& response) {
  response.ok = detail::ObjectReader(json, {}).boolean("ok");
}

UserServiceImpl::UserServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                 platform::foundation::URL authServiceURL)
    : networkService_(std::move(networkService)), requestFactory_{std::move(authServiceURL)} {}

std::shared_ptr<LXTask<UserServiceFetchUserResponse>> UserServiceImpl::fetchUser(
    const UserRequestQuery::Parameters& parameters) {
  auto url = detail::appendingPath(requestFactory_.authServiceURL, kUserPath);
  if (url.isFailure()) return LXTask<UserServiceFetchUserResponse>::failure(*url.error());
  if (!parameters.empty()) {
    auto query = foundation::tryQueryParameters(url.get());
    if (query.isFailure()) return LXTask<UserServiceFetchUserResponse>::failure(*query.error());
    for (const auto& [parameter, value] : parameters) {
      query.get().addValue(std::string(rawValue(value)), rawValue(parameter));
    }
    if (auto written = foundation::trySetQueryParameters(url.get(), query.get()); written.isFailure()) {
      return LXTask<UserServiceFetchUserResponse>::failure(*written.error());
    }
  }
  const auto request = network::makeURLRequest(network::HTTPMethod::get, url.get(), std::nullopt, std::nullopt);
  return analyzeAuthResponse(networkService_->authorizeAndLoad(request))->decode(&detail::decodeFetchUserResponse);
}

std::shared_ptr<LXTask<UserServiceLogoutResponse>> UserServiceImpl::logout() {
  auto url = detail::appendingPath(requestFactory_.authServiceURL, kLogoutPath);
  if (url.isFailure()) return LXTask<UserServiceLogoutResponse>::failure(*url.error());
  const auto request = network::makeURLRequest(network::HTTPMethod::post, url.get(), std::nullopt, std::nullopt);
  return networkService_->authorizeAndLoadJSON<UserServiceLogoutResponse>(request);
}

}  // namespace lx::user

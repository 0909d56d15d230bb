#include "FetchUserDecoding.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/HTTP/URLSessionHTTP.h"

namespace lx::user::detail {

using foundation::Error;
using foundation::Result;
using network::NetworkServiceError;

Result<platform::foundation::URL> appendingPath(const platform::foundation::URL& base, std::string_view path) {
  const std::string& text = base.absoluteString();
  const auto tailStart = std::min(text.find('?'), text.find('#'));
  std::string head = text.substr(0, tailStart);
  const std::string tail = tailStart == std::string::npos ? std::string() : text.substr(tailStart);
  // One "/" between the base's path and the appended one.
  while (head.ends_with('/') && !head.ends_with("//")) head.pop_back();
  if (!path.starts_with('/')) head.push_back('/');
  auto url = platform::foundation::URL::fromString(head.append(path).append(tail));
  if (!url) return Error(foundation::URLParseError(foundation::URLParseError::cannotBuildURL));
  return *url;
}

Result<UserModel> decodeUserModelBody(const network::NetworkResponse& response, std::string_view responseType) {
  if (!response.data) return Error(NetworkServiceError(NetworkServiceError::emptyResponse{response.response}));
  auto parseFailed = [&](Error underlying) {
    return Error(NetworkServiceError(
        NetworkServiceError::parseFailed{std::string(responseType), response.response, std::move(underlying)}));
  };
  try {
    const auto json = nlohmann::json::parse(response.data->begin(), response.data->end());
    return json.get<UserModel>();
  } catch (const Error& error) {
    return parseFailed(error);
  } catch (const nlohmann::json::exception&) {
    // The parser's text may quote the body: it is not kept.
    return parseFailed(foundation::DecodingError::dataCorrupted(
        foundation::CodingContext{{}, "The given data was not valid JSON."}));
  }
}

std::optional<std::string> cookieValue(const network::NetworkResponse& response, const network::HTTPCookieName& name) {
  auto cookie = network::httpCookie(*response.response, name);
  if (!cookie) return std::nullopt;
  return cookie->value();
}

Result<UserServiceFetchUserResponse> decodeFetchUserResponse(const network::NetworkResponse& response) {
  auto user = decodeUserModelBody(response, "UserServiceFetchUserResponse");
  if (user.isFailure()) return *user.error();
  return UserServiceFetchUserResponse(std::move(user).get(),
                                      cookieValue(response, network::HTTPCookieName::authPolicy()));
}

}  // namespace lx::user::detail

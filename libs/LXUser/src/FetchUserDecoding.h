#pragma once

// What the user-info and user services share: the endpoint URL, the decoding of the user from
// an answer and the reading of the answer's own cookies.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXUser/UserInfoService.h"
#include "LXUser/UserModel.h"

namespace lx::user::detail {

// `base` with `path` (which starts with "/") appended to its path; query and fragment stay.
[[nodiscard]] foundation::Result<platform::foundation::URL> appendingPath(const platform::foundation::URL& base,
                                                                          std::string_view path);

// The body read as one user model: emptyResponse without a body, parseFailed naming
// `responseType` when it is not JSON or not a user model.
[[nodiscard]] foundation::Result<UserModel> decodeUserModelBody(const network::NetworkResponse& response,
                                                                std::string_view responseType);

// The value of the first cookie named exactly `name` that the answer sets.
[[nodiscard]] std::optional<std::string> cookieValue(const network::NetworkResponse& response,
                                                     const network::HTTPCookieName& name);

// The fetch-user decoding: the user and the "lexivolta-auth-policy" cookie.
[[nodiscard]] foundation::Result<UserServiceFetchUserResponse> decodeFetchUserResponse(
    const network::NetworkResponse& response);

}  // namespace lx::user::detail

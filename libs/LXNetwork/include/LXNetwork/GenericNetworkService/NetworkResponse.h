#pragma once

// What a load yields (an HTTP response and its body), and the classification of statuses
// that retry policies use.

#include <memory>
#include <optional>

#include "Foundation/Data.h"
#include "Network/URLResponse.h"

namespace lx::network {

using platform::network::HTTPURLResponse;

// Status 200 to 299.
[[nodiscard]] bool isOk(const HTTPURLResponse& response);
// Status 401.
[[nodiscard]] bool isUnauthorized(const HTTPURLResponse& response);

struct NetworkResponse {
  // Never null.
  std::shared_ptr<const HTTPURLResponse> response;
  // The body as the session delivered it: absent is not the same as empty.
  std::optional<platform::foundation::Data> data;

  NetworkResponse(std::shared_ptr<const HTTPURLResponse> response, std::optional<platform::foundation::Data> data);

  [[nodiscard]] bool isOk() const { return network::isOk(*response); }
  [[nodiscard]] bool isUnauthorized() const { return network::isUnauthorized(*response); }

  // Equal responses (the platform's object equality) and equal bodies.
  friend bool operator==(const NetworkResponse& a, const NetworkResponse& b);
};

// The status classes of backend answers; not an error type.
enum class NetworkError { unauthorized, forbidden, tooManyRequests, serverError };

// 401, 403, 429 and 500 to 599; none for every other status.
[[nodiscard]] std::optional<NetworkError> networkError(int statusCode);

}  // namespace lx::network

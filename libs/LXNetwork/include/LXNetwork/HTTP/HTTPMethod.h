#pragma once

// The request methods of backend requests, with their texts.

#include <optional>
#include <string_view>

namespace lx::network {

enum class HTTPMethod { get, post, put, delete_, head };

// "GET", "POST", "PUT", "DELETE", "HEAD".
[[nodiscard]] std::string_view rawValue(HTTPMethod method);
// The method whose text is exactly `rawValue` (case-sensitive): "GET" gives get, "get" none.
[[nodiscard]] std::optional<HTTPMethod> httpMethod(std::string_view rawValue);

}  // namespace lx::network

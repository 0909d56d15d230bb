#pragma once

// JSON POST requests of the token clients.

#include <optional>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::oauth2::detail {

// The JSON text of `body` written by a default encoder; none when it cannot be written (text
// that is not UTF-8), in which case the request goes without a body.
template <class Body>
std::optional<platform::foundation::Data> encodeJSONBody(const Body& body) {
  try {
    const std::string text = nlohmann::json(body).dump();
    return platform::foundation::Data(text.begin(), text.end());
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// POST of `body` as "application/json;charset=UTF-8" to `url`.
template <class Body>
network::URLRequest makeJSONPostRequest(const platform::foundation::URL& url, const Body& body) {
  return network::makeURLRequest(network::HTTPMethod::post, url, network::HTTPContentType::jsonWithUTF8(),
                                 encodeJSONBody(body));
}

}  // namespace lx::oauth2::detail

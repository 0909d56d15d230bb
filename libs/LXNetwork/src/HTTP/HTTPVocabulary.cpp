#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXNetwork/HTTP/HTTPMethod.h"

namespace lx::network {

std::string_view rawValue(HTTPMethod method) {
  switch (method) {
    case HTTPMethod::get: return "GET";
    case HTTPMethod::post: return "POST";
    case HTTPMethod::put: return "PUT";
    case HTTPMethod::delete_: return "DELETE";
    case HTTPMethod::head: return "HEAD";
  }
  return "GET";
}

std::optional<HTTPMethod> httpMethod(std::string_view text) {
  for (HTTPMethod method : {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::delete_, HTTPMethod::head}) {
    if (rawValue(method) == text) return method;
  }
  return std::nullopt;
}

#define LX_CONSTANT(Type, function, text)  \
  const Type& Type::function() {           \
    static const Type value{text};         \
    return value;                          \
  }

LX_CONSTANT(HTTPContentType, textPlain, "text/plain")
LX_CONSTANT(HTTPContentType, jsonWithUTF8, "application/json;charset=UTF-8")
LX_CONSTANT(HTTPContentType, m4aAudio, "audio/mp4")

LX_CONSTANT(HTTPHeaderName, accept, "Accept")
LX_CONSTANT(HTTPHeaderName, authorization, "Authorization")
LX_CONSTANT(HTTPHeaderName, origin, "Origin")
LX_CONSTANT(HTTPHeaderName, contentType, "Content-Type")
LX_CONSTANT(HTTPHeaderName, contentMD5, "Content-MD5")
LX_CONSTANT(HTTPHeaderName, contentLength, "Content-Length")
LX_CONSTANT(HTTPHeaderName, clientType, "X-Client-Type")
LX_CONSTANT(HTTPHeaderName, clientVersion, "X-Client-Version")
LX_CONSTANT(HTTPHeaderName, containerID, "X-Container-Id")
LX_CONSTANT(HTTPHeaderName, csrfToken, "X-CSRF-Token")
LX_CONSTANT(HTTPHeaderName, cookie, "Cookie")
LX_CONSTANT(HTTPHeaderName, lexivoltaAuthPolicy, "Lexivolta-Auth-Policy")

LX_CONSTANT(HTTPCookieName, authToken, "lxauth")
LX_CONSTANT(HTTPCookieName, csrfToken, "csrf-token")
LX_CONSTANT(HTTPCookieName, trustedDeviceID, "tdi")
LX_CONSTANT(HTTPCookieName, experiments, "experiment_groups")
LX_CONSTANT(HTTPCookieName, authPolicy, "lexivolta-auth-policy")

#undef LX_CONSTANT

namespace HTTPHeaderKnownValues {
std::string bearer(std::string_view token) { return "Bearer " + std::string(token); }
std::string enrollmentToken(std::string_view token) { return "enrollment-token " + std::string(token); }
}  // namespace HTTPHeaderKnownValues

HTTPHeaders::HTTPHeaders(const std::map<HTTPHeaderName, std::string>& headers) {
  for (const auto& [name, value] : headers) allHTTPHeaderFields[name.rawValue] = value;
}

const HTTPHeaders& HTTPHeaders::empty() {
  static const HTTPHeaders value;
  return value;
}

std::optional<std::string> HTTPHeaders::operator[](const HTTPHeaderName& name) const {
  if (auto found = allHTTPHeaderFields.find(name.rawValue); found != allHTTPHeaderFields.end()) return found->second;
  return std::nullopt;
}

void HTTPHeaders::set(const HTTPHeaderName& name, std::optional<std::string> value) {
  if (value) {
    allHTTPHeaderFields[name.rawValue] = std::move(*value);
  } else {
    allHTTPHeaderFields.erase(name.rawValue);
  }
}

std::optional<std::string> HTTPCookies::operator[](const HTTPCookieName& name) const {
  if (auto found = cookies.find(name.rawValue); found != cookies.end()) return found->second;
  return std::nullopt;
}

void HTTPCookies::set(const HTTPCookieName& name, std::optional<std::string> value) {
  if (value) {
    cookies[name.rawValue] = std::move(*value);
  } else {
    cookies.erase(name.rawValue);
  }
}

std::string HTTPCookies::httpHeader() const {
  std::string header;
  for (const auto& [name, value] : cookies) {
    if (!header.empty()) header += ';';
    header += name;
    header += '=';
    header += value;
  }
  return header;
}

namespace CookiePropertyKey {
const platform::network::HTTPCookiePropertyKey& expirationDate() {
  static const platform::network::HTTPCookiePropertyKey key{"Expires"};
  return key;
}
const platform::network::HTTPCookiePropertyKey& httpOnly() {
  static const platform::network::HTTPCookiePropertyKey key{"HttpOnly"};
  return key;
}
}  // namespace CookiePropertyKey

}  // namespace lx::network

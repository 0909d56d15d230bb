#pragma once

// Header names, header values that carry credentials, and sets of header fields.
//
// HTTPHeaders is a plain map keyed by the exact name text: its look-ups are case-sensitive.
// Only a URL request compares names without regard to case.

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lx::network {

struct HTTPHeaderName {
  std::string rawValue;

  [[nodiscard]] static const HTTPHeaderName& accept();               // "Accept"
  [[nodiscard]] static const HTTPHeaderName& authorization();        // "Authorization"
  [[nodiscard]] static const HTTPHeaderName& origin();               // "Origin"
  [[nodiscard]] static const HTTPHeaderName& contentType();          // "Content-Type"
  [[nodiscard]] static const HTTPHeaderName& contentMD5();           // "Content-MD5"
  [[nodiscard]] static const HTTPHeaderName& contentLength();        // "Content-Length"
  [[nodiscard]] static const HTTPHeaderName& clientType();           // "X-Client-Type"
  [[nodiscard]] static const HTTPHeaderName& clientVersion();        // "X-Client-Version"
  [[nodiscard]] static const HTTPHeaderName& containerID();          // "X-Container-Id"
  [[nodiscard]] static const HTTPHeaderName& csrfToken();            // "X-CSRF-Token"
  [[nodiscard]] static const HTTPHeaderName& cookie();               // "Cookie"
  [[nodiscard]] static const HTTPHeaderName& lexivoltaAuthPolicy();  // "Lexivolta-Auth-Policy"

  friend bool operator==(const HTTPHeaderName&, const HTTPHeaderName&) = default;
  friend auto operator<=>(const HTTPHeaderName&, const HTTPHeaderName&) = default;
};

// Builders of header values. The token is taken as it is; a token holding CR, LF or NUL
// gives a value that a URL request refuses to carry.
namespace HTTPHeaderKnownValues {
// "Bearer " and the token.
[[nodiscard]] std::string bearer(std::string_view token);
// "enrollment-token " and the token.
[[nodiscard]] std::string enrollmentToken(std::string_view token);
}  // namespace HTTPHeaderKnownValues

struct HTTPHeaders {
  std::map<std::string, std::string> allHTTPHeaderFields;

  HTTPHeaders() = default;
  // The map, or no fields when it is absent.
  HTTPHeaders(const std::optional<std::map<std::string, std::string>>& fields) {  // NOLINT: as the map converts
    if (fields) allHTTPHeaderFields = *fields;
  }
  // Each entry under its name's text (init(headers:)).
  explicit HTTPHeaders(const std::map<HTTPHeaderName, std::string>& headers);

  // No fields; made once.
  [[nodiscard]] static const HTTPHeaders& empty();

  // The value stored under exactly the name's text.
  [[nodiscard]] std::optional<std::string> operator[](const HTTPHeaderName& name) const;
  // Inserts or replaces the field; the absent value removes it.
  void set(const HTTPHeaderName& name, std::optional<std::string> value);

  friend bool operator==(const HTTPHeaders&, const HTTPHeaders&) = default;
};

}  // namespace lx::network

template <>
struct std::hash<lx::network::HTTPHeaderName> {
  std::size_t operator()(const lx::network::HTTPHeaderName& name) const noexcept {
    return std::hash<std::string>()(name.rawValue);
  }
};

#pragma once

// Cookie names of backend requests, sets of cookies for a "Cookie" field, and the cookie
// property keys the system adds to the platform's.

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Network/HTTPCookie.h"

namespace lx::network {

struct HTTPCookieName {
  std::string rawValue;

  [[nodiscard]] static const HTTPCookieName& authToken();        // "lxauth"
  [[nodiscard]] static const HTTPCookieName& csrfToken();        // "csrf-token"
  [[nodiscard]] static const HTTPCookieName& trustedDeviceID();  // "tdi"
  [[nodiscard]] static const HTTPCookieName& experiments();      // "experiment_groups"
  [[nodiscard]] static const HTTPCookieName& authPolicy();       // "lexivolta-auth-policy"

  friend bool operator==(const HTTPCookieName&, const HTTPCookieName&) = default;
  friend auto operator<=>(const HTTPCookieName&, const HTTPCookieName&) = default;
};

struct HTTPCookies {
  std::map<std::string, std::string> cookies;

  // The value of the cookie with exactly the name's text.
  [[nodiscard]] std::optional<std::string> operator[](const HTTPCookieName& name) const;
  // Inserts or replaces; the absent value removes.
  void set(const HTTPCookieName& name, std::optional<std::string> value);
  [[nodiscard]] bool isEmpty() const { return cookies.empty(); }
  // The value of a "Cookie" field: "name=value" joined with ";" and no blank ("a=1;b=2");
  // empty for no cookies.
  [[nodiscard]] std::string httpHeader() const;

  friend bool operator==(const HTTPCookies&, const HTTPCookies&) = default;
};

// Keys the system adds to the platform's cookie property keys; each made once.
namespace CookiePropertyKey {
[[nodiscard]] const platform::network::HTTPCookiePropertyKey& expirationDate();  // "Expires"
[[nodiscard]] const platform::network::HTTPCookiePropertyKey& httpOnly();        // "HttpOnly"
}  // namespace CookiePropertyKey

}  // namespace lx::network

template <>
struct std::hash<lx::network::HTTPCookieName> {
  std::size_t operator()(const lx::network::HTTPCookieName& name) const noexcept {
    return std::hash<std::string>()(name.rawValue);
  }
};

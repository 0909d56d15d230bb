#pragma once

// HTTP cookies: values parsed from Set-Cookie fields (RFC 6265, section 5.2), made from
// property dictionaries, and kept in a cookie storage that sessions read and fill.
//
// Guarantees:
// - A Set-Cookie field that is malformed (no "=", an empty name, control characters, a Domain
//   that the response's host does not match) gives no cookie; the other fields still count.
// - Cookie names, values, domains and paths never hold CR, LF, NUL or other controls.
// - HTTPCookieStorage may be used from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/URL.h"

namespace platform::network {

// A key of a cookie's property dictionary; the platform's keys are given by name.
struct HTTPCookiePropertyKey {
  std::string rawValue;

  [[nodiscard]] static HTTPCookiePropertyKey name() { return {"Name"}; }
  [[nodiscard]] static HTTPCookiePropertyKey value() { return {"Value"}; }
  [[nodiscard]] static HTTPCookiePropertyKey domain() { return {"Domain"}; }
  [[nodiscard]] static HTTPCookiePropertyKey path() { return {"Path"}; }
  [[nodiscard]] static HTTPCookiePropertyKey originURL() { return {"OriginURL"}; }
  // Seconds since 1970 in decimal, or a cookie date ("Wed, 21 Oct 2015 07:28:00 GMT").
  [[nodiscard]] static HTTPCookiePropertyKey expires() { return {"Expires"}; }
  [[nodiscard]] static HTTPCookiePropertyKey maximumAge() { return {"Max-Age"}; }
  [[nodiscard]] static HTTPCookiePropertyKey secure() { return {"Secure"}; }
  [[nodiscard]] static HTTPCookiePropertyKey discard() { return {"Discard"}; }
  [[nodiscard]] static HTTPCookiePropertyKey sameSitePolicy() { return {"SameSite"}; }

  friend bool operator==(const HTTPCookiePropertyKey&, const HTTPCookiePropertyKey&) = default;
  friend auto operator<=>(const HTTPCookiePropertyKey&, const HTTPCookiePropertyKey&) = default;
};

class HTTPCookie {
 public:
  // A cookie from a property dictionary (cookieWithProperties:): Name, Value and Path are
  // needed, and Domain or OriginURL; "HttpOnly" present marks it HTTP-only. None when
  // something needed is missing or malformed.
  [[nodiscard]] static std::optional<HTTPCookie> cookieWithProperties(
      const std::map<HTTPCookiePropertyKey, std::string>& properties);

  // The cookies of the Set-Cookie fields among `headerFields` for a response from `url`
  // (cookiesWithResponseHeaderFields:forURL:). A field holding several cookies joined with
  // "," is split where a new "name=value" begins (commas of Expires dates stay).
  [[nodiscard]] static std::vector<HTTPCookie> cookiesWithResponseHeaderFields(
      const std::map<std::string, std::string>& headerFields, const foundation::URL& url);
  // One Set-Cookie field value for a response from `url`; none when it is malformed.
  [[nodiscard]] static std::optional<HTTPCookie> parseSetCookie(std::string_view field, const foundation::URL& url);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& value() const { return value_; }
  // Lower case; a domain cookie keeps a leading "." (".example.com").
  [[nodiscard]] const std::string& domain() const { return domain_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::optional<foundation::Date>& expiresDate() const { return expiresDate_; }
  [[nodiscard]] bool isSessionOnly() const { return !expiresDate_.has_value(); }
  [[nodiscard]] bool isSecure() const { return secure_; }
  [[nodiscard]] bool isHTTPOnly() const { return httpOnly_; }
  [[nodiscard]] const std::optional<std::string>& sameSitePolicy() const { return sameSite_; }

  // Whether the cookie goes with a request to `url` (RFC 6265, section 5.4).
  [[nodiscard]] bool matches(const foundation::URL& url) const;
  [[nodiscard]] bool isExpired() const;

  friend bool operator==(const HTTPCookie&, const HTTPCookie&) = default;

 private:
  HTTPCookie() = default;
  std::string name_;
  std::string value_;
  std::string domain_;
  std::string path_ = "/";
  std::optional<foundation::Date> expiresDate_;
  bool secure_ = false;
  bool httpOnly_ = false;
  std::optional<std::string> sameSite_;
};

// The "Cookie" field for cookies ("a=1; b=2", RFC 6265 section 5.4), and the map the
// platform gives for it (requestHeaderFieldsWithCookies:).
[[nodiscard]] std::string cookieHeaderValue(const std::vector<HTTPCookie>& cookies);

enum class HTTPCookieAcceptPolicy : int { always = 0, never = 1, onlyFromMainDocumentDomain = 2 };

// Cookies kept in memory for the process (the shared storage) or for one session.
class HTTPCookieStorage {
 public:
  HTTPCookieStorage() = default;
  HTTPCookieStorage(const HTTPCookieStorage&) = delete;
  HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

  [[nodiscard]] static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage();

  // Stores each cookie, replacing one of the same name, domain and path; an expired cookie
  // removes that one. Nothing is stored under the policy "never".
  void setCookie(const HTTPCookie& cookie);
  void setCookies(const std::vector<HTTPCookie>& cookies);
  void deleteCookie(const HTTPCookie& cookie);
  void removeAllCookies();
  // Every unexpired cookie.
  [[nodiscard]] std::vector<HTTPCookie> cookies() const;
  // The unexpired cookies that go with a request to `url`, longest path first.
  [[nodiscard]] std::vector<HTTPCookie> cookiesForURL(const foundation::URL& url) const;

  [[nodiscard]] HTTPCookieAcceptPolicy cookieAcceptPolicy() const;
  void setCookieAcceptPolicy(HTTPCookieAcceptPolicy policy);

 private:
  mutable std::mutex mutex_;
  std::vector<HTTPCookie> cookies_;
  HTTPCookieAcceptPolicy policy_ = HTTPCookieAcceptPolicy::always;
};

}  // namespace platform::network

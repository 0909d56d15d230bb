#pragma once

// The platform's URL request value: what to load and how.
//
// Guarantees:
// - Header names are matched without regard to case; a header keeps the spelling it was first
//   set with. Setting a field replaces its value, adding one joins values with ",".
// - A header name or value holding CR, LF or NUL is refused (the setter returns false and the
//   request is unchanged), so no header can be injected through a field.
// - A plain value: copies are independent.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/URL.h"

namespace platform::network {

// How a request uses the URL cache. The raw values are the platform's.
enum class URLRequestCachePolicy : std::uint8_t {
  useProtocolCachePolicy = 0,
  reloadIgnoringLocalCacheData = 1,
  returnCacheDataElseLoad = 2,
  returnCacheDataDontLoad = 3,
  reloadIgnoringLocalAndRemoteCacheData = 4,
  reloadRevalidatingCacheData = 5,
};

// Whether `text` may stand in a header name (an RFC 9110 token) or value (no CR, LF or NUL).
[[nodiscard]] bool isValidHTTPHeaderName(std::string_view name);
[[nodiscard]] bool isValidHTTPHeaderValue(std::string_view value);

// Header fields, names compared without regard to case, in the order first set.
class HTTPHeaderFields {
 public:
  using Field = std::pair<std::string, std::string>;

  [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
  // Replaces the field (keeps the first spelling of its name); an absent value removes it.
  // False, and nothing changes, for a name or value that may not stand in a header.
  bool set(std::string_view name, std::optional<std::string_view> value);
  // Appends to the field's value with ",", or adds the field.
  bool add(std::string_view name, std::string_view value);
  // The same with another separator (", " joins repeated response fields).
  bool add(std::string_view name, std::string_view value, std::string_view separator);
  void remove(std::string_view name);
  [[nodiscard]] bool contains(std::string_view name) const { return value(name).has_value(); }

  [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }
  // The fields as a map keyed by the names as spelled.
  [[nodiscard]] std::map<std::string, std::string> dictionary() const;
  [[nodiscard]] bool empty() const { return fields_.empty(); }
  [[nodiscard]] std::size_t size() const { return fields_.size(); }

  friend bool operator==(const HTTPHeaderFields& a, const HTTPHeaderFields& b);

 private:
  std::vector<Field> fields_;
};

class URLRequest {
 public:
  static constexpr double defaultTimeoutInterval = 60.0;

  explicit URLRequest(foundation::URL url,
                      URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy,
                      double timeoutInterval = defaultTimeoutInterval);

  [[nodiscard]] const foundation::URL& url() const { return url_; }
  void setURL(foundation::URL url) { url_ = std::move(url); }

  // The method text; "GET" unless set. An empty text sets "GET".
  [[nodiscard]] const std::string& httpMethod() const { return method_; }
  void setHTTPMethod(std::string_view method);

  [[nodiscard]] const HTTPHeaderFields& headerFields() const { return headers_; }
  HTTPHeaderFields& headerFields() { return headers_; }
  // All fields as a map (allHTTPHeaderFields); none when the request has none.
  [[nodiscard]] std::optional<std::map<std::string, std::string>> allHTTPHeaderFields() const;
  // Replaces all fields; fields that may not stand in a header are dropped, and false returned.
  bool setAllHTTPHeaderFields(const std::map<std::string, std::string>& fields);
  [[nodiscard]] std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
    return headers_.value(name);
  }
  bool setValueForHTTPHeaderField(std::optional<std::string_view> value, std::string_view name) {
    return headers_.set(name, value);
  }
  bool addValueForHTTPHeaderField(std::string_view value, std::string_view name) {
    return headers_.add(name, value);
  }

  [[nodiscard]] const std::optional<foundation::Data>& httpBody() const { return body_; }
  void setHTTPBody(std::optional<foundation::Data> body) { body_ = std::move(body); }

  // Seconds without data after which the load fails with a time-out.
  [[nodiscard]] double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

  [[nodiscard]] URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

  // Whether the session's cookie storage adds cookies and keeps those the response sets.
  [[nodiscard]] bool httpShouldHandleCookies() const { return shouldHandleCookies_; }
  void setHTTPShouldHandleCookies(bool handle) { shouldHandleCookies_ = handle; }

  // The platform's textual description of a request: its URL as text. Callers that log or show
  // it use safeDescription(), which drops user-info, query and fragment.
  [[nodiscard]] std::string description() const { return url_.absoluteString(); }
  [[nodiscard]] std::string safeDescription() const;

  friend bool operator==(const URLRequest& a, const URLRequest& b);

 private:
  foundation::URL url_;
  std::string method_ = "GET";
  HTTPHeaderFields headers_;
  std::optional<foundation::Data> body_;
  double timeoutInterval_;
  URLRequestCachePolicy cachePolicy_;
  bool shouldHandleCookies_ = true;
};

// The URL text without user-info, query and fragment ("https://u:p@h/p?q#f" gives
// "https://h/p"): the form in which URLs are logged or shown.
[[nodiscard]] std::string redactedURLString(const foundation::URL& url);
[[nodiscard]] std::string redactedURLString(std::string_view urlText);

}  // namespace platform::network

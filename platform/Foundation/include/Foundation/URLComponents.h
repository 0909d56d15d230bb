#pragma once

// The parts of a URL, to read and change its query as a list of items.
//
// Guarantees:
// - Query items keep their order; names may repeat; an item may have no value ("a" in
//   "a&b=1"). A missing query and an empty query ("?") are told apart.
// - "+" is not a space: it stays "+" both ways. Setting items escapes what would change
//   their meaning ("&" and "=" in names, "&" in values) and what a query may not hold.
// - Components made from a URL give back the same URL as long as nothing is changed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/URL.h"

namespace platform::foundation {

namespace detail {
struct URLParts;
}

struct URLQueryItem {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

class URLComponents {
 public:
  // No parts at all.
  URLComponents();
  ~URLComponents();
  URLComponents(const URLComponents& other);
  URLComponents& operator=(const URLComponents& other);
  URLComponents(URLComponents&&) noexcept;
  URLComponents& operator=(URLComponents&&) noexcept;

  // The parts of `url` (URLComponents(url:resolvingAgainstBaseURL:)). URLs here are never
  // relative to a base, so the flag changes nothing; the result is always there.
  [[nodiscard]] static std::optional<URLComponents> fromURL(const URL& url, bool resolvingAgainstBaseURL);
  [[nodiscard]] static std::optional<URLComponents> fromString(std::string_view text);

  [[nodiscard]] std::optional<std::string> scheme() const;
  [[nodiscard]] std::optional<std::string> host() const;
  [[nodiscard]] std::string path() const;
  [[nodiscard]] std::optional<std::string> fragment() const;

  // Setting parts. The scheme is kept as given: one that is no scheme ("1x", "a b") makes
  // url() none. Host and path are taken unencoded and escaped where their part needs it
  // ("a b" becomes "a%20b"); none removes the scheme or the host (the authority).
  void setScheme(std::optional<std::string_view> scheme);
  void setHost(std::optional<std::string_view> host);
  void setPath(std::string_view path);

  // The query, escapes decoded; setting it escapes whatever a query may not hold ("%"
  // included), and none removes it.
  [[nodiscard]] std::optional<std::string> query() const;
  void setQuery(std::optional<std::string_view> query);
  [[nodiscard]] std::optional<std::string> percentEncodedQuery() const;

  // The query split at "&" and at the first "=" of each item, escapes decoded; none when
  // there is no query, and no items for an empty one.
  [[nodiscard]] std::optional<std::vector<URLQueryItem>> queryItems() const;
  // Replaces the query by the items; none removes it, no items leave an empty query.
  void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

  // The URL the parts make; none when they make none (a path without a leading "/" after
  // a host, say).
  [[nodiscard]] std::optional<URL> url() const;
  // The text of url(); none likewise.
  [[nodiscard]] std::optional<std::string> string() const;

 private:
  explicit URLComponents(detail::URLParts parts);
  std::unique_ptr<detail::URLParts> parts_;
};

}  // namespace platform::foundation

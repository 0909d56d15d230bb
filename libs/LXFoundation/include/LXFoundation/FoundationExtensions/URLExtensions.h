#pragma once

// URLs from literals, the query of a URL as ordered items and as parameters, the recognised
// schemes, and the all-zero identifier.
//
// Guarantees:
// - urlLiteral and the query operations on URL end the process when a URL does not parse or
//   does not split into components, as a URL written in the source or built by the system
//   never does. URLs from outside (servers, files, users) go through the try... forms, which
//   fail with URLParseError instead.
// - Query items keep their order; an empty list of items leaves an empty query ("?"), none
//   removes the query.
//
//   const URL endpoint = urlLiteral("https://example.com/v1/check");
//   URL url = endpoint;
//   modifyQueryParameters(url, [](URLQueryParameters& p) { p.setUtmSource("app"); });

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/URL.h"
#include "Foundation/URLComponents.h"
#include "Foundation/UUID.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

class URLParseError final : public CaseError {
 public:
  enum Case {
    // The text is not a URL.
    invalidURL,
    // The URL does not split into components.
    invalidComponents,
    // The changed components make no URL.
    cannotBuildURL,
  };
  URLParseError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::string_view kNames[] = {"invalidURL", "invalidComponents", "cannotBuildURL"};
  static constexpr Table kTable{"LXFoundation.URLParseError", "URLParseError", kNames};
};

// The URL of a literal written in the source; ends the process with "Failed to parse static
// URL: `<literal>`" when it does not parse.
[[nodiscard]] platform::foundation::URL urlLiteral(std::string_view literal,
                                                   std::source_location location = std::source_location::current());
// The URL of a text from outside, or URLParseError::invalidURL.
[[nodiscard]] Result<platform::foundation::URL> parseURL(std::string_view text);

// The query items in order; none without a query.
[[nodiscard]] std::optional<std::vector<platform::foundation::URLQueryItem>> queryItems(
    const platform::foundation::URL& url, std::source_location location = std::source_location::current());
[[nodiscard]] Result<std::optional<std::vector<platform::foundation::URLQueryItem>>> tryQueryItems(
    const platform::foundation::URL& url);

// Replaces the query by the items; none removes it.
void setQueryItems(platform::foundation::URL& url,
                   const std::optional<std::vector<platform::foundation::URLQueryItem>>& items,
                   std::source_location location = std::source_location::current());
[[nodiscard]] Result<void> trySetQueryItems(platform::foundation::URL& url,
                                            const std::optional<std::vector<platform::foundation::URLQueryItem>>& items);

// The query items as parameters; empty without a query.
[[nodiscard]] URLQueryParameters queryParameters(const platform::foundation::URL& url,
                                                 std::source_location location = std::source_location::current());
[[nodiscard]] Result<URLQueryParameters> tryQueryParameters(const platform::foundation::URL& url);

// Replaces the query by the parameters' items; no items leave an empty query.
void setQueryParameters(platform::foundation::URL& url, const URLQueryParameters& parameters,
                        std::source_location location = std::source_location::current());
[[nodiscard]] Result<void> trySetQueryParameters(platform::foundation::URL& url, const URLQueryParameters& parameters);

// Reads the parameters, lets `change` edit them, and writes them back.
template <class Change>
  requires std::invocable<Change&, URLQueryParameters&>
void modifyQueryParameters(platform::foundation::URL& url, Change&& change,
                           std::source_location location = std::source_location::current()) {
  URLQueryParameters parameters = queryParameters(url, location);
  change(parameters);
  setQueryParameters(url, parameters, location);
}

// A copy without the query; everything else, the fragment included, unchanged.
[[nodiscard]] platform::foundation::URL removingQueryItems(
    const platform::foundation::URL& url, std::source_location location = std::source_location::current());
[[nodiscard]] Result<platform::foundation::URL> tryRemovingQueryItems(const platform::foundation::URL& url);

// Query items of components: appended after the existing ones (a missing query counts as no
// items).
void appendQueryItems(platform::foundation::URLComponents& components,
                      const std::vector<platform::foundation::URLQueryItem>& items);
[[nodiscard]] platform::foundation::URLComponents appendingQueryItems(
    platform::foundation::URLComponents components, const std::vector<platform::foundation::URLQueryItem>& items);
void appendQueryItem(platform::foundation::URLComponents& components, std::string name,
                     std::optional<std::string> value);
[[nodiscard]] platform::foundation::URLComponents appendingQueryItem(platform::foundation::URLComponents components,
                                                                     std::string name, std::optional<std::string> value);
[[nodiscard]] URLQueryParameters queryParameters(const platform::foundation::URLComponents& components);
void setQueryParameters(platform::foundation::URLComponents& components, const URLQueryParameters& parameters);
template <class Change>
  requires std::invocable<Change&, URLQueryParameters&>
void modifyQueryParameters(platform::foundation::URLComponents& components, Change&& change) {
  URLQueryParameters parameters = queryParameters(components);
  change(parameters);
  setQueryParameters(components, parameters);
}

// The schemes the system recognises.
enum class URLScheme { http, https, websocket, websocketSecure };

// "http", "https", "ws", "wss".
[[nodiscard]] std::string_view rawValue(URLScheme scheme);
// The scheme whose raw value is exactly `rawValue` ("HTTPS" is none).
[[nodiscard]] std::optional<URLScheme> urlScheme(std::string_view rawValue);
// The scheme of the URL, compared exactly; none for any other scheme or none.
[[nodiscard]] std::optional<URLScheme> urlScheme(const platform::foundation::URL& url);

namespace uuid {
// The identifier whose 16 bytes are zero: 00000000-0000-0000-0000-000000000000.
inline constexpr platform::foundation::UUID zero{platform::foundation::UUID::Bytes{}};
}  // namespace uuid

}  // namespace lx::foundation

#pragma once

// What both browser sign-in managers share: URL building with query items, the SSO
// wrapping, redirect matching, and log helpers that keep queries out of the log.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/URL.h"
#include "Foundation/URLComponents.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::oauth2::unifiedsignin {

// `base` (split without resolving) with `items` appended after its own query items;
// URLParseError::cannotBuildURL when the parts make no URL.
[[nodiscard]] foundation::Result<platform::foundation::URL> appendingQueryItems(
    const platform::foundation::URL& base, const std::vector<platform::foundation::URLQueryItem>& items);

// The URL the browser opens for single sign-on: `endpoint` with its own query items first and
// "originalLocation" last, whose value is the standard base64 (padded) of the UTF-8 bytes of
// `authorizeURL`'s text, percent-encoded for a query. URLParseError::invalidComponents when
// the endpoint is no absolute URL with a host, cannotBuildURL when the result is no URL.
[[nodiscard]] foundation::Result<platform::foundation::URL> ssoURL(const platform::foundation::URL& endpoint,
                                                                   const platform::foundation::URL& authorizeURL);

// Standard base64 with "=" padding and no line breaks: "ab" gives "YWI=".
[[nodiscard]] std::string base64EncodedString(std::string_view bytes);

// `text` with every character outside the URL-query set percent-encoded (upper-case hex).
[[nodiscard]] std::string percentEncodedForQuery(std::string_view text);

// Whether the optional parts are equal: two absent parts are, absent and present are not.
// With `foldCase`, ASCII letters compare without regard to case.
[[nodiscard]] bool samePart(const std::optional<std::string>& a, const std::optional<std::string>& b,
                            bool foldCase = false);

// The URL's query items by name, or none when the query does not split.
[[nodiscard]] std::optional<foundation::URLQueryParameters> queryParametersOf(const platform::foundation::URL& url);

// The URL's text up to its query or fragment: what a log may show of a sign-in URL.
[[nodiscard]] std::string withoutQuery(const platform::foundation::URL& url);

// A log entry's extra holding one text (an error's sanitized description).
[[nodiscard]] foundation::Logger::Extra textExtra(std::string text);

// One visitor out of several lambdas, for the state machines' events.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace lx::oauth2::unifiedsignin

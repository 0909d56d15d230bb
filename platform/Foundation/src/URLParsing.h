#pragma once

// RFC 3986 references split into their parts, as URL and URLComponents hold them.

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation::detail {

// Every part but the scheme and the port is kept percent-encoded, as written.
struct URLParts {
  std::optional<std::string> scheme;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> host;  // present exactly when there is an authority ("//")
  std::optional<std::string> port;  // the digits as written; may be empty ("http://a:/")
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

enum class URLPart { userInfo, host, path, query, fragment };

// Whether `c` may stand unencoded in `part`.
[[nodiscard]] bool isAllowed(char c, URLPart part);

// The parts of an ASCII URI reference with valid percent escapes; none otherwise.
[[nodiscard]] std::optional<URLParts> parseURL(std::string_view text);
// The reference the parts write. Does not check them.
[[nodiscard]] std::string composeURL(const URLParts& parts);
// Whether composeURL(parts) is a reference that parses back to the same parts.
[[nodiscard]] bool isComposable(const URLParts& parts);

// Every byte that may not stand in `part` written as %XX (upper-case hex); `alsoEncode`
// names further characters to escape.
[[nodiscard]] std::string percentEncode(std::string_view text, URLPart part, std::string_view alsoEncode = {});
// The bytes that `text` escapes; none when an escape is malformed.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);
// Whether `text` is well-formed UTF-8.
[[nodiscard]] bool isValidUTF8(std::string_view text);

}  // namespace platform::foundation::detail

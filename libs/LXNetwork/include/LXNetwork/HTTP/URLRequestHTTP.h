#pragma once

// Building URL requests of backend calls, reading and replacing their header fields, and
// rendering them as curl command lines for the log.
//
// Setting a field goes through the request's own setter: names are matched without regard to
// case ("content-type" replaces "Content-Type"), and a field whose name or value holds CR, LF
// or NUL is refused and leaves the request as it was.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "Network/URLRequest.h"

namespace lx::network {

using platform::network::URLRequest;

// A request for `url` with cache policy 0 and a time-out of 60 seconds, the method's text,
// "Content-Type" set when a content type is given, and the body.
[[nodiscard]] URLRequest makeURLRequest(HTTPMethod method, const platform::foundation::URL& url,
                                        const std::optional<HTTPContentType>& contentType,
                                        std::optional<platform::foundation::Data> body);
// The same with the body set to the standard Base64 text of `data` (padded, no line breaks).
[[nodiscard]] URLRequest makeURLRequestBase64(HTTPMethod method, const platform::foundation::URL& url,
                                              const std::optional<HTTPContentType>& contentType,
                                              const platform::foundation::Data& data);

// The "Content-Type" field; writing none removes it.
[[nodiscard]] std::optional<HTTPContentType> httpContentType(const URLRequest& request);
void setHTTPContentType(URLRequest& request, const std::optional<HTTPContentType>& contentType);

// All header fields; writing replaces them all.
[[nodiscard]] HTTPHeaders httpHeaders(const URLRequest& request);
void setHTTPHeaders(URLRequest& request, const HTTPHeaders& headers);
// Reads the fields, lets `change` change them, and writes them back.
template <class F>
void modifyHTTPHeaders(URLRequest& request, F&& change) {
  HTTPHeaders headers = httpHeaders(request);
  std::forward<F>(change)(headers);
  setHTTPHeaders(request, headers);
}

// Sets each field, replacing one of the same name and keeping the others; pairs go in order
// (a later pair for the same name wins).
void attachHTTPHeaders(URLRequest& request, const HTTPHeaders& headers);
void attachHTTPHeaders(URLRequest& request, const std::vector<std::pair<std::string, std::string>>& headers);
[[nodiscard]] URLRequest attachingHTTPHeaders(const URLRequest& request, const HTTPHeaders& headers);
[[nodiscard]] URLRequest attachingHTTPHeaders(const URLRequest& request,
                                              const std::vector<std::pair<std::string, std::string>>& headers);

// Sets "User-Agent".
void addUserAgent(URLRequest& request, std::string_view userAgent);
[[nodiscard]] URLRequest addingUserAgent(const URLRequest& request, std::string_view userAgent);

// The request as a curl command for the log: the line curl -X "POST" "https://host/path"
// ending in a backslash, one line per field (a tab, -H 'Name: value', a blank and a
// backslash), and for a UTF-8 body a line of a blank, a tab and -d $'body'.
//
// What could let a log reader act as the user is left out: the URL loses its user-info,
// query and fragment; the values of credential fields (Authorization, Cookie, X-CSRF-Token,
// Lexivolta-Auth-Policy, Proxy-Authorization, Set-Cookie) show as "<redacted>" (an
// authorization keeps its scheme, cookies their names); a body that mentions credentials
// (see mentionsCredentials) shows as "<redacted N bytes>".
[[nodiscard]] std::string curlDescription(const URLRequest& request);

// Whether a field's value is a credential that logs must not show.
[[nodiscard]] bool isCredentialHeader(std::string_view name);
// Whether a text body mentions credentials (password, token, secret, ...), case-insensitively.
[[nodiscard]] bool mentionsCredentials(std::string_view body);

}  // namespace lx::network

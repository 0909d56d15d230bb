#include "LXNetwork/HTTP/URLRequestHTTP.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "TextChecks.h"

namespace lx::network {

using platform::foundation::Data;
using platform::foundation::URL;

URLRequest makeURLRequest(HTTPMethod method, const URL& url, const std::optional<HTTPContentType>& contentType,
                          std::optional<Data> body) {
  URLRequest request(url, platform::network::URLRequestCachePolicy::useProtocolCachePolicy, 60.0);
  request.setHTTPMethod(rawValue(method));
  if (contentType) (void)request.setValueForHTTPHeaderField(contentType->rawValue, "Content-Type");
  request.setHTTPBody(std::move(body));
  return request;
}

URLRequest makeURLRequestBase64(HTTPMethod method, const URL& url, const std::optional<HTTPContentType>& contentType,
                                const Data& data) {
  std::string encoded(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data.data(), static_cast<int>(data.size()));
  encoded.resize(static_cast<std::size_t>(std::max(length, 0)));
  return makeURLRequest(method, url, contentType, Data(encoded.begin(), encoded.end()));
}

std::optional<HTTPContentType> httpContentType(const URLRequest& request) {
  if (auto value = request.valueForHTTPHeaderField("Content-Type")) return HTTPContentType{*value};
  return std::nullopt;
}

void setHTTPContentType(URLRequest& request, const std::optional<HTTPContentType>& contentType) {
  if (contentType) {
    (void)request.setValueForHTTPHeaderField(contentType->rawValue, "Content-Type");
  } else {
    (void)request.setValueForHTTPHeaderField(std::nullopt, "Content-Type");
  }
}

HTTPHeaders httpHeaders(const URLRequest& request) { return HTTPHeaders(request.allHTTPHeaderFields()); }

void setHTTPHeaders(URLRequest& request, const HTTPHeaders& headers) {
  (void)request.setAllHTTPHeaderFields(headers.allHTTPHeaderFields);
}

void attachHTTPHeaders(URLRequest& request, const HTTPHeaders& headers) {
  for (const auto& [name, value] : headers.allHTTPHeaderFields) (void)request.setValueForHTTPHeaderField(value, name);
}

void attachHTTPHeaders(URLRequest& request, const std::vector<std::pair<std::string, std::string>>& headers) {
  for (const auto& [name, value] : headers) (void)request.setValueForHTTPHeaderField(value, name);
}

URLRequest attachingHTTPHeaders(const URLRequest& request, const HTTPHeaders& headers) {
  URLRequest copy = request;
  attachHTTPHeaders(copy, headers);
  return copy;
}

URLRequest attachingHTTPHeaders(const URLRequest& request, const std::vector<std::pair<std::string, std::string>>& headers) {
  URLRequest copy = request;
  attachHTTPHeaders(copy, headers);
  return copy;
}

void addUserAgent(URLRequest& request, std::string_view userAgent) {
  (void)request.setValueForHTTPHeaderField(userAgent, "User-Agent");
}

URLRequest addingUserAgent(const URLRequest& request, std::string_view userAgent) {
  URLRequest copy = request;
  addUserAgent(copy, userAgent);
  return copy;
}

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

constexpr std::string_view redacted = "<redacted>";

// The value of a credential field as the log shows it.
std::string maskedValue(std::string_view name, std::string_view value) {
  const std::string lower = lowered(name);
  if (lower == "cookie") {
    // Names stay, values go: "a=<redacted>;b=<redacted>".
    std::string out;
    std::size_t start = 0;
    while (start <= value.size()) {
      const auto end = std::min(value.find(';', start), value.size());
      const std::string_view piece = value.substr(start, end - start);
      const auto equals = piece.find('=');
      out += piece.substr(0, equals);
      if (equals != std::string_view::npos) {
        out += '=';
        out += redacted;
      }
      if (end == value.size()) break;
      out += ';';
      start = end + 1;
    }
    return out;
  }
  if (lower == "authorization" || lower == "proxy-authorization" || lower == "lexivolta-auth-policy") {
    const auto space = value.find(' ');
    if (space != std::string_view::npos) return std::string(value.substr(0, space + 1)) + std::string(redacted);
  }
  return std::string(redacted);
}

}  // namespace

bool isCredentialHeader(std::string_view name) {
  static constexpr std::array<std::string_view, 6> names = {"authorization",         "cookie",     "x-csrf-token",
                                                            "lexivolta-auth-policy", "set-cookie", "proxy-authorization"};
  const std::string lower = lowered(name);
  return std::find(names.begin(), names.end(), lower) != names.end();
}

bool mentionsCredentials(std::string_view body) {
  static constexpr std::array<std::string_view, 9> words = {"password", "passwd",   "token",     "secret",  "credential",
                                                            "assertion", "verifier", "client_id", "apikey"};
  const std::string lower = lowered(body);
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string curlDescription(const URLRequest& request) {
  std::string lines;
  for (const auto& [name, value] : request.headerFields().fields()) {
    if (!lines.empty()) lines += '\n';
    lines += "\t-H '";
    lines += name;
    lines += ": ";
    lines += isCredentialHeader(name) ? maskedValue(name, value) : value;
    lines += "' \\";
  }
  std::string method = request.httpMethod();
  for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (method.empty()) method = "GET";
  std::string text = "curl -X \"" + method + "\" \"" + request.safeDescription() + "\" \\\n" + lines;
  if (const auto& body = request.httpBody()) {
    const std::string_view bodyText(reinterpret_cast<const char*>(body->data()), body->size());
    if (detail::isValidUTF8(bodyText)) {
      text += "\n \t-d $'";
      if (mentionsCredentials(bodyText)) {
        text += "<redacted " + std::to_string(body->size()) + " bytes>";
      } else {
        text += bodyText;
      }
      text += "'";
    }
  }
  return text;
}

}  // namespace lx::network

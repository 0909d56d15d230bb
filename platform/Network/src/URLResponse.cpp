#include "Network/URLResponse.h"

#include <cctype>

namespace platform::network {

namespace {

std::optional<std::string> mediaTypeOf(const std::optional<std::string>& contentType, std::optional<std::string>* charset) {
  if (!contentType) return std::nullopt;
  std::string lower;
  for (char c : *contentType) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto semicolon = lower.find(';');
  std::string type = lower.substr(0, semicolon);
  while (!type.empty() && type.back() == ' ') type.pop_back();
  if (semicolon != std::string::npos) {
    if (auto at = lower.find("charset=", semicolon); at != std::string::npos) {
      std::string value = lower.substr(at + 8);
      value = value.substr(0, value.find(';'));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      *charset = value;
    }
  }
  if (type.empty()) return std::nullopt;
  return type;
}

std::int64_t contentLengthOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return -1;
  std::int64_t value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

URLResponse::URLResponse(std::optional<foundation::URL> url, std::optional<std::string> mimeType,
                         std::int64_t expectedContentLength, std::optional<std::string> textEncodingName)
    : url_(std::move(url)),
      mimeType_(std::move(mimeType)),
      expectedContentLength_(expectedContentLength),
      textEncodingName_(std::move(textEncodingName)) {}

std::string URLResponse::description() const {
  return "<URLResponse> { URL: " + (url_ ? redactedURLString(*url_) : std::string("(null)")) + " }";
}

bool URLResponse::isEqual(const URLResponse& other) const {
  return typeid(*this) == typeid(other) && url_ == other.url_ && mimeType_ == other.mimeType_ &&
         expectedContentLength_ == other.expectedContentLength_ && textEncodingName_ == other.textEncodingName_;
}

namespace {

HTTPHeaderFields joinedFields(const std::vector<std::pair<std::string, std::string>>& lines) {
  HTTPHeaderFields fields;
  for (const auto& [name, value] : lines) (void)fields.add(name, value, ", ");
  return fields;
}

struct Parsed {
  std::optional<std::string> mimeType;
  std::optional<std::string> charset;
  std::int64_t length;
};

Parsed parse(const HTTPHeaderFields& fields) {
  Parsed parsed;
  parsed.mimeType = mediaTypeOf(fields.value("Content-Type"), &parsed.charset);
  parsed.length = contentLengthOf(fields.value("Content-Length"));
  return parsed;
}

}  // namespace

HTTPURLResponse::HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion,
                                 std::vector<std::pair<std::string, std::string>> headerLines)
    : HTTPURLResponse(std::move(url), statusCode, std::move(httpVersion), std::move(headerLines), nullptr) {}

HTTPURLResponse::HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion,
                                 std::vector<std::pair<std::string, std::string>> headerLines, std::nullptr_t)
    : HTTPURLResponse(std::move(url), statusCode, std::move(httpVersion), joinedFields(headerLines), headerLines) {}

HTTPURLResponse::HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion, HTTPHeaderFields fields,
                                 std::vector<std::pair<std::string, std::string>> headerLines)
    : URLResponse(std::move(url), parse(fields).mimeType, parse(fields).length, parse(fields).charset),
      statusCode_(statusCode),
      httpVersion_(std::move(httpVersion)),
      lines_(std::move(headerLines)),
      fields_(std::move(fields)) {}

std::shared_ptr<HTTPURLResponse> HTTPURLResponse::make(foundation::URL url, int statusCode, std::string httpVersion,
                                                       const std::map<std::string, std::string>& headerFields) {
  return std::make_shared<HTTPURLResponse>(std::move(url), statusCode, std::move(httpVersion),
                                           std::vector<std::pair<std::string, std::string>>(headerFields.begin(),
                                                                                            headerFields.end()));
}

std::string HTTPURLResponse::description() const {
  return "<HTTPURLResponse> { URL: " + (url() ? redactedURLString(*url()) : std::string("(null)")) +
         " } { Status Code: " + std::to_string(statusCode_) + " }";
}

bool HTTPURLResponse::isEqual(const URLResponse& other) const {
  const auto* http = dynamic_cast<const HTTPURLResponse*>(&other);
  return http != nullptr && URLResponse::isEqual(other) && statusCode_ == http->statusCode_ &&
         httpVersion_ == http->httpVersion_ && fields_ == http->fields_;
}

std::string HTTPURLResponse::localizedStringForStatusCode(int statusCode) {
  switch (statusCode) {
    case 200: return "no error";
    case 201: return "created";
    case 204: return "no content";
    case 301: return "moved permanently";
    case 302: return "found";
    case 304: return "not modified";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not found";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    default:
      if (statusCode >= 100 && statusCode < 200) return "informational";
      if (statusCode >= 200 && statusCode < 300) return "success";
      if (statusCode >= 300 && statusCode < 400) return "redirected";
      if (statusCode >= 400 && statusCode < 500) return "client error";
      if (statusCode >= 500 && statusCode < 600) return "server error";
      return "unknown";
  }
}

}  // namespace platform::network

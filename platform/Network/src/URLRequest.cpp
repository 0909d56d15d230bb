#include "Network/URLRequest.h"

#include <algorithm>

namespace platform::network {

namespace {

char lowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerASCII(x) == lowerASCII(y); });
}

bool isTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-':
    case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool isValidHTTPHeaderName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

bool isValidHTTPHeaderValue(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::string> HTTPHeaderFields::value(std::string_view name) const {
  for (const auto& [key, val] : fields_) {
    if (equalsIgnoringCase(key, name)) return val;
  }
  return std::nullopt;
}

bool HTTPHeaderFields::set(std::string_view name, std::optional<std::string_view> value) {
  if (!isValidHTTPHeaderName(name)) return false;
  if (!value) {
    remove(name);
    return true;
  }
  if (!isValidHTTPHeaderValue(*value)) return false;
  for (auto& [key, val] : fields_) {
    if (equalsIgnoringCase(key, name)) {
      val = std::string(*value);
      return true;
    }
  }
  fields_.emplace_back(std::string(name), std::string(*value));
  return true;
}

bool HTTPHeaderFields::add(std::string_view name, std::string_view value) { return add(name, value, ","); }

bool HTTPHeaderFields::add(std::string_view name, std::string_view value, std::string_view separator) {
  if (!isValidHTTPHeaderName(name) || !isValidHTTPHeaderValue(value)) return false;
  for (auto& [key, val] : fields_) {
    if (equalsIgnoringCase(key, name)) {
      val += separator;
      val += value;
      return true;
    }
  }
  fields_.emplace_back(std::string(name), std::string(value));
  return true;
}

void HTTPHeaderFields::remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& field) { return equalsIgnoringCase(field.first, name); });
}

std::map<std::string, std::string> HTTPHeaderFields::dictionary() const {
  return {fields_.begin(), fields_.end()};
}

bool operator==(const HTTPHeaderFields& a, const HTTPHeaderFields& b) {
  if (a.fields_.size() != b.fields_.size()) return false;
  return std::all_of(a.fields_.begin(), a.fields_.end(), [&](const HTTPHeaderFields::Field& field) {
    return b.value(field.first) == field.second;
  });
}

URLRequest::URLRequest(foundation::URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), timeoutInterval_(timeoutInterval), cachePolicy_(cachePolicy) {}

void URLRequest::setHTTPMethod(std::string_view method) { method_ = method.empty() ? "GET" : std::string(method); }

std::optional<std::map<std::string, std::string>> URLRequest::allHTTPHeaderFields() const {
  if (headers_.empty()) return std::nullopt;
  return headers_.dictionary();
}

bool URLRequest::setAllHTTPHeaderFields(const std::map<std::string, std::string>& fields) {
  HTTPHeaderFields replaced;
  bool allValid = true;
  for (const auto& [name, value] : fields) allValid = replaced.set(name, value) && allValid;
  headers_ = std::move(replaced);
  return allValid;
}

std::string URLRequest::safeDescription() const { return redactedURLString(url_); }

bool operator==(const URLRequest& a, const URLRequest& b) {
  return a.url_ == b.url_ && a.method_ == b.method_ && a.headers_ == b.headers_ && a.body_ == b.body_ &&
         a.timeoutInterval_ == b.timeoutInterval_ && a.cachePolicy_ == b.cachePolicy_ &&
         a.shouldHandleCookies_ == b.shouldHandleCookies_;
}

std::string redactedURLString(const foundation::URL& url) { return redactedURLString(url.absoluteString()); }

std::string redactedURLString(std::string_view text) {
  text = text.substr(0, text.find_first_of("?#"));
  const auto schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(text);
  const auto authorityStart = schemeEnd + 3;
  const auto authorityEnd = std::min(text.find('/', authorityStart), text.size());
  const auto at = text.substr(authorityStart, authorityEnd - authorityStart).rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  std::string result(text.substr(0, authorityStart));
  result += text.substr(authorityStart + at + 1);
  return result;
}

}  // namespace platform::network

#include "Foundation/URLComponents.h"

#include <utility>

#include "URLParsing.h"

namespace platform::foundation {

using detail::URLPart;

namespace {

// Decoded text, or the text as written when its escapes do not decode to UTF-8.
std::string decodedOrRaw(std::string_view text) {
  auto decoded = detail::percentDecode(text);
  if (!decoded || !detail::isValidUTF8(*decoded)) return std::string(text);
  return *decoded;
}

}  // namespace

URLComponents::URLComponents() : parts_(std::make_unique<detail::URLParts>()) {}
URLComponents::URLComponents(detail::URLParts parts) : parts_(std::make_unique<detail::URLParts>(std::move(parts))) {}
URLComponents::~URLComponents() = default;
URLComponents::URLComponents(const URLComponents& other) : parts_(std::make_unique<detail::URLParts>(*other.parts_)) {}
URLComponents& URLComponents::operator=(const URLComponents& other) {
  if (this != &other) parts_ = std::make_unique<detail::URLParts>(*other.parts_);
  return *this;
}
URLComponents::URLComponents(URLComponents&& other) noexcept
    : parts_(std::exchange(other.parts_, std::make_unique<detail::URLParts>())) {}
URLComponents& URLComponents::operator=(URLComponents&& other) noexcept {
  std::swap(parts_, other.parts_);
  return *this;
}

std::optional<URLComponents> URLComponents::fromURL(const URL& url, bool) { return fromString(url.absoluteString()); }

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
  auto parts = detail::parseURL(text);
  if (!parts) return std::nullopt;
  return URLComponents(std::move(*parts));
}

std::optional<std::string> URLComponents::scheme() const { return parts_->scheme; }

std::optional<std::string> URLComponents::host() const {
  if (!parts_->host) return std::nullopt;
  return decodedOrRaw(*parts_->host);
}

std::string URLComponents::path() const { return decodedOrRaw(parts_->path); }

std::optional<std::string> URLComponents::fragment() const {
  if (!parts_->fragment) return std::nullopt;
  return decodedOrRaw(*parts_->fragment);
}

void URLComponents::setScheme(std::optional<std::string_view> scheme) {
  if (!scheme) {
    parts_->scheme.reset();
  } else {
    parts_->scheme = std::string(*scheme);
  }
}

void URLComponents::setHost(std::optional<std::string_view> host) {
  if (!host) {
    parts_->host.reset();
  } else {
    parts_->host = detail::percentEncode(*host, URLPart::host);
  }
}

void URLComponents::setPath(std::string_view path) { parts_->path = detail::percentEncode(path, URLPart::path); }

std::optional<std::string> URLComponents::query() const {
  if (!parts_->query) return std::nullopt;
  return decodedOrRaw(*parts_->query);
}

void URLComponents::setQuery(std::optional<std::string_view> query) {
  if (!query) {
    parts_->query.reset();
  } else {
    parts_->query = detail::percentEncode(*query, URLPart::query);
  }
}

std::optional<std::string> URLComponents::percentEncodedQuery() const { return parts_->query; }

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
  if (!parts_->query) return std::nullopt;
  std::vector<URLQueryItem> items;
  const std::string_view query = *parts_->query;
  if (query.empty()) return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = query.find('&', start);
    const std::string_view item = query.substr(start, end == std::string_view::npos ? query.npos : end - start);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      items.push_back({decodedOrRaw(item), std::nullopt});
    } else {
      items.push_back({decodedOrRaw(item.substr(0, equals)), decodedOrRaw(item.substr(equals + 1))});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
  if (!items) {
    parts_->query.reset();
    return;
  }
  std::string query;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (i > 0) query += '&';
    query += detail::percentEncode(item.name, URLPart::query, "&=#");
    if (item.value) query += "=" + detail::percentEncode(*item.value, URLPart::query, "&#");
  }
  parts_->query = std::move(query);
}

std::optional<URL> URLComponents::url() const {
  if (!detail::isComposable(*parts_)) return std::nullopt;
  return URL::fromString(detail::composeURL(*parts_));
}

std::optional<std::string> URLComponents::string() const {
  if (!detail::isComposable(*parts_)) return std::nullopt;
  return detail::composeURL(*parts_);
}

}  // namespace platform::foundation

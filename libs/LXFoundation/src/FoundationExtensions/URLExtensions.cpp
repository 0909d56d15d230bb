#include "LXFoundation/FoundationExtensions/URLExtensions.h"

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

using platform::foundation::URL;
using platform::foundation::URLComponents;
using platform::foundation::URLQueryItem;

namespace {

using Items = std::optional<std::vector<URLQueryItem>>;

Result<URLComponents> components(const URL& url) {
  auto parts = URLComponents::fromURL(url, true);
  if (!parts) return URLParseError(URLParseError::invalidComponents);
  return std::move(*parts);
}

// The components as a developer reads them, for the stop report.
std::string describe(const URLComponents& parts) {
  if (auto text = parts.string()) return *text;
  std::string out;
  if (auto scheme = parts.scheme()) out += "scheme: " + *scheme + " ";
  if (auto host = parts.host()) out += "host: " + *host + " ";
  out += "path: " + parts.path();
  if (auto query = parts.percentEncodedQuery()) out += " query: " + *query;
  if (auto fragment = parts.fragment()) out += " fragment: " + *fragment;
  return out;
}

Result<URL> rebuilt(const URLComponents& parts) {
  auto url = parts.url();
  if (!url) return URLParseError(URLParseError::cannotBuildURL);
  return std::move(*url);
}

// Stops with the text that fits the failure of a query operation on `url`.
[[noreturn]] void stop(const Error& error, const URL& url, const Items& items, std::source_location location) {
  const auto* parse = error.as<URLParseError>();
  if (parse != nullptr && parse->caseName() == "cannotBuildURL") {
    auto parts = URLComponents::fromURL(url, true);
    if (parts) parts->setQueryItems(items);
    fatalError("Failed to build url: " + (parts ? describe(*parts) : url.absoluteString()), location);
  }
  fatalError("Failed to parse URL: " + url.absoluteString(), location);
}

}  // namespace

URL urlLiteral(std::string_view literal, std::source_location location) {
  auto url = URL::fromString(literal);
  if (!url) fatalError("Failed to parse static URL: `" + std::string(literal) + "`", location);
  return std::move(*url);
}

Result<URL> parseURL(std::string_view text) {
  auto url = URL::fromString(text);
  if (!url) return URLParseError(URLParseError::invalidURL);
  return std::move(*url);
}

Result<Items> tryQueryItems(const URL& url) {
  const URLComponents parts = LX_TRY(components(url));
  return parts.queryItems();
}

Items queryItems(const URL& url, std::source_location location) {
  auto items = tryQueryItems(url);
  if (!items) stop(*items.error(), url, std::nullopt, location);
  return std::move(items).get();
}

Result<void> trySetQueryItems(URL& url, const Items& items) {
  URLComponents parts = LX_TRY(components(url));
  parts.setQueryItems(items);
  url = LX_TRY(rebuilt(parts));
  return Result<void>::success();
}

void setQueryItems(URL& url, const Items& items, std::source_location location) {
  if (auto result = trySetQueryItems(url, items); !result) stop(*result.error(), url, items, location);
}

Result<URLQueryParameters> tryQueryParameters(const URL& url) {
  Items items = LX_TRY(tryQueryItems(url));
  return URLQueryParameters(items.value_or(std::vector<URLQueryItem>{}));
}

URLQueryParameters queryParameters(const URL& url, std::source_location location) {
  return URLQueryParameters(queryItems(url, location).value_or(std::vector<URLQueryItem>{}));
}

Result<void> trySetQueryParameters(URL& url, const URLQueryParameters& parameters) {
  return trySetQueryItems(url, parameters.items);
}

void setQueryParameters(URL& url, const URLQueryParameters& parameters, std::source_location location) {
  setQueryItems(url, parameters.items, location);
}

Result<URL> tryRemovingQueryItems(const URL& url) {
  URL copy = url;
  LX_TRY(trySetQueryItems(copy, std::nullopt));
  return copy;
}

URL removingQueryItems(const URL& url, std::source_location location) {
  URL copy = url;
  setQueryItems(copy, std::nullopt, location);
  return copy;
}

void appendQueryItems(URLComponents& components, const std::vector<URLQueryItem>& items) {
  std::vector<URLQueryItem> all = components.queryItems().value_or(std::vector<URLQueryItem>{});
  all.insert(all.end(), items.begin(), items.end());
  components.setQueryItems(all);
}

URLComponents appendingQueryItems(URLComponents components, const std::vector<URLQueryItem>& items) {
  appendQueryItems(components, items);
  return components;
}

void appendQueryItem(URLComponents& components, std::string name, std::optional<std::string> value) {
  appendQueryItems(components, {URLQueryItem{std::move(name), std::move(value)}});
}

URLComponents appendingQueryItem(URLComponents components, std::string name, std::optional<std::string> value) {
  appendQueryItem(components, std::move(name), std::move(value));
  return components;
}

URLQueryParameters queryParameters(const URLComponents& components) {
  return URLQueryParameters(components.queryItems().value_or(std::vector<URLQueryItem>{}));
}

void setQueryParameters(URLComponents& components, const URLQueryParameters& parameters) {
  components.setQueryItems(parameters.items);
}

std::string_view rawValue(URLScheme scheme) {
  switch (scheme) {
    case URLScheme::http: return "http";
    case URLScheme::https: return "https";
    case URLScheme::websocket: return "ws";
    case URLScheme::websocketSecure: return "wss";
  }
  return "";
}

std::optional<URLScheme> urlScheme(std::string_view text) {
  for (auto scheme : {URLScheme::http, URLScheme::https, URLScheme::websocket, URLScheme::websocketSecure}) {
    if (rawValue(scheme) == text) return scheme;
  }
  return std::nullopt;
}

std::optional<URLScheme> urlScheme(const URL& url) {
  const auto scheme = url.scheme();
  if (!scheme) return std::nullopt;
  return urlScheme(std::string_view(*scheme));
}

}  // namespace lx::foundation

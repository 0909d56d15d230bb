#include "UnifiedSignin/UnifiedSigninSupport.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Logging/JSONLogExtra.h"

namespace lx::oauth2::unifiedsignin {

using foundation::Error;
using foundation::Result;
using foundation::URLParseError;
using platform::foundation::URL;
using platform::foundation::URLComponents;
using platform::foundation::URLQueryItem;

namespace {

bool isQueryAllowed(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

Result<URL> appendingQueryItems(const URL& base, const std::vector<URLQueryItem>& items) {
  auto components = URLComponents::fromURL(base, false);
  if (!components) return Error(URLParseError(URLParseError::invalidComponents));
  foundation::appendQueryItems(*components, items);
  auto url = components->url();
  if (!url) return Error(URLParseError(URLParseError::cannotBuildURL));
  return *url;
}

Result<URL> ssoURL(const URL& endpoint, const URL& authorizeURL) {
  if (!endpoint.scheme() || !endpoint.host() || endpoint.host()->empty()) return Error(URLParseError(URLParseError::invalidComponents));
  auto components = URLComponents::fromURL(endpoint, true);
  if (!components) return Error(URLParseError(URLParseError::invalidComponents));
  const std::string location = percentEncodedForQuery(base64EncodedString(authorizeURL.absoluteString()));
  foundation::appendQueryItem(*components, "originalLocation", location);
  auto url = components->url();
  if (!url) return Error(URLParseError(URLParseError::cannotBuildURL));
  return *url;
}

std::string base64EncodedString(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
  return out;
}

std::string percentEncodedForQuery(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isQueryAllowed(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

bool samePart(const std::optional<std::string>& a, const std::optional<std::string>& b, bool foldCase) {
  if (!a || !b) return !a && !b;
  if (!foldCase) return *a == *b;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (asciiLower((*a)[i]) != asciiLower((*b)[i])) return false;
  }
  return true;
}

std::optional<foundation::URLQueryParameters> queryParametersOf(const URL& url) {
  auto parameters = foundation::tryQueryParameters(url);
  if (parameters.isFailure()) return std::nullopt;
  return std::move(parameters).get();
}

std::string withoutQuery(const URL& url) {
  const std::string& text = url.absoluteString();
  return text.substr(0, text.find_first_of("?#"));
}

foundation::Logger::Extra textExtra(std::string text) { return foundation::JSONLogExtra::text(std::move(text)); }

}  // namespace lx::oauth2::unifiedsignin

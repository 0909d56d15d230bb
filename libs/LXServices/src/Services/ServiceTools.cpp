#include "LXServices/Services/ServiceTools.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "Foundation/URLComponents.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"
#include "LXFoundation/Tasks/Protected.h"

namespace lx::services::ServiceTools {

using foundation::CharacterSet;
using platform::foundation::URL;

namespace {

foundation::Protected<std::shared_ptr<const CharacterSet>>& allowedCharacters() {
  static auto* const shared = new foundation::Protected<std::shared_ptr<const CharacterSet>>(
      std::make_shared<const CharacterSet>(CharacterSet::charactersIn(
          "!'()*-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz")));
  return *shared;
}

std::string description(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "<null>";
  return value.dump();
}

bool appendComponents(const std::string& key, const nlohmann::json& value, std::size_t depth,
                      std::vector<QueryPair>& pairs) {
  if (value.is_object() || value.is_array()) {
    if (depth >= maxQueryDepth) return false;
    for (const auto& item : value.items()) {
      const std::string subkey = value.is_object() ? key + "[" + item.key() + "]" : key + "[]";
      if (!appendComponents(subkey, item.value(), depth + 1, pairs)) return false;
    }
    return true;
  }
  pairs.emplace_back(key, description(value));
  return true;
}

}  // namespace

CharacterSet uriComponentAllowedChars() { return *allowedCharacters().wrappedValue(); }

void setUriComponentAllowedChars(CharacterSet characters) {
  auto replacement = std::make_shared<const CharacterSet>(std::move(characters));
  allowedCharacters().write([&](auto& value) { value = std::move(replacement); });
}

std::optional<std::string> encodeURIComponent(std::string_view text) {
  // Ill-formed UTF-8 comes back changed from the round trip.
  if (foundation::toUTF8(foundation::toUTF16(text)) != text) return std::nullopt;
  const auto allowed = allowedCharacters().wrappedValue();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x80 && allowed->contains(static_cast<char32_t>(byte))) {
      encoded += character;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::optional<std::vector<QueryPair>> queryComponents(const std::string& key, const nlohmann::json& value) {
  std::vector<QueryPair> pairs;
  if (!appendComponents(key, value, 0, pairs)) return std::nullopt;
  return pairs;
}

std::optional<std::string> encodeQueryData(const std::vector<QueryPair>& pairs) {
  std::string query;
  for (const auto& [key, value] : pairs) {
    if (!query.empty()) query += '&';
    const auto encodedKey = encodeURIComponent(key);
    const auto encodedValue = encodeURIComponent(value);
    if (!encodedKey || !encodedValue) return std::nullopt;
    query += *encodedKey + "=" + *encodedValue;
  }
  return query;
}

std::optional<URL> addQuery(const URL& url, const std::map<std::string, nlohmann::json>& data) {
  const auto components = platform::foundation::URLComponents::fromURL(url, false);
  if (!components) return std::nullopt;
  std::vector<QueryPair> pairs;
  for (const auto& [key, value] : data) {
    auto entryPairs = queryComponents(key, value);
    if (!entryPairs) return std::nullopt;
    pairs.insert(pairs.end(), entryPairs->begin(), entryPairs->end());
  }
  auto query = encodeQueryData(pairs);
  if (!query) return std::nullopt;
  if (const auto existing = components->percentEncodedQuery(); existing && !existing->empty()) {
    query = *existing + "&" + *query;
  }
  // The query sits between the first "?" and the fragment's "#": replace it there, so that
  // the encoded text is kept exactly as it is.
  const std::string& text = url.absoluteString();
  const auto fragmentStart = text.find('#');
  const std::string beforeFragment = text.substr(0, fragmentStart);
  const std::string fragment = fragmentStart == std::string::npos ? std::string() : text.substr(fragmentStart);
  const std::string withoutQuery = beforeFragment.substr(0, beforeFragment.find('?'));
  return URL::fromString(withoutQuery + "?" + *query + fragment);
}

}  // namespace lx::services::ServiceTools

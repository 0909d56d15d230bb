#include "RemoteLogRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/DataDigests.h"

namespace lx::foundation::remotelog {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The host of an absolute URL with an authority ("scheme://user@host:port/..."), lower case
// comparisons left to the caller; none when the URL has no "//" authority.
std::optional<std::string_view> hostOf(std::string_view url, std::string_view& scheme) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  scheme = url.substr(0, colon);
  std::string_view authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool hasNonFiniteNumber(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_float: return !std::isfinite(value.get<double>());
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
      return std::any_of(value.begin(), value.end(), [](const nlohmann::json& element) { return hasNonFiniteNumber(element); });
    default: return false;
  }
}

}  // namespace

bool isAllowedEndpoint(std::string_view url) {
  std::string_view scheme;
  const auto host = hostOf(url, scheme);
  if (!host || host->empty()) return false;
  if (equalsIgnoringCase(scheme, "https")) return true;
  return equalsIgnoringCase(scheme, "http") && (equalsIgnoringCase(*host, "localhost") || *host == "127.0.0.1");
}

std::string settingQueryParameter(std::string_view url, std::string_view name, std::string_view value) {
  std::string_view fragment;
  if (const auto hash = url.find('#'); hash != std::string_view::npos) {
    fragment = url.substr(hash);
    url = url.substr(0, hash);
  }
  const auto question = url.find('?');
  const std::string_view base = url.substr(0, question);
  std::vector<std::string> items;
  if (question != std::string_view::npos) {
    std::string_view query = url.substr(question + 1);
    while (true) {
      const auto amp = query.find('&');
      items.emplace_back(query.substr(0, amp));
      if (amp == std::string_view::npos) break;
      query = query.substr(amp + 1);
    }
    if (items.size() == 1 && items.front().empty()) items.clear();
  }
  bool found = false;
  const std::string replacement = std::string(name) + "=" + std::string(value);
  for (auto& item : items) {
    const std::string_view itemName = std::string_view(item).substr(0, item.find('='));
    if (itemName == name) {
      item = replacement;
      found = true;
    }
  }
  if (!found) items.push_back(replacement);
  std::string result(base);
  result += '?';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += '&';
    result += items[i];
  }
  result += fragment;
  return result;
}

std::string_view lastPathComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> encodeBody(const nlohmann::json& object) {
  if (hasNonFiniteNumber(object)) return std::nullopt;
  const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A "/" can only stand inside a JSON string, so escaping every one keeps the text valid.
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '/') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string containerHash(std::string_view containerID, std::string_view salt) {
  Data input;
  input.reserve(containerID.size() + salt.size());
  append(input, containerID);
  append(input, salt);
  return sha256String(input).substr(0, 12);
}

}  // namespace lx::foundation::remotelog

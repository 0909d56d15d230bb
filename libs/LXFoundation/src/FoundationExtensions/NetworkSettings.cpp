#include "LXFoundation/FoundationExtensions/NetworkSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace lx::foundation::NetworkSettings {

using platform::foundation::URL;

namespace {

std::string lowercased(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<std::string> variable(const Environment& environment, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const auto it = environment.find(name);
    if (it != environment.end() && !trimmed(it->second).empty()) return std::string(trimmed(it->second));
  }
  return std::nullopt;
}

// Whether `host` is listed in a no_proxy value: "*", or a host name that equals it or is a
// domain above it ("example.com" and ".example.com" both cover "a.example.com").
bool bypassesProxy(std::string_view host, std::string_view noProxy) {
  const std::string target = lowercased(host);
  std::size_t start = 0;
  while (start <= noProxy.size()) {
    const std::size_t end = std::min(noProxy.find(',', start), noProxy.size());
    std::string entry = lowercased(trimmed(noProxy.substr(start, end - start)));
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.front() != '[') {
      if (const auto colon = entry.rfind(':'); colon != std::string::npos) entry.erase(colon);
    }
    if (entry.starts_with("*.")) entry.erase(0, 1);
    if (entry.front() == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    if (target == entry) return true;
    if (target.size() > entry.size() && target.ends_with(entry) && target[target.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

ProxySettings direct() { return ProxySettings{{std::string(kCFProxyTypeKey), std::string(kCFProxyTypeNone)}}; }

// The settings that a proxy value ("host:port", "http://user:secret@host:port/") describes.
std::optional<ProxySettings> describe(std::string_view value, std::string_view typeForHTTP) {
  std::string_view rest = value;
  std::string scheme;
  if (const auto separator = rest.find("://"); separator != std::string_view::npos) {
    scheme = lowercased(rest.substr(0, separator));
    rest.remove_prefix(separator + 3);
  }
  std::string_view type;
  if (scheme.empty() || scheme == "http" || scheme == "https") {
    type = typeForHTTP;
  } else if (scheme == "socks" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5" ||
             scheme == "socks5h") {
    type = kCFProxyTypeSOCKS;
  } else {
    return std::nullopt;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  std::string_view host = rest;
  std::optional<int> port;
  const auto closing = rest.rfind(']');
  const auto colon = rest.rfind(':');
  if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing)) {
    host = rest.substr(0, colon);
    const std::string_view digits = rest.substr(colon + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number <= 0 || number > 65535) {
      return std::nullopt;
    }
    port = number;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return std::nullopt;
  ProxySettings settings{{std::string(kCFProxyTypeKey), std::string(type)},
                         {std::string(kCFProxyHostNameKey), std::string(host)}};
  if (port) settings.emplace(std::string(kCFProxyPortNumberKey), *port);
  return settings;
}

Environment processEnvironment() {
  Environment environment;
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name)) environment.emplace(name, value);
  }
  return environment;
}

}  // namespace

namespace {
// The named types, made together on first use.
const ProxyType& named(std::size_t index) {
  static const ProxyType types[] = {
      ProxyType(std::string(kCFProxyTypeNone)),
      ProxyType(std::string(kCFProxyTypeAutoConfigurationURL)),
      ProxyType(std::string(kCFProxyTypeAutoConfigurationJavaScript)),
      ProxyType(std::string(kCFProxyTypeFTP)),
      ProxyType(std::string(kCFProxyTypeHTTP)),
      ProxyType(std::string(kCFProxyTypeHTTPS)),
      ProxyType(std::string(kCFProxyTypeSOCKS)),
  };
  return types[index];
}
}  // namespace

const ProxyType& ProxyType::none() { return named(0); }
const ProxyType& ProxyType::autoConfigurationURL() { return named(1); }
const ProxyType& ProxyType::autoConfigurationJavaScript() { return named(2); }
const ProxyType& ProxyType::ftp() { return named(3); }
const ProxyType& ProxyType::http() { return named(4); }
const ProxyType& ProxyType::https() { return named(5); }
const ProxyType& ProxyType::socks() { return named(6); }

std::optional<ProxySettings> proxySettings(const URL& url) { return proxySettings(url, processEnvironment()); }

std::optional<ProxySettings> proxySettings(const URL& url, const Environment& environment) {
  const auto httpProxy = variable(environment, {"http_proxy"});
  const auto httpsProxy = variable(environment, {"https_proxy", "HTTPS_PROXY"});
  if (!httpProxy && !httpsProxy) return std::nullopt;

  const std::string scheme = lowercased(url.scheme().value_or(""));
  std::optional<std::string> proxy;
  std::string_view type;
  if (scheme == "http" || scheme == "ws") {
    proxy = httpProxy;
    type = kCFProxyTypeHTTP;
  } else if (scheme == "https" || scheme == "wss") {
    proxy = httpsProxy;
    type = kCFProxyTypeHTTPS;
  }
  if (!proxy) return direct();
  if (const auto noProxy = variable(environment, {"no_proxy", "NO_PROXY"})) {
    if (bypassesProxy(url.host().value_or(""), *noProxy)) return direct();
  }
  if (auto settings = describe(*proxy, type)) return settings;
  return direct();
}

ProxyType proxyType(const URL& url) { return proxyType(proxySettings(url)); }

ProxyType proxyType(const URL& url, const Environment& environment) {
  return proxyType(proxySettings(url, environment));
}

ProxyType proxyType(const std::optional<ProxySettings>& settings) {
  if (!settings) return ProxyType::none();
  const auto it = settings->find(std::string(kCFProxyTypeKey));
  if (it == settings->end()) return ProxyType::none();
  if (const auto* text = std::any_cast<std::string>(&it->second)) return ProxyType(*text);
  return ProxyType::none();
}

}  // namespace lx::foundation::NetworkSettings

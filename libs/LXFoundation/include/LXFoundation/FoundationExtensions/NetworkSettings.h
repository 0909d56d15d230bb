#pragma once

// NetworkSettings: which proxy the system would use for a URL, and its kind.
//
// The system's proxy settings here are the process environment, as command-line HTTP
// clients read it: http_proxy for http and ws URLs, https_proxy (or HTTPS_PROXY) for https
// and wss URLs, no_proxy (or NO_PROXY) for hosts reached directly. The upper-case
// HTTP_PROXY is not read: a web server's environment may carry it from a request header.
//
// Guarantees:
// - Nothing fails: what is missing or malformed gives none, or ProxyType::none().
// - A proxy's user name and password never appear in the settings.
// - The seven ProxyType constants are made once, on first use from any thread.

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"

namespace lx::foundation::NetworkSettings {

// Keys and type names of proxy settings, as the platform names them.
inline constexpr std::string_view kCFProxyTypeKey = "kCFProxyTypeKey";
inline constexpr std::string_view kCFProxyHostNameKey = "kCFProxyHostNameKey";
inline constexpr std::string_view kCFProxyPortNumberKey = "kCFProxyPortNumberKey";
inline constexpr std::string_view kCFProxyTypeNone = "kCFProxyTypeNone";
inline constexpr std::string_view kCFProxyTypeAutoConfigurationURL = "kCFProxyTypeAutoConfigurationURL";
inline constexpr std::string_view kCFProxyTypeAutoConfigurationJavaScript = "kCFProxyTypeAutoConfigurationJavaScript";
inline constexpr std::string_view kCFProxyTypeFTP = "kCFProxyTypeFTP";
inline constexpr std::string_view kCFProxyTypeHTTP = "kCFProxyTypeHTTP";
inline constexpr std::string_view kCFProxyTypeHTTPS = "kCFProxyTypeHTTPS";
inline constexpr std::string_view kCFProxyTypeSOCKS = "kCFProxyTypeSOCKS";

// The kind of a proxy. Any text is a valid raw value; equal raw values are equal types.
struct ProxyType {
  std::string rawValue;

  explicit ProxyType(std::string rawValue) : rawValue(std::move(rawValue)) {}

  [[nodiscard]] static const ProxyType& none();
  [[nodiscard]] static const ProxyType& autoConfigurationURL();
  [[nodiscard]] static const ProxyType& autoConfigurationJavaScript();
  [[nodiscard]] static const ProxyType& ftp();
  [[nodiscard]] static const ProxyType& http();
  [[nodiscard]] static const ProxyType& https();
  [[nodiscard]] static const ProxyType& socks();

  friend bool operator==(const ProxyType&, const ProxyType&) = default;
};

// One proxy's settings: kCFProxyTypeKey (std::string), kCFProxyHostNameKey (std::string)
// and, when the proxy names one, kCFProxyPortNumberKey (int).
using ProxySettings = std::map<std::string, std::any>;
// Environment variables by name.
using Environment = std::map<std::string, std::string>;

// The settings of the proxy for `url`: none when no proxy variable is set at all; a
// kCFProxyTypeNone entry when the URL is reached directly (no proxy for its scheme, a
// no_proxy match, an unusable proxy value).
[[nodiscard]] std::optional<ProxySettings> proxySettings(const platform::foundation::URL& url);
// The same with the given variables in place of the process environment.
[[nodiscard]] std::optional<ProxySettings> proxySettings(const platform::foundation::URL& url,
                                                         const Environment& environment);

// The type of proxySettings(url); ProxyType::none() when there are no settings or no type.
[[nodiscard]] ProxyType proxyType(const platform::foundation::URL& url);
[[nodiscard]] ProxyType proxyType(const platform::foundation::URL& url, const Environment& environment);
// The type named in `settings`; ProxyType::none() when the entry is missing or not text.
[[nodiscard]] ProxyType proxyType(const std::optional<ProxySettings>& settings);

}  // namespace lx::foundation::NetworkSettings

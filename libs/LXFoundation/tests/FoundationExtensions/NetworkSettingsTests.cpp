#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/NetworkSettings.h"

namespace lx::foundation::NetworkSettings {
namespace {

using platform::foundation::URL;

URL url(const char* text) { return *URL::fromString(text); }

std::optional<std::string> textOf(const std::optional<ProxySettings>& settings, std::string_view key) {
  if (!settings) return std::nullopt;
  const auto it = settings->find(std::string(key));
  if (it == settings->end()) return std::nullopt;
  return std::any_cast<std::string>(it->second);
}

TEST(NetworkSettingsTest, NoProxyVariablesMeanNoSettings) {
  EXPECT_EQ(proxySettings(url("https://example.com"), {}), std::nullopt);
  EXPECT_EQ(proxyType(url("https://example.com"), {}), ProxyType::none());
}

TEST(NetworkSettingsTest, TheProxyForEachScheme) {
  const Environment environment{{"http_proxy", "proxy.local:8080"},
                                {"HTTPS_PROXY", "http://user:secret@secure.local:3128/"},
                                {"HTTP_PROXY", "http://ignored.local:1"}};
  const auto https = proxySettings(url("https://example.com/a"), environment);
  EXPECT_EQ(proxyType(https), ProxyType::https());
  EXPECT_EQ(textOf(https, kCFProxyHostNameKey), "secure.local");
  EXPECT_EQ(std::any_cast<int>(https->at(std::string(kCFProxyPortNumberKey))), 3128);
  for (const auto& [key, value] : *https) {
    if (const auto* text = std::any_cast<std::string>(&value)) {
      EXPECT_EQ(text->find("secret"), std::string::npos) << key;
    }
  }

  EXPECT_EQ(proxyType(url("wss://example.com"), environment), ProxyType::https());
  EXPECT_EQ(proxyType(url("http://example.com"), environment), ProxyType::http());
  EXPECT_EQ(textOf(proxySettings(url("ws://example.com"), environment), kCFProxyHostNameKey), "proxy.local");
  EXPECT_EQ(proxyType(url("ftp://example.com"), environment), ProxyType::none());
  EXPECT_EQ(textOf(proxySettings(url("ftp://example.com"), environment), kCFProxyTypeKey), "kCFProxyTypeNone");

  // The upper-case HTTP_PROXY is never read.
  EXPECT_EQ(proxyType(url("http://example.com"), {{"HTTP_PROXY", "http://evil.local:1"}}), ProxyType::none());
  EXPECT_EQ(proxyType(url("https://example.com"), {{"https_proxy", "socks5h://tor.local:9050"}}), ProxyType::socks());
}

TEST(NetworkSettingsTest, HostsListedInNoProxyAreReachedDirectly) {
  struct Row {
    const char* noProxy;
    const char* url;
    bool direct;
  };
  const Row rows[] = {
      {"example.com", "https://example.com/", true},
      {"example.com", "https://api.Example.com/", true},
      {".example.com", "https://api.example.com/", true},
      {"example.com", "https://notexample.com/", false},
      {"example.com:443", "https://example.com/", true},
      {"localhost, 127.0.0.1", "http://127.0.0.1:9000/", true},
      {"*", "https://anything.org/", true},
      {"", "https://example.com/", false},
  };
  for (const auto& row : rows) {
    for (const char* variable : {"no_proxy", "NO_PROXY"}) {
      const Environment environment{{"http_proxy", "http://proxy:1"}, {"https_proxy", "http://proxy:1"}, {variable, row.noProxy}};
      EXPECT_EQ(proxyType(url(row.url), environment) == ProxyType::none(), row.direct)
          << variable << "=" << row.noProxy << " " << row.url;
    }
  }
}

TEST(NetworkSettingsTest, UnusableProxyValuesMeanDirect) {
  for (const char* value : {"ftp://proxy:21", "http://:80", "proxy:notaport", "proxy:0"}) {
    EXPECT_EQ(proxyType(url("https://example.com"), {{"https_proxy", value}}), ProxyType::none()) << value;
  }
}

TEST(NetworkSettingsTest, ProxyTypes) {
  const std::pair<const ProxyType*, const char*> constants[] = {
      {&ProxyType::none(), "kCFProxyTypeNone"},
      {&ProxyType::autoConfigurationURL(), "kCFProxyTypeAutoConfigurationURL"},
      {&ProxyType::autoConfigurationJavaScript(), "kCFProxyTypeAutoConfigurationJavaScript"},
      {&ProxyType::ftp(), "kCFProxyTypeFTP"},
      {&ProxyType::http(), "kCFProxyTypeHTTP"},
      {&ProxyType::https(), "kCFProxyTypeHTTPS"},
      {&ProxyType::socks(), "kCFProxyTypeSOCKS"},
  };
  const ProxyType other = proxyType(ProxySettings{{std::string(kCFProxyTypeKey), std::string("kCFProxyTypeCarrierPigeon")}});
  EXPECT_EQ(other.rawValue, "kCFProxyTypeCarrierPigeon");
  for (const auto& [constant, raw] : constants) {
    EXPECT_EQ(constant->rawValue, raw);
    EXPECT_EQ(*constant, ProxyType(raw));
    EXPECT_NE(*constant, other);
  }
  EXPECT_EQ(&ProxyType::https(), &ProxyType::https());
  EXPECT_EQ(proxyType(ProxySettings{{std::string(kCFProxyTypeKey), 7}}), ProxyType::none());
  EXPECT_EQ(proxyType(ProxySettings{}), ProxyType::none());
  EXPECT_EQ(proxyType(std::optional<ProxySettings>()), ProxyType::none());
}

}  // namespace
}  // namespace lx::foundation::NetworkSettings

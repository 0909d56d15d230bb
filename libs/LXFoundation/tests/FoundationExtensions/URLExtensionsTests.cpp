#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"

namespace lx::foundation {
namespace {

using platform::foundation::URL;
using platform::foundation::URLComponents;
using platform::foundation::URLQueryItem;
using Items = std::vector<URLQueryItem>;

TEST(URLExtensionsTest, LiteralsAndOutsideTexts) {
  EXPECT_EQ(urlLiteral("https://example.com/v1").absoluteString(), "https://example.com/v1");
  EXPECT_EQ(parseURL("https://example.com").get(), urlLiteral("https://example.com"));
  const auto bad = parseURL("https://exa mple.com");
  ASSERT_TRUE(bad.isFailure());
  EXPECT_TRUE(bad.error()->matches(URLParseError(URLParseError::invalidURL)));
}

TEST(URLExtensionsDeathTest, AnInvalidLiteralStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)urlLiteral("http://a b"), "Failed to parse static URL: `http://a b`");
}

TEST(URLExtensionsTest, QueryItemsOfURLs) {
  URL url = urlLiteral("https://example.com/p?a=1&b#top");
  EXPECT_EQ(queryItems(url), (Items{{"a", "1"}, {"b", std::nullopt}}));
  EXPECT_EQ(tryQueryItems(url).get(), queryItems(url));
  EXPECT_EQ(queryItems(urlLiteral("https://example.com/p")), std::nullopt);

  setQueryItems(url, Items{{"x", "a b"}});
  EXPECT_EQ(url.absoluteString(), "https://example.com/p?x=a%20b#top");
  ASSERT_TRUE(trySetQueryItems(url, std::nullopt).isSuccess());
  EXPECT_EQ(url.absoluteString(), "https://example.com/p#top");
}

TEST(URLExtensionsTest, QueryParametersOfURLs) {
  URL bare = urlLiteral("https://example.com/p");
  const URLQueryParameters empty = queryParameters(bare);
  EXPECT_TRUE(empty.isEmpty());
  setQueryParameters(bare, empty);
  EXPECT_EQ(bare.absoluteString(), "https://example.com/p?");

  URL url = urlLiteral("https://example.com/p?utm_source=mail&page=2#f");
  modifyQueryParameters(url, [](URLQueryParameters& parameters) {
    parameters.setUtmSource("app");
    parameters.addValue("3", "page");
  });
  EXPECT_EQ(url.absoluteString(), "https://example.com/p?utm_source=app&page=2&page=3#f");
  EXPECT_EQ(tryQueryParameters(url).get()["page"], "2");
  ASSERT_TRUE(trySetQueryParameters(url, URLQueryParameters(Items{{"k", "v"}})).isSuccess());
  EXPECT_EQ(url.absoluteString(), "https://example.com/p?k=v#f");
}

TEST(URLExtensionsTest, RemovingQueryItemsKeepsTheRest) {
  EXPECT_EQ(removingQueryItems(urlLiteral("https://u@example.com:8/p/?a=1#frag")).absoluteString(),
            "https://u@example.com:8/p/#frag");
  EXPECT_EQ(removingQueryItems(urlLiteral("https://example.com/p")), urlLiteral("https://example.com/p"));
  EXPECT_EQ(tryRemovingQueryItems(urlLiteral("https://example.com/?")).get(), urlLiteral("https://example.com/"));
}

TEST(URLExtensionsTest, AppendingToComponents) {
  URLComponents components = *URLComponents::fromString("https://example.com/p");
  appendQueryItem(components, "a", "1");
  appendQueryItems(components, Items{{"b", std::nullopt}, {"a", "2"}});
  EXPECT_EQ(components.queryItems(), (Items{{"a", "1"}, {"b", std::nullopt}, {"a", "2"}}));

  const URLComponents copy = appendingQueryItem(components, "c", "3");
  EXPECT_EQ(copy.queryItems()->size(), 4u);
  EXPECT_EQ(components.queryItems()->size(), 3u);
  EXPECT_EQ(appendingQueryItems(components, {}).queryItems(), components.queryItems());

  modifyQueryParameters(components, [](URLQueryParameters& parameters) { parameters.removeValues("a"); });
  EXPECT_EQ(components.string(), "https://example.com/p?b");
  setQueryParameters(components, URLQueryParameters());
  EXPECT_EQ(components.string(), "https://example.com/p?");
  EXPECT_TRUE(queryParameters(components).isEmpty());
}

TEST(URLExtensionsTest, Schemes) {
  const std::pair<const char*, std::optional<URLScheme>> rows[] = {
      {"http://a", URLScheme::http},          {"https://a", URLScheme::https},
      {"ws://a", URLScheme::websocket},       {"wss://a", URLScheme::websocketSecure},
      {"HTTPS://a", std::nullopt},            {"ftp://a", std::nullopt},
      {"/relative", std::nullopt},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(urlScheme(urlLiteral(text)), expected) << text;
  for (auto scheme : {URLScheme::http, URLScheme::https, URLScheme::websocket, URLScheme::websocketSecure}) {
    EXPECT_EQ(urlScheme(rawValue(scheme)), scheme);
  }
  EXPECT_EQ(rawValue(URLScheme::websocketSecure), "wss");
}

TEST(URLExtensionsTest, ZeroUUID) {
  EXPECT_EQ(uuid::zero.uuidString(), "00000000-0000-0000-0000-000000000000");
  for (auto byte : uuid::zero.bytes()) EXPECT_EQ(byte, 0);
  EXPECT_EQ(uuid::zero, platform::foundation::UUID::fromString("00000000-0000-0000-0000-000000000000"));
}

}  // namespace
}  // namespace lx::foundation

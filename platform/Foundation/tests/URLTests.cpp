#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Foundation/URL.h"
#include "Foundation/URLComponents.h"

namespace platform::foundation {
namespace {

using Items = std::vector<URLQueryItem>;

TEST(URLTest, OnlyWellFormedReferencesAreURLs) {
  const char* valid[] = {
      "https://example.com",
      "https://user:pw@example.com:8080/a/b?x=1&y#frag",
      "mailto:someone@example.com",
      "file:///tmp/a%20b",
      "relative/path",
      "/absolute",
      "?only=query",
      "http://[::1]:80/",
      "https://example.com/a+b?c=d+e&f=a/b?c",
      "wss://example.com/socket",
  };
  for (const char* text : valid) {
    const auto url = URL::fromString(text);
    ASSERT_TRUE(url.has_value()) << text;
    EXPECT_EQ(url->absoluteString(), text);
  }
  const char* invalid[] = {
      "",
      "http://exa mple.com",
      "http://example.com/\xC3\xBC",
      "http://example.com/%zz",
      "http://example.com/%4",
      "1http://example.com",
      "http://example.com:80a/",
      "http://exa<mple.com/",
      "http://example.com/#a#b",
      "http://example.com/\n",
      "a:b:c/:d|",
  };
  for (const char* text : invalid) EXPECT_FALSE(URL::fromString(text).has_value()) << text;
}

TEST(URLTest, Parts) {
  const auto url = *URL::fromString("HTTPS://us%40er@Example.com:8443/a%20b/c/?q=1+2#top");
  EXPECT_EQ(url.scheme(), "HTTPS");
  EXPECT_EQ(url.host(), "Example.com");
  EXPECT_EQ(url.port(), 8443);
  EXPECT_EQ(url.path(), "/a b/c");
  EXPECT_EQ(url.query(), "q=1+2");
  EXPECT_EQ(url.fragment(), "top");
  EXPECT_FALSE(url.isFileURL());
  EXPECT_EQ(url.fileSystemRepresentation(), std::nullopt);

  const auto bare = *URL::fromString("mailto:a@b.c");
  EXPECT_EQ(bare.host(), std::nullopt);
  EXPECT_EQ(bare.port(), std::nullopt);
  EXPECT_EQ(bare.query(), std::nullopt);
  EXPECT_EQ(bare.path(), "a@b.c");
}

TEST(URLTest, FileURLs) {
  const URL url = URL::fileURLWithPath("/tmp/a b/c#d%.txt");
  EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/c%23d%25.txt");
  EXPECT_TRUE(url.isFileURL());
  EXPECT_EQ(url.fileSystemRepresentation(), "/tmp/a b/c#d%.txt");
  EXPECT_TRUE(URL::fromString("FILE:///etc")->isFileURL());
  EXPECT_EQ(URL::fromString("file:///tmp/a%00b")->fileSystemRepresentation(), std::nullopt);

  const URL relative = URL::fileURLWithPath("some/file.txt");
  EXPECT_TRUE(relative.path().starts_with("/"));
  EXPECT_TRUE(relative.path().ends_with("/some/file.txt"));
}

TEST(URLTest, DeletingLastPathComponent) {
  const std::pair<const char*, const char*> rows[] = {
      {"file:///a/b/c.txt", "file:///a/b/"},
      {"file:///a/b/", "file:///a/"},
      {"file:///a", "file:///"},
      {"file:///", "file:///"},
      {"https://example.com/a/b?q=1#f", "https://example.com/a/"},
  };
  for (const auto& [from, expected] : rows) {
    EXPECT_EQ(URL::fromString(from)->deletingLastPathComponent().absoluteString(), expected) << from;
  }
}

TEST(URLComponentsTest, ReadsQueryItemsInOrder) {
  struct Row {
    const char* url;
    std::optional<Items> expected;
  };
  const Row rows[] = {
      {"https://x.com/p?a=1&b=2", Items{{"a", "1"}, {"b", "2"}}},
      {"https://x.com/p?a&a=1&b&a=2", Items{{"a", std::nullopt}, {"a", "1"}, {"b", std::nullopt}, {"a", "2"}}},
      {"https://x.com/p?a=1+2&b=%20x&c=d=e", Items{{"a", "1+2"}, {"b", " x"}, {"c", "d=e"}}},
      {"https://x.com/p?a=", Items{{"a", ""}}},
      {"https://x.com/p?", Items{}},
      {"https://x.com/p", std::nullopt},
      {"https://x.com/p?a=%FF", Items{{"a", "%FF"}}},
  };
  for (const auto& row : rows) {
    const auto components = URLComponents::fromURL(*URL::fromString(row.url), true);
    ASSERT_TRUE(components.has_value()) << row.url;
    EXPECT_EQ(components->queryItems(), row.expected) << row.url;
  }
}

TEST(URLComponentsTest, WritingItemsKeepsTheirMeaning) {
  auto components = *URLComponents::fromString("https://x.com/p#frag");
  const Items items{{"a&b", "1=2&3"}, {"c", std::nullopt}, {"d", "x y+z/?"}, {"é", "ü"}};
  components.setQueryItems(items);
  EXPECT_EQ(components.percentEncodedQuery(), "a%26b=1=2%263&c&d=x%20y+z/?&%C3%A9=%C3%BC");
  EXPECT_EQ(components.queryItems(), items);
  EXPECT_EQ(components.url()->absoluteString(), "https://x.com/p?a%26b=1=2%263&c&d=x%20y+z/?&%C3%A9=%C3%BC#frag");

  components.setQueryItems(Items{});
  EXPECT_EQ(components.url()->absoluteString(), "https://x.com/p?#frag");
  components.setQueryItems(std::nullopt);
  EXPECT_EQ(components.url()->absoluteString(), "https://x.com/p#frag");
}

TEST(URLComponentsTest, QuerySetAsTextIsEscaped) {
  URLComponents components;
  components.setQuery("a=%41&b=1 2&c=+");
  EXPECT_EQ(components.percentEncodedQuery(), "a=%2541&b=1%202&c=+");
  EXPECT_EQ(components.query(), "a=%41&b=1 2&c=+");
  EXPECT_EQ(components.queryItems(), (Items{{"a", "%41"}, {"b", "1 2"}, {"c", "+"}}));
}

TEST(URLComponentsTest, UnchangedComponentsGiveBackTheURL) {
  for (const char* text : {"https://user:pw@example.com:8080/a%20b?x=1&y#frag", "mailto:a@b.c", "/relative?x"}) {
    EXPECT_EQ(URLComponents::fromString(text)->url()->absoluteString(), text);
  }
  EXPECT_EQ(URLComponents().url(), std::nullopt);
}

TEST(URLComponentsTest, PartsSetOneByOneMakeAURLOnlyWhenValid) {
  URLComponents components;
  components.setScheme("app.scheme-x");
  components.setHost("oauth");
  components.setPath("");
  EXPECT_EQ(components.url()->absoluteString(), "app.scheme-x://oauth");
  EXPECT_EQ(components.url()->host(), "oauth");

  components.setHost("a b/c");
  components.setPath("/x y");
  EXPECT_EQ(components.string(), "app.scheme-x://a%20b%2Fc/x%20y");
  EXPECT_EQ(components.host(), "a b/c");

  for (const char* scheme : {"", "1app", "a b", "a:b"}) {
    SCOPED_TRACE(scheme);
    components.setScheme(scheme);
    EXPECT_EQ(components.url(), std::nullopt);
  }
  components.setScheme(std::nullopt);
  components.setHost(std::nullopt);
  components.setPath("relative");
  EXPECT_EQ(components.string(), "relative");
  components.setHost("h");
  EXPECT_EQ(components.url(), std::nullopt);  // a path after a host must begin with "/"
}

}  // namespace
}  // namespace platform::foundation

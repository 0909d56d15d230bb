#include "Network/HTTPCookie.h"

#include <gtest/gtest.h>

#include "Foundation/Clock.h"

namespace platform::network {
namespace {

using foundation::Date;
using foundation::URL;

URL url(const char* text) { return *URL::fromString(text); }

TEST(HTTPCookieTests, MalformedSetCookieFieldsGiveNoCookie) {
  const URL from = url("https://www.example.com/docs/page");
  const std::vector<std::string> malformed = {
      "",
      "novalue",
      "=value",
      " =value; Path=/",
      std::string("a=b\0c", 5),
      "a=b\r\nX-Evil: 1",
      "a=b; Domain=other.com",
      "a=b; Domain=ample.com",
      "a=b; Domain=..example.com",
  };
  for (const auto& field : malformed) EXPECT_FALSE(HTTPCookie::parseSetCookie(field, from).has_value()) << field;
}

TEST(HTTPCookieTests, AttributesFollowRFC6265) {
  const URL from = url("https://www.example.com/docs/page");
  auto plain = HTTPCookie::parseSetCookie("lxauth = abc ", from);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name(), "lxauth");
  EXPECT_EQ(plain->value(), "abc");
  EXPECT_EQ(plain->domain(), "www.example.com");
  EXPECT_EQ(plain->path(), "/docs");
  EXPECT_TRUE(plain->isSessionOnly());

  auto full = HTTPCookie::parseSetCookie(
      "id=7; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Domain=.Example.com; Path=/; Secure; HttpOnly; SameSite=Lax", from);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->domain(), ".example.com");
  EXPECT_EQ(full->path(), "/");
  EXPECT_TRUE(full->isSecure());
  EXPECT_TRUE(full->isHTTPOnly());
  EXPECT_EQ(full->sameSitePolicy(), "lax");
  ASSERT_TRUE(full->expiresDate());
  EXPECT_EQ(full->expiresDate()->timeIntervalSince1970(), 2139722880.0);

  // Max-Age wins over Expires; a bad Path keeps the default; a bad date is ignored.
  auto maxAge = HTTPCookie::parseSetCookie("m=1; Max-Age=60; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Path=relative", from);
  ASSERT_TRUE(maxAge && maxAge->expiresDate());
  EXPECT_NEAR(maxAge->expiresDate()->timeIntervalSinceNow(), 60, 5);
  EXPECT_EQ(maxAge->path(), "/docs");
  auto badDate = HTTPCookie::parseSetCookie("d=1; Expires=31 Feb 2030 10:00:00", from);
  ASSERT_TRUE(badDate);
  EXPECT_TRUE(badDate->isSessionOnly());
  auto twoDigitYear = HTTPCookie::parseSetCookie("y=1; expires=Sun, 06-Nov-94 08:49:37 GMT", from);
  ASSERT_TRUE(twoDigitYear && twoDigitYear->expiresDate());
  EXPECT_EQ(twoDigitYear->expiresDate()->timeIntervalSince1970(), 784111777.0);
}

TEST(HTTPCookieTests, JoinedFieldsSplitBetweenCookiesButNotInsideDates) {
  const std::map<std::string, std::string> fields = {
      {"Set-Cookie", "a=1; Expires=Wed, 21 Oct 2037 07:28:00 GMT, b=2; Path=/, broken, c=3"},
      {"Content-Type", "text/plain"},
  };
  const auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(fields, url("https://h.example/"));
  ASSERT_EQ(cookies.size(), 3u);
  EXPECT_EQ(cookies[0].name(), "a");
  EXPECT_TRUE(cookies[0].expiresDate().has_value());
  EXPECT_EQ(cookies[1].name(), "b");
  EXPECT_EQ(cookies[2].name(), "c");
}

TEST(HTTPCookieTests, StorageSendsOnlyMatchingCookiesLongestPathFirst) {
  HTTPCookieStorage storage;
  const URL from = url("https://www.example.com/docs/page");
  for (const char* field : {"host=1; Path=/", "domain=2; Domain=example.com; Path=/", "deep=3; Path=/docs",
                            "secure=4; Secure; Path=/", "gone=5; Max-Age=0"}) {
    auto cookie = HTTPCookie::parseSetCookie(field, from);
    ASSERT_TRUE(cookie) << field;
    storage.setCookie(*cookie);
  }
  EXPECT_EQ(cookieHeaderValue(storage.cookiesForURL(url("https://www.example.com/docs/x"))), "deep=3; host=1; domain=2; secure=4");
  EXPECT_EQ(cookieHeaderValue(storage.cookiesForURL(url("http://www.example.com/"))), "host=1; domain=2");
  EXPECT_EQ(cookieHeaderValue(storage.cookiesForURL(url("https://api.example.com/documents"))), "domain=2");
  EXPECT_EQ(cookieHeaderValue(storage.cookiesForURL(url("https://www.example.com/docsx"))), "host=1; domain=2; secure=4");
  EXPECT_TRUE(storage.cookiesForURL(url("https://notexample.com/")).empty());

  // Same name, domain and path replaces; an expired one removes.
  storage.setCookie(*HTTPCookie::parseSetCookie("host=9; Path=/", from));
  storage.setCookie(*HTTPCookie::parseSetCookie("deep=0; Path=/docs; Expires=Thu, 01 Jan 1970 00:00:00 GMT", from));
  EXPECT_EQ(cookieHeaderValue(storage.cookiesForURL(url("https://www.example.com/docs/x"))), "domain=2; secure=4; host=9");

  storage.setCookieAcceptPolicy(HTTPCookieAcceptPolicy::never);
  storage.setCookie(*HTTPCookie::parseSetCookie("new=1", from));
  EXPECT_EQ(storage.cookies().size(), 3u);
}

TEST(HTTPCookieTests, CookiesFromPropertiesNeedNameValuePathAndDomain) {
  using Key = HTTPCookiePropertyKey;
  auto cookie = HTTPCookie::cookieWithProperties({{Key::name(), "tdi"},
                                                  {Key::value(), "x"},
                                                  {Key::path(), "/"},
                                                  {Key::domain(), ".Example.com"},
                                                  {Key::expires(), "2139722880"},
                                                  {Key{"HttpOnly"}, "TRUE"}});
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->domain(), ".example.com");
  EXPECT_TRUE(cookie->isHTTPOnly());
  EXPECT_EQ(cookie->expiresDate()->timeIntervalSince1970(), 2139722880.0);
  EXPECT_FALSE(HTTPCookie::cookieWithProperties({{Key::name(), "a"}, {Key::value(), "b"}, {Key::path(), "/"}}));
  EXPECT_FALSE(HTTPCookie::cookieWithProperties(
      {{Key::name(), "a"}, {Key::value(), "b\r\n"}, {Key::path(), "/"}, {Key::domain(), "h"}}));
}

}  // namespace
}  // namespace platform::network

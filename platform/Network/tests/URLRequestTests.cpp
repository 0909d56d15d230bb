#include "Network/URLRequest.h"

#include <gtest/gtest.h>

#include "Network/URLError.h"
#include "Network/URLResponse.h"

namespace platform::network {
namespace {

using foundation::URL;

URL url(const char* text) { return *URL::fromString(text); }

TEST(URLRequestTests, DefaultsAreThePlatforms) {
  URLRequest request(url("https://example.com/a"));
  EXPECT_EQ(request.httpMethod(), "GET");
  EXPECT_EQ(request.timeoutInterval(), 60.0);
  EXPECT_EQ(request.cachePolicy(), URLRequestCachePolicy::useProtocolCachePolicy);
  EXPECT_TRUE(request.httpShouldHandleCookies());
  EXPECT_FALSE(request.httpBody().has_value());
  EXPECT_FALSE(request.allHTTPHeaderFields().has_value());
}

TEST(URLRequestTests, HeaderNamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  URLRequest request(url("https://example.com"));
  ASSERT_TRUE(request.setValueForHTTPHeaderField("text/plain", "Content-Type"));
  ASSERT_TRUE(request.setValueForHTTPHeaderField("application/json", "content-type"));
  EXPECT_EQ(request.headerFields().size(), 1u);
  EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
  EXPECT_EQ(request.allHTTPHeaderFields()->begin()->first, "Content-Type");

  ASSERT_TRUE(request.addValueForHTTPHeaderField("a", "Accept"));
  ASSERT_TRUE(request.addValueForHTTPHeaderField("b", "accept"));
  EXPECT_EQ(request.valueForHTTPHeaderField("Accept"), "a,b");

  ASSERT_TRUE(request.setValueForHTTPHeaderField(std::nullopt, "ACCEPT"));
  EXPECT_FALSE(request.valueForHTTPHeaderField("Accept").has_value());
}

TEST(URLRequestTests, FieldsThatCouldInjectHeadersAreRefused) {
  struct Case {
    std::string name;
    std::string value;
  };
  const std::vector<Case> refused = {
      {"X-Token", "abc\r\nX-Evil: 1"}, {"X-Token", "abc\ndef"}, {"X-Token", std::string("a\0b", 3)},
      {"X-Bad\r\nName", "v"},          {"Bad Name", "v"},       {"", "v"},
      {"Colon:", "v"},
  };
  for (const auto& c : refused) {
    URLRequest request(url("https://example.com"));
    ASSERT_TRUE(request.setValueForHTTPHeaderField("kept", "X-Token"));
    EXPECT_FALSE(request.setValueForHTTPHeaderField(c.value, c.name)) << c.name;
    EXPECT_FALSE(request.addValueForHTTPHeaderField(c.value, c.name)) << c.name;
    EXPECT_EQ(request.valueForHTTPHeaderField("X-Token"), "kept") << c.name;
  }
  URLRequest request(url("https://example.com"));
  EXPECT_FALSE(request.setAllHTTPHeaderFields({{"Good", "1"}, {"Bad", "2\r\n"}}));
  EXPECT_EQ(request.headerFields().size(), 1u);
}

TEST(URLRequestTests, RedactedURLsLoseUserInfoQueryAndFragment) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://user:secret@host.example/path?accessToken=abc#frag", "https://host.example/path"},
      {"https://host.example:8443/a/b?x=1", "https://host.example:8443/a/b"},
      {"https://host.example/p@th", "https://host.example/p@th"},
      {"http://u@h/", "http://h/"},
      {"https://host.example", "https://host.example"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(redactedURLString(input), expected) << input;
  EXPECT_EQ(URLRequest(url("https://a:b@h/x?token=1")).safeDescription(), "https://h/x");
}

TEST(URLRequestTests, ResponsesJoinRepeatedFieldsAndDescribeWithoutSecrets) {
  HTTPURLResponse response(url("https://h.example/p?token=abc"), 404, "HTTP/1.1",
                           {{"Set-Cookie", "a=1"}, {"set-cookie", "b=2"}, {"Content-Type", "application/json; charset=utf-8"},
                            {"Content-Length", "12"}});
  EXPECT_EQ(response.valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
  EXPECT_EQ(response.mimeType(), "application/json");
  EXPECT_EQ(response.textEncodingName(), "utf-8");
  EXPECT_EQ(response.expectedContentLength(), 12);
  EXPECT_EQ(response.description(), "<HTTPURLResponse> { URL: https://h.example/p } { Status Code: 404 }");
  EXPECT_TRUE(response.isEqual(*HTTPURLResponse::make(url("https://h.example/p?token=abc"), 404, "HTTP/1.1",
                                                      {{"Set-Cookie", "a=1, b=2"},
                                                       {"Content-Type", "application/json; charset=utf-8"},
                                                       {"Content-Length", "12"}})));
  EXPECT_FALSE(response.isEqual(*HTTPURLResponse::make(url("https://h.example/p?token=abc"), 200)));
}

TEST(URLRequestTests, ErrorsCarryThePlatformsDomainCodeAndARedactedURL) {
  const auto error = URLError::url(URLErrorCode::timedOut, "https://u:p@h/x?token=abc");
  EXPECT_EQ(error.domain, "NSURLErrorDomain");
  EXPECT_EQ(error.code, -1001);
  EXPECT_EQ(error.localizedDescription(), "The request timed out.");
  EXPECT_EQ(error.userInfo.at("NSErrorFailingURLStringKey"), "https://h/x");
  const auto posix = URLError::posix(40);
  EXPECT_EQ(posix.domain, "NSPOSIXErrorDomain");
  EXPECT_EQ(posix.code, 40);
}

}  // namespace
}  // namespace platform::network

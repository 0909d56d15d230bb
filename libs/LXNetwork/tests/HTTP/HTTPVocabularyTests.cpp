#include <gtest/gtest.h>

#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXNetwork/HTTP/URLSessionHTTP.h"

namespace lx::network {
namespace {

using platform::foundation::Data;
using platform::foundation::URL;

URL url(const char* text) { return *URL::fromString(text); }
Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

TEST(HTTPVocabularyTests, MethodsMatchTheirTextsExactly) {
  for (auto method : {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::delete_, HTTPMethod::head}) {
    EXPECT_EQ(httpMethod(rawValue(method)), method);
  }
  EXPECT_EQ(rawValue(HTTPMethod::delete_), "DELETE");
  EXPECT_FALSE(httpMethod("get"));
  EXPECT_FALSE(httpMethod("PATCH"));
}

TEST(HTTPVocabularyTests, HeadersAreAnExactMapAndCookiesJoinWithoutBlanks) {
  HTTPHeaders headers(std::map<std::string, std::string>{{"content-type", "x"}});
  EXPECT_FALSE(headers[HTTPHeaderName::contentType()]);
  headers.set(HTTPHeaderName::contentType(), "text/plain");
  EXPECT_EQ(headers[HTTPHeaderName::contentType()], "text/plain");
  headers.set(HTTPHeaderName::accept(), std::nullopt);
  EXPECT_EQ(headers.allHTTPHeaderFields.size(), 2u);
  EXPECT_TRUE(HTTPHeaders(std::nullopt).allHTTPHeaderFields.empty());
  EXPECT_EQ(HTTPHeaders(std::map<HTTPHeaderName, std::string>{{HTTPHeaderName::csrfToken(), "t"}}).allHTTPHeaderFields,
            (std::map<std::string, std::string>{{"X-CSRF-Token", "t"}}));

  HTTPCookies cookies;
  EXPECT_TRUE(cookies.isEmpty());
  EXPECT_EQ(cookies.httpHeader(), "");
  cookies.cookies = {{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(cookies.httpHeader(), "a=1;b=2");
  cookies.set(HTTPCookieName::authToken(), std::nullopt);
  EXPECT_EQ(cookies.cookies.size(), 2u);
  cookies.set(HTTPCookieName::authToken(), "tok");
  EXPECT_EQ(cookies[HTTPCookieName::authToken()], "tok");

  EXPECT_EQ(HTTPHeaderKnownValues::bearer(""), "Bearer ");
  EXPECT_EQ(HTTPHeaderKnownValues::enrollmentToken("e"), "enrollment-token e");
  EXPECT_EQ(CookiePropertyKey::expirationDate().rawValue, "Expires");
  EXPECT_EQ(CookiePropertyKey::httpOnly().rawValue, "HttpOnly");
}

TEST(HTTPVocabularyTests, RequestsAreBuiltWithThePlatformDefaults) {
  auto request = makeURLRequest(HTTPMethod::post, url("https://h.example/p"), HTTPContentType::jsonWithUTF8(), bytes("{}"));
  EXPECT_EQ(request.httpMethod(), "POST");
  EXPECT_EQ(request.timeoutInterval(), 60.0);
  EXPECT_EQ(request.cachePolicy(), platform::network::URLRequestCachePolicy::useProtocolCachePolicy);
  EXPECT_EQ(httpContentType(request), HTTPContentType::jsonWithUTF8());
  EXPECT_EQ(request.httpBody(), bytes("{}"));

  auto bare = makeURLRequest(HTTPMethod::get, url("https://h.example/p"), std::nullopt, std::nullopt);
  EXPECT_FALSE(httpContentType(bare));
  EXPECT_FALSE(bare.httpBody());
  EXPECT_TRUE(httpHeaders(bare).allHTTPHeaderFields.empty());

  auto encoded = makeURLRequestBase64(HTTPMethod::put, url("https://h.example/p"), std::nullopt, Data{0xFB, 0xFF, 'a', 'b'});
  EXPECT_EQ(encoded.httpBody(), bytes("+/9hYg=="));

  setHTTPContentType(request, std::nullopt);
  EXPECT_FALSE(httpContentType(request));
}

TEST(HTTPVocabularyTests, AttachingReplacesWithoutRegardToCaseAndRefusesInjectedFields) {
  auto request = makeURLRequest(HTTPMethod::get, url("https://h.example"), HTTPContentType::textPlain(), std::nullopt);
  (void)request.setValueForHTTPHeaderField("keep", "X-Other");
  auto copy = attachingHTTPHeaders(request, std::vector<std::pair<std::string, std::string>>{
                                                {"content-type", "a"}, {"X-New", "1"}, {"X-New", "2"}});
  EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "text/plain");
  EXPECT_EQ(copy.valueForHTTPHeaderField("Content-Type"), "a");
  EXPECT_EQ(copy.valueForHTTPHeaderField("X-New"), "2");
  EXPECT_EQ(copy.valueForHTTPHeaderField("X-Other"), "keep");
  EXPECT_EQ(copy.headerFields().size(), 3u);

  HTTPHeaders evil;
  evil.set(HTTPHeaderName::authorization(), HTTPHeaderKnownValues::bearer("abc\r\nX-Admin: 1"));
  attachHTTPHeaders(copy, evil);
  EXPECT_FALSE(copy.valueForHTTPHeaderField("Authorization"));

  modifyHTTPHeaders(copy, [](HTTPHeaders& headers) { headers.set(HTTPHeaderName::origin(), "o"); });
  EXPECT_EQ(copy.valueForHTTPHeaderField("Origin"), "o");
  EXPECT_EQ(addingUserAgent(copy, "Agent/1").valueForHTTPHeaderField("user-agent"), "Agent/1");
}

TEST(HTTPVocabularyTests, CurlDescriptionHasTheLogLayout) {
  EXPECT_EQ(curlDescription(makeURLRequest(HTTPMethod::get, url("https://h.example/p"), std::nullopt, std::nullopt)),
            "curl -X \"GET\" \"https://h.example/p\" \\\n");

  auto post = makeURLRequest(HTTPMethod::post, url("https://h.example/p"), HTTPContentType::textPlain(), bytes("it's"));
  EXPECT_EQ(curlDescription(post),
            "curl -X \"POST\" \"https://h.example/p\" \\\n\t-H 'Content-Type: text/plain' \\\n \t-d $'it's'");

  auto lower = makeURLRequest(HTTPMethod::get, url("https://h.example/p"), std::nullopt, Data{0xFF, 0xFE});
  lower.setHTTPMethod("post");
  EXPECT_EQ(curlDescription(lower), "curl -X \"POST\" \"https://h.example/p\" \\\n");
  auto empty = makeURLRequest(HTTPMethod::put, url("https://h.example/p"), std::nullopt, Data{});
  EXPECT_EQ(curlDescription(empty), "curl -X \"PUT\" \"https://h.example/p\" \\\n\n \t-d $''");
}

TEST(HTTPVocabularyTests, CurlDescriptionMasksCredentials) {
  auto request = makeURLRequest(HTTPMethod::post, url("https://me:pw@h.example/token?accessToken=abc#x"), std::nullopt,
                                bytes("grant_type=refresh_token&refresh_token=r1"));
  attachHTTPHeaders(request, std::vector<std::pair<std::string, std::string>>{
                                 {"Authorization", "Bearer t0ps3cret"},
                                 {"Cookie", "lxauth=a1;tdi=d2"},
                                 {"X-CSRF-Token", "c3"},
                                 {"Lexivolta-Auth-Policy", "enrollment-token e4"},
                                 {"X-Client-Type", "desktop"}});
  const std::string text = curlDescription(request);
  for (const char* secret : {"t0ps3cret", "a1", "d2", "c3", "e4", "r1", "pw", "accessToken"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
  EXPECT_NE(text.find("\"https://h.example/token\""), std::string::npos);
  EXPECT_NE(text.find("'Authorization: Bearer <redacted>'"), std::string::npos);
  EXPECT_NE(text.find("'Cookie: lxauth=<redacted>;tdi=<redacted>'"), std::string::npos);
  EXPECT_NE(text.find("'Lexivolta-Auth-Policy: enrollment-token <redacted>'"), std::string::npos);
  EXPECT_NE(text.find("'X-Client-Type: desktop'"), std::string::npos);
  EXPECT_NE(text.find("-d $'<redacted 41 bytes>'"), std::string::npos);
}

TEST(HTTPVocabularyTests, ResponseCookiesAreFoundByExactName) {
  auto response = platform::network::HTTPURLResponse(
      url("https://h.example/login"), 200, "HTTP/1.1",
      {{"Set-Cookie", "=broken"}, {"Set-Cookie", "LXAUTH=upper"}, {"set-cookie", "lxauth=abc; Path=/; HttpOnly"},
       {"Set-Cookie", "tdi=1, csrf-token=2"}});
  auto auth = httpCookie(response, HTTPCookieName::authToken());
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->value(), "abc");
  EXPECT_TRUE(auth->isHTTPOnly());
  EXPECT_EQ(httpCookie(response, HTTPCookieName::csrfToken())->value(), "2");
  EXPECT_FALSE(httpCookie(response, HTTPCookieName::experiments()));
}

}  // namespace
}  // namespace lx::network

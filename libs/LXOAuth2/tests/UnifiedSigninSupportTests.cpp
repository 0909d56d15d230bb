#include "UnifiedSignin/UnifiedSigninSupport.h"

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"

namespace lx::oauth2::unifiedsignin {
namespace {

TEST(UnifiedSigninSupportTests, Base64IsStandardAndPadded) {
  // RFC 4648, section 10, and the two characters URL-safe base64 would change.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [input, expected] : vectors) EXPECT_EQ(base64EncodedString(input), expected) << input;
}

TEST(UnifiedSigninSupportTests, QueryEncodingKeepsBase64AndEscapesTheRest) {
  EXPECT_EQ(percentEncodedForQuery("Zm9v+/8=?:@"), "Zm9v+/8=?:@");
  EXPECT_EQ(percentEncodedForQuery("a b%#\xc3\xa9"), "a%20b%25%23%C3%A9");
}

TEST(UnifiedSigninSupportTests, PartsCompareExactlyOrWithoutCase) {
  const struct {
    std::optional<std::string> a;
    std::optional<std::string> b;
    bool exact;
    bool folded;
  } rows[] = {
      {"oauth", "oauth", true, true},  {"OAuth", "oauth", false, true}, {std::nullopt, std::nullopt, true, true},
      {std::nullopt, "", false, false}, {"oauth", "oauth2", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(samePart(row.a, row.b), row.exact);
    EXPECT_EQ(samePart(row.a, row.b, true), row.folded);
  }
}

TEST(UnifiedSigninSupportTests, WithoutQueryDropsQueryAndFragment) {
  EXPECT_EQ(withoutQuery(foundation::urlLiteral("https://h.example.com/p/a?state=s&code=c#f")), "https://h.example.com/p/a");
  EXPECT_EQ(withoutQuery(foundation::urlLiteral("https://h.example.com/p#f?x")), "https://h.example.com/p");
}

}  // namespace
}  // namespace lx::oauth2::unifiedsignin

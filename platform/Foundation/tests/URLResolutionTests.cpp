#include "Foundation/URLResolution.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::foundation {
namespace {

TEST(URLResolutionTest, ResolvesTheNormalAndAbnormalExamplesOfTheURIStandard) {
  const URL base = *URL::fromString("http://a/b/c/d;p?q");
  const struct {
    const char* reference;
    const char* expected;
  } cases[] = {
      {"g:h", "g:h"},           {"g", "http://a/b/c/g"},        {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},            {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"}, {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"}, {"", "http://a/b/c/d;p?q"},   {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},    {"..", "http://a/b/"},           {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},   {"../..", "http://a/"},          {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"}, {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},    {"g.", "http://a/b/c/g."},       {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."}, {"..g", "http://a/b/c/..g"},    {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"}, {"g/./h", "http://a/b/c/g/h"}, {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"}, {"http:g", "http:g"},
  };
  for (const auto& c : cases) {
    const auto resolved = resolvingReference(c.reference, base);
    ASSERT_TRUE(resolved.has_value()) << c.reference;
    EXPECT_EQ(resolved->absoluteString(), c.expected) << c.reference;
  }
}

TEST(URLResolutionTest, ABaseWithoutPathGainsTheSlash) {
  EXPECT_EQ(resolvingReference("logv2", *URL::fromString("https://log.example.net"))->absoluteString(),
            "https://log.example.net/logv2");
  EXPECT_EQ(resolvingReference("v1/traces", *URL::fromString("http://127.0.0.1:8080"))->absoluteString(),
            "http://127.0.0.1:8080/v1/traces");
}

TEST(URLResolutionTest, NothingResolvesAgainstARelativeBaseOrFromAMalformedReference) {
  EXPECT_FALSE(resolvingReference("g", *URL::fromString("b/c")).has_value());
  EXPECT_FALSE(resolvingReference("a b", *URL::fromString("https://h")).has_value());
}

}  // namespace
}  // namespace platform::foundation

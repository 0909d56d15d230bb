#include "LXFoundation/FoundationExtensions/URLCharacterSets.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lx::foundation {
namespace {

TEST(URLCharacterSetsTest, HostAllowedHoldsExactlyTheHostCharacters) {
  const auto& set = urlHostAllowedCharacterSet();
  EXPECT_EQ(set.scalarCount(), 62u + 18u);
  for (char32_t c : std::u32string_view(U"-._~!$&'()*+,;=:[]azAZ09")) EXPECT_TRUE(set.contains(c)) << static_cast<int>(c);
  for (char32_t c : std::u32string_view(U" /?#@%\"<>\\^`{|}\u00e9")) EXPECT_FALSE(set.contains(c)) << static_cast<int>(c);
}

TEST(URLCharacterSetsTest, EveryCharacterMustBeOneContainedScalar) {
  const auto& set = urlHostAllowedCharacterSet();
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"", true},
      {"qa-feature_7.x", true},
      {"a b", false},
      {"a/b", false},
      {"e\xCC\x81", false},  // "e" and a combining acute accent: one character of two scalars
      {"\xC3\xA9", false},   // precomposed e acute: one scalar, not in the set
  };
  for (const auto& c : cases) EXPECT_EQ(allCharactersContained(c.text, set), c.expected) << c.text;
}

}  // namespace
}  // namespace lx::foundation

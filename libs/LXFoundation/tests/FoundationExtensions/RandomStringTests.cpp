#include "LXFoundation/FoundationExtensions/RandomString.h"

#include <gtest/gtest.h>

#include <map>

#include "LXFoundation/FoundationExtensions/SecureRandom.h"

namespace lx::foundation {
namespace {

TEST(RandomStringTests, drawsOnlyMembersOfTheSet) {
  const CharacterSet& nonce = CharacterSet::nonceCharacterSet();
  EXPECT_EQ(nonce.scalarCount(), 64u);
  EXPECT_FALSE(nonce.contains(U'W'));
  const std::string text = randomString(8, nonce);
  ASSERT_EQ(text.size(), 8u);
  for (char c : text) EXPECT_TRUE(nonce.contains(static_cast<char32_t>(c))) << c;

  const std::string multiByte = randomString(5, CharacterSet::range(U'\u00E0', U'\u00E1'));
  EXPECT_EQ(multiByte.size(), 10u);
}

TEST(RandomStringTests, everyMemberAmongTheFirst256IsDrawn) {
  // With 4 members, bytes 4...255 are thrown away rather than folded onto the members, so
  // each member comes up about a quarter of the time. 4000 draws: a member below 800 or
  // above 1200 would mean a bias (probability far below 1e-9 by chance).
  const std::string text = randomString(4000, CharacterSet{U'a', U'b', U'c', U'd'});
  std::map<char, int> counts;
  for (char c : text) ++counts[c];
  ASSERT_EQ(counts.size(), 4u);
  for (const auto& [character, count] : counts) {
    EXPECT_GT(count, 800) << character;
    EXPECT_LT(count, 1200) << character;
  }
  // Members past the first 256 are never drawn.
  const std::string wide = randomString(200, CharacterSet::range(U'\u0100', U'\u0300'));
  for (std::size_t i = 0; i < wide.size(); i += 2) {
    const auto scalar = ((static_cast<unsigned char>(wide[i]) & 0x1F) << 6) | (static_cast<unsigned char>(wide[i + 1]) & 0x3F);
    EXPECT_LT(scalar, 0x200);
  }
}

TEST(RandomStringTests, secureRandomBytes) {
  EXPECT_TRUE(randomData(0).empty());
  const auto first = randomData(16);
  const auto second = randomData(16);
  EXPECT_EQ(first.size(), 16u);
  EXPECT_NE(first, second);
  EXPECT_EQ(randomData(100000).size(), 100000u);
}

using RandomStringDeathTest = ::testing::Test;

TEST_F(RandomStringDeathTest, programmingErrorsStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)randomString(0, CharacterSet::nonceCharacterSet()), "length");
  EXPECT_DEATH((void)randomString(3, CharacterSet::none()), "non-empty");
  EXPECT_DEATH((void)randomData(-1), "negative");
}

}  // namespace
}  // namespace lx::foundation

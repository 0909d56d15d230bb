#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Foundation/Locale.h"
#include "LXFoundation/FoundationExtensions/KnownRegion.h"

namespace lx::foundation {
namespace {

using platform::foundation::Locale;

TEST(KnownRegionTest, TheClosedSetOfCodesInOrder) {
  std::string previous;
  int count = 0;
  for (int i = 0; i <= static_cast<int>(KnownRegion::zimbabwe); ++i) {
    const auto region = static_cast<KnownRegion>(i);
    const std::string code(rawValue(region));
    ASSERT_EQ(code.size(), 2u) << i;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(code[0])) && std::isupper(static_cast<unsigned char>(code[1])));
    EXPECT_LT(previous, code);
    EXPECT_EQ(knownRegion(code), region) << code;
    previous = code;
    ++count;
  }
  EXPECT_EQ(count, 246);
}

TEST(KnownRegionTest, CodesAndNames) {
  const std::pair<KnownRegion, const char*> rows[] = {
      {KnownRegion::andorra, "AD"},           {KnownRegion::unitedStates, "US"},
      {KnownRegion::netherlandsAntilles, "AN"}, {KnownRegion::ålandIslands, "AX"},
      {KnownRegion::saintBarthélemy, "BL"},    {KnownRegion::côtedIvoire, "CI"},
      {KnownRegion::réunion, "RE"},            {KnownRegion::sãoToméandPríncipe, "ST"},
      {KnownRegion::samoa, "WS"},              {KnownRegion::myanmarBurma, "MM"},
      {KnownRegion::unitedKingdom, "GB"},      {KnownRegion::zimbabwe, "ZW"},
  };
  for (const auto& [region, code] : rows) EXPECT_EQ(rawValue(region), code);
  for (const char* unknown : {"us", "SS", "BQ", "CW", "SX", "", "USA", "U"}) {
    EXPECT_EQ(knownRegion(unknown), std::nullopt) << unknown;
  }
}

TEST(KnownRegionTest, RegionOfALocale) {
  EXPECT_EQ(region(Locale("en_US")), KnownRegion::unitedStates);
  EXPECT_EQ(region(Locale("fr_CA")), KnownRegion::canada);
  EXPECT_EQ(region(Locale("nl_AN")), KnownRegion::netherlandsAntilles);
  EXPECT_EQ(region(Locale("en_SS")), std::nullopt);
  EXPECT_EQ(region(Locale("en")), std::nullopt);
}

}  // namespace
}  // namespace lx::foundation

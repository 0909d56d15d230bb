#include "LXFoundation/FoundationExtensions/Roman.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lx::foundation {
namespace {

TEST(RomanTest, NumeralsFromTheTables) {
  ASSERT_EQ(romanBase().size(), 13u);
  ASSERT_EQ(romanBaseInDecimal().size(), 13u);
  EXPECT_EQ(romanBase().front(), "m");
  EXPECT_EQ(romanBaseInDecimal().front(), 1000);
  EXPECT_EQ(romanBase().back(), "i");
  EXPECT_EQ(romanBaseInDecimal()[1], 900);

  struct Case {
    std::int64_t value;
    bool uppercase;
    const char* expected;
  };
  for (const Case& c : {Case{1994, false, "mcmxciv"}, Case{4, true, "IV"}, Case{0, false, ""}, Case{-3, true, ""},
                        Case{4000, false, "mmmm"}, Case{3999, true, "MMMCMXCIX"}, Case{49, false, "xlix"},
                        Case{1, false, "i"}}) {
    EXPECT_EQ(roman(c.value, c.uppercase), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace lx::foundation

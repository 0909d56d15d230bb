#include "LXFoundation/FoundationExtensions/DecimalExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace lx::foundation {
namespace {

using platform::foundation::Decimal;
using platform::foundation::RoundingMode;

Decimal d(const char* text) { return *Decimal::fromString(text); }

TEST(DecimalExtensionsTest, DigitsAfterTheCommaAndTruncation) {
  struct Case {
    const char* number;
    std::int16_t n;
    const char* digits;
  };
  for (const Case& c : {Case{"12.3456", 2, "34"}, Case{"1.5", 3, "500"}, Case{"7", 2, "0"}, Case{"0.129", 2, "12"},
                        Case{"-12.3456", 2, "-34"}, Case{"0.1", 0, "0"}}) {
    EXPECT_EQ(decimalDigitsAfterComma(d(c.number), c.n).description(), c.digits) << c.number;
  }
  EXPECT_EQ(truncateFractionPart(d("7.9")).description(), "7");
  EXPECT_EQ(truncateFractionPart(d("-7.9")).description(), "-7");
  EXPECT_EQ(truncateFractionPart(d("42")).description(), "42");
  EXPECT_TRUE(truncateFractionPart(Decimal::notANumber()).isNaN());
  // No binary floating point: 0.1 + 0.2 stays exact.
  EXPECT_EQ(decimalDigitsAfterComma(d("0.1") + d("0.2"), 17).description(), "30000000000000000");
}

TEST(DecimalExtensionsTest, RoundedToDigitsWithEachMode) {
  struct Case {
    const char* number;
    RoundingMode mode;
    std::int16_t digits;
    const char* expected;
  };
  for (const Case& c : {Case{"12.345", RoundingMode::plain, 2, "12.35"}, Case{"12.345", RoundingMode::down, 2, "12.34"},
                        Case{"12.341", RoundingMode::up, 2, "12.35"}, Case{"12.345", RoundingMode::bankers, 2, "12.34"},
                        Case{"12.355", RoundingMode::bankers, 2, "12.36"}, Case{"-12.345", RoundingMode::plain, 2, "-12.35"},
                        Case{"1.2", RoundingMode::plain, 3, "1.2"}, Case{"1250", RoundingMode::plain, -2, "1300"}}) {
    EXPECT_EQ(rounded(d(c.number), c.mode, c.digits).description(), c.expected) << c.number;
  }
}

}  // namespace
}  // namespace lx::foundation

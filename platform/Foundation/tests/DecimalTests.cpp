#include "Foundation/Decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::foundation {
namespace {

Decimal d(const char* text) {
  const auto value = Decimal::fromString(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal::notANumber());
}

TEST(DecimalTest, TextRoundTripsAndCompactForm) {
  struct Case {
    const char* text;
    const char* description;
  };
  for (const Case& c : {Case{"12.3456", "12.3456"}, Case{"-7.9", "-7.9"}, Case{"1.50", "1.5"}, Case{"0.001", "0.001"},
                        Case{"1200", "1200"}, Case{"+3", "3"}, Case{".5", "0.5"}, Case{"5.", "5"}, Case{"1e3", "1000"},
                        Case{"1.5E-2", "0.015"}, Case{"-0", "0"}, Case{"000123.4500", "123.45"}}) {
    EXPECT_EQ(d(c.text).description(), c.description) << c.text;
  }
  for (const char* bad : {"", "-", ".", "1.2.3", "abc", "1e", "1e+", "12a", " 1"}) {
    EXPECT_EQ(Decimal::fromString(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(Decimal(15, -1).description(), "1.5");
  EXPECT_EQ(Decimal(-42).description(), "-42");
  EXPECT_EQ(Decimal(INT64_MIN).description(), "-9223372036854775808");
  EXPECT_EQ(d("1.50"), d("1.5"));
  EXPECT_EQ(Decimal::notANumber().description(), "NaN");
}

TEST(DecimalTest, ExactArithmeticAndOrdering) {
  EXPECT_EQ((d("0.1") + d("0.2")).description(), "0.3");
  EXPECT_EQ((d("12.3456") - d("12")).description(), "0.3456");
  EXPECT_EQ((d("1") - d("1.001")).description(), "-0.001");
  EXPECT_EQ((d("-5") + d("5")).description(), "0");
  EXPECT_EQ(d("0.3456").multiplyingByPowerOf10(2).description(), "34.56");
  EXPECT_EQ(d("5").multiplyingByPowerOf10(-3).description(), "0.005");
  EXPECT_LT(d("1.001"), d("1.01"));
  EXPECT_GT(d("-1"), d("-2"));
  EXPECT_EQ(d("2") <=> d("2.0"), std::partial_ordering::equivalent);
  EXPECT_EQ(Decimal::notANumber() <=> d("1"), std::partial_ordering::unordered);
  EXPECT_TRUE((Decimal::notANumber() + d("1")).isNaN());
}

TEST(DecimalTest, ThirtyEightDigitsThenRounding) {
  const Decimal big = d("12345678901234567890123456789012345678");  // 38 digits: exact
  EXPECT_EQ(big.description(), "12345678901234567890123456789012345678");
  EXPECT_EQ(d("123456789012345678901234567890123456789").description(),  // 39 digits: rounded
            "123456789012345678901234567890123456790");
  EXPECT_EQ((big + d("0.5")).description(), "12345678901234567890123456789012345679");
  EXPECT_EQ((d("99999999999999999999999999999999999999") + d("1")).description(),
            "100000000000000000000000000000000000000");
  // The exponent's range: too large is NaN, too small is 0; nothing raises.
  EXPECT_TRUE(d("1e127").multiplyingByPowerOf10(40).isNaN());
  EXPECT_FALSE(d("1e127").isNaN());
  EXPECT_TRUE(d("1e-170").isZero());
  EXPECT_TRUE(d("1e999999999").isNaN());
}

TEST(DecimalTest, RoundingModesActOnTheMagnitude) {
  struct Case {
    const char* value;
    RoundingMode mode;
    std::int16_t scale;
    const char* expected;
  };
  const Case cases[] = {
      {"1.25", RoundingMode::plain, 1, "1.3"},    {"-1.25", RoundingMode::plain, 1, "-1.3"},
      {"1.25", RoundingMode::bankers, 1, "1.2"},  {"1.35", RoundingMode::bankers, 1, "1.4"},
      {"1.251", RoundingMode::bankers, 1, "1.3"}, {"-7.9", RoundingMode::down, 0, "-7"},
      {"7.9", RoundingMode::down, 0, "7"},        {"7.1", RoundingMode::up, 0, "8"},
      {"-7.1", RoundingMode::up, 0, "-8"},        {"0.4", RoundingMode::plain, 0, "0"},
      {"1234", RoundingMode::down, -2, "1200"},   {"0.00001", RoundingMode::up, 2, "0.01"},
      {"9.99", RoundingMode::plain, 1, "10"},     {"5", RoundingMode::plain, 3, "5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d(c.value).rounded(c.scale, c.mode).description(), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace platform::foundation

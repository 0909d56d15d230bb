#include "LXFoundation/FoundationExtensions/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace lx::foundation {
namespace {

using enum FloatingPointRoundingRule;
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

// Same value, and the same sign for zeros.
::testing::AssertionResult identical(double actual, double expected) {
  if (std::isnan(expected) ? std::isnan(actual)
                           : (actual == expected && std::signbit(actual) == std::signbit(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

TEST(RoundingTest, EachStepOfRoundingToAStep) {
  struct Case {
    const char* step;
    double x;
    FloatingPointRoundingRule rule;
    double by;
    double expected;
  };
  const Case cases[] = {
      // 1: a negative or NaN step leaves x.
      {"negative step", 1.3, up, -1.0, 1.3},
      {"NaN step", 1.3, up, nan, 1.3},
      // 2: NaN and infinite x stay.
      {"NaN x", nan, up, 1.0, nan},
      {"infinite x", -inf, down, 1.0, -inf},
      // 3: zero keeps its sign.
      {"negative zero", -0.0, up, 10.0, -0.0},
      // 4: a zero step leaves x.
      {"zero step", 1.3, toNearestOrEven, 0.0, 1.3},
      // 5: an infinite step gives 0, or +infinity for up and away from zero; x's sign does not enter.
      {"infinite step, down", 5.0, down, inf, 0.0},
      {"infinite step, nearest", -5.0, toNearestOrAwayFromZero, inf, 0.0},
      {"infinite step, toward zero", 5.0, towardZero, inf, 0.0},
      {"infinite step, up", 5.0, up, inf, inf},
      {"infinite step, away", -5.0, awayFromZero, inf, inf},
      // 6: a quotient that overflows leaves x.
      {"overflowing quotient", 1e308, up, 1e-308, 1e308},
      // 7: x / step rounded with the rule, times step.
      {"nearest, up the half", 1.3, toNearestOrAwayFromZero, 0.5, 1.5},
      {"nearest, down", 1.2, toNearestOrAwayFromZero, 0.5, 1.0},
      {"nearest away on a tie", 2.5, toNearestOrAwayFromZero, 1.0, 3.0},
      {"nearest even on a tie", 2.5, toNearestOrEven, 1.0, 2.0},
      {"nearest even on a tie, odd", 3.5, toNearestOrEven, 1.0, 4.0},
      {"nearest even, negative tie", -2.5, toNearestOrEven, 1.0, -2.0},
      {"up", 11.0, up, 10.0, 20.0},
      {"up, negative", -11.0, up, 10.0, -10.0},
      {"down, negative", -11.0, down, 10.0, -20.0},
      {"toward zero", -19.0, towardZero, 10.0, -10.0},
      {"away from zero", -11.0, awayFromZero, 10.0, -20.0},
      {"away from zero, positive", 11.0, awayFromZero, 10.0, 20.0},
      // 8: x below step times the least magnitude is rounded itself, then times step.
      {"tiny, up", 1e-323, up, 10.0, 10.0},
      {"tiny negative, up", -1e-323, up, 10.0, -0.0},
      {"tiny, down", 1e-323, down, 10.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(identical(rounded(c.x, c.rule, c.by), c.expected)) << c.step;
  }
  double value = 1.3;
  round(value, up, 0.25);
  EXPECT_EQ(value, 1.5);
  EXPECT_FLOAT_EQ(rounded(1.3f, toNearestOrAwayFromZero, 0.5f), 1.5f);
}

TEST(RoundingTest, EqualityWithinAStrictTolerance) {
  EXPECT_TRUE(isEqual(1.05, 1.0, 0.1));
  EXPECT_FALSE(isEqual(1.1, 1.0, 0.1));
  EXPECT_FALSE(isEqual(1.5, 1.0, 0.5));  // strictly below
  EXPECT_FALSE(isEqual(1.0, 1.0, 0.0));
  EXPECT_FALSE(isEqual(nan, 1.0, 1.0));
  EXPECT_FALSE(isEqual(1.0, 1.0, nan));
}

TEST(RoundingTest, SignArithmetic) {
  using enum FloatingPointSign;
  EXPECT_EQ(plus * plus, plus);
  EXPECT_EQ(minus * minus, plus);
  EXPECT_EQ(plus * minus, minus);
  FloatingPointSign s = plus;
  negate(s);
  EXPECT_EQ(s, minus);
  EXPECT_EQ(negated(s), plus);
  s *= minus;
  EXPECT_EQ(s, plus);

  EXPECT_TRUE(identical(3.0 * minus, -3.0));
  EXPECT_TRUE(identical(minus * -3.0, 3.0));
  EXPECT_TRUE(identical(-3.0 * plus, -3.0));
  EXPECT_TRUE(identical(0.0 * minus, -0.0));
  EXPECT_TRUE(identical(-0.0 * minus, 0.0));
  EXPECT_TRUE(identical(inf * minus, -inf));
  double x = 2.0;
  x *= minus;
  EXPECT_TRUE(identical(x, -2.0));
}

TEST(RoundingTest, IntegersFromRoundedValues) {
  EXPECT_EQ(roundedInteger<int>(2.5, toNearestOrEven), 2);
  EXPECT_EQ(roundedInteger<int>(2.5, toNearestOrAwayFromZero), 3);
  EXPECT_EQ(roundedInteger<std::int64_t>(-2.1, down), -3);
  EXPECT_EQ(roundedInteger<std::uint8_t>(255.4, toNearestOrEven), 255);
  EXPECT_EQ(roundedInteger<std::uint8_t>(-0.4, toNearestOrEven), 0);
  EXPECT_EQ(checkedRoundedInteger<std::int64_t>(-9223372036854775808.0, towardZero).value(),
            std::numeric_limits<std::int64_t>::min());

  using Case = IntegerConversionError::Case;
  const auto failure = [](const Result<std::int64_t>& result) { return result.error()->as<IntegerConversionError>()->value(); };
  EXPECT_EQ(failure(checkedRoundedInteger<std::int64_t>(nan, up)), Case::notANumber);
  EXPECT_EQ(failure(checkedRoundedInteger<std::int64_t>(-inf, up)), Case::infinite);
  EXPECT_EQ(failure(checkedRoundedInteger<std::int64_t>(9223372036854775808.0, down)), Case::outOfRange);
  EXPECT_EQ(failure(checkedRoundedInteger<std::int64_t>(1e300, down)), Case::outOfRange);
  EXPECT_TRUE(checkedRoundedInteger<std::uint8_t>(255.5, up).isFailure());
  EXPECT_TRUE(checkedRoundedInteger<std::uint8_t>(-0.6, toNearestOrEven).isFailure());
  EXPECT_EQ(checkedRoundedInteger<std::int64_t>(nan, up).error()->sanitizedDescription(),
            "{Domain=LXFoundation.IntegerConversionError, Code=0, Case=notANumber}");
  EXPECT_DEATH((void)roundedInteger<int>(nan, up), "Rounded value cannot be represented as an integer");
  EXPECT_DEATH((void)roundedInteger<int>(3e9, up), "Rounded value cannot be represented as an integer");
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <cstdint>

#include "LXFoundation/FoundationExtensions/Duration.h"

namespace lx::foundation {
namespace {

TEST(DurationTest, ConvertersMultiplyByTheirUnit) {
  const struct {
    double actual;
    double expected;
  } rows[] = {
      {Duration::minutes(1.5), 90},
      {Duration::minutes(5), 300},
      {Duration::days(2), 172800},
      {Duration::years(1), 31536000},
      {Duration::weeks(std::int64_t{1}), 604800},
      {Duration::hours(0.5f), 1800},
      {Duration::seconds(7u), 7},
      {Duration::milliseconds(250), 0.25},
      {Duration::nanoseconds(1), 1e-9},
      {milliseconds(0.25), 250},
      {nanoseconds(Duration::millisecond), 1e6},
  };
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(row.actual, row.expected);
}

TEST(DurationTest, LargeIntegersConvertToTheNearestDouble) {
  const std::uint64_t huge = (std::uint64_t{1} << 63) + 1;
  EXPECT_EQ(Duration::seconds(huge), 9223372036854775808.0);
}

}  // namespace
}  // namespace lx::foundation

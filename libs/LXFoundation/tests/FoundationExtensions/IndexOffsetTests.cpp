#include "LXFoundation/FoundationExtensions/IndexOffset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <unordered_set>

namespace lx::foundation {
namespace {

TEST(IndexOffsetTests, arithmeticAndComparisonWorkOnTheInteger) {
  const UTF16Offset seven(7);
  const UTF16Offset two(2);
  EXPECT_EQ((seven + two).rawValue(), 9);
  EXPECT_EQ((seven - two).rawValue(), 5);
  EXPECT_EQ((seven * two).rawValue(), 14);
  EXPECT_EQ((seven / two).rawValue(), 3);
  EXPECT_EQ((-seven / two).rawValue(), -3);  // truncates toward zero
  EXPECT_EQ((-seven).rawValue(), -7);
  EXPECT_EQ(seven.advanced(-10).rawValue(), -3);
  EXPECT_EQ(two.distance(seven), 5);
  EXPECT_LT(two, seven);
  EXPECT_EQ(UTF16Offset(), UTF16Offset::zero());

  UTF16Offset value(3);
  value += two;
  value *= two;
  value -= UTF16Offset(1);
  value /= UTF16Offset(3);
  value.negate();
  EXPECT_EQ(value.rawValue(), -3);

  EXPECT_EQ(UTF16Offset(-42).description(), "-42");
  EXPECT_EQ(UTF16Offset::min().magnitude(), std::uint64_t{1} << 63);
  EXPECT_EQ(UTF16Offset(-5).magnitude(), 5u);
  EXPECT_EQ(std::hash<UTF16Offset>{}(UTF16Offset(11)), std::hash<std::int64_t>{}(11));
}

TEST(IndexOffsetTests, exactlyAcceptsOnlySigned64BitValues) {
  EXPECT_EQ(UTF16Offset::exactly(std::uint64_t{1} << 63), std::nullopt);
  EXPECT_EQ(UTF16Offset::exactly(std::numeric_limits<std::int64_t>::min()), UTF16Offset::min());
  EXPECT_EQ(CharacterOffset::exactly(std::uint8_t{200}), CharacterOffset(200));
  EXPECT_EQ(UTF16Offset::notFound(), UTF16Offset::max());
}

TEST(IndexOffsetTests, codesAsABareJSONInteger) {
  EXPECT_EQ(nlohmann::json(UTF16Offset(17)).dump(), "17");
  EXPECT_EQ(nlohmann::json::parse("17").get<CharacterOffset>(), CharacterOffset(17));
  EXPECT_EQ(nlohmann::json::parse("-3").get<UTF16Offset>(), UTF16Offset(-3));

  EXPECT_THROW((void)nlohmann::json::parse("\"17\"").get<UTF16Offset>(), nlohmann::json::type_error);
  EXPECT_THROW((void)nlohmann::json::parse("17.5").get<UTF16Offset>(), nlohmann::json::type_error);
  EXPECT_THROW((void)nlohmann::json::parse("null").get<UTF16Offset>(), nlohmann::json::type_error);
  EXPECT_THROW((void)nlohmann::json::parse("9223372036854775808").get<UTF16Offset>(), nlohmann::json::out_of_range);
}

using IndexOffsetDeathTest = ::testing::Test;

TEST_F(IndexOffsetDeathTest, arithmeticOutsideTheRangeStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)(UTF16Offset::max() + UTF16Offset(1)), "overflow");
  EXPECT_DEATH((void)(UTF16Offset::min() - UTF16Offset(1)), "overflow");
  EXPECT_DEATH((void)(UTF16Offset::max() * UTF16Offset(2)), "overflow");
  EXPECT_DEATH((void)(UTF16Offset(1) / UTF16Offset(0)), "overflow");
  EXPECT_DEATH((void)(UTF16Offset::min() / UTF16Offset(-1)), "overflow");
  EXPECT_DEATH((void)(-UTF16Offset::min()), "overflow");
  EXPECT_DEATH((void)UTF16Offset::min().distance(UTF16Offset::max()), "overflow");
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/RangeLength.h"

namespace lx::foundation {
namespace {

TEST(RangeLengthTest, LengthIsAnOffsetOfTheSameView) {
  const Range<UTF16Offset> range(UTF16Offset(3), UTF16Offset(10));
  const UTF16Offset result = length(range);
  EXPECT_EQ(result, UTF16Offset(7));
  EXPECT_EQ(length(Range<UTF16Offset>(UTF16Offset(4), UTF16Offset(4))), UTF16Offset(0));
  static_assert(std::is_same_v<decltype(length(Range<CharacterOffset>())), CharacterOffset>);
}

}  // namespace
}  // namespace lx::foundation

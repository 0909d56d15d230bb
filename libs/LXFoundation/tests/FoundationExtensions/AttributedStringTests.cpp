#include "Foundation/AttributedString.h"

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/AttributedStringExtensions.h"

namespace lx::foundation {
namespace {

using platform::foundation::AttributedString;
using platform::foundation::Attributes;
using platform::foundation::AttributeValue;

Range<UTF16Offset> units(std::int64_t lower, std::int64_t upper) { return {UTF16Offset(lower), UTF16Offset(upper)}; }

struct NotComparable {
  int value;
};

TEST(AttributedStringTests, runsMergeAndSplitWithTheirAttributes) {
  AttributedString text(u"Hello World", {{"color", std::string("red")}});
  text.addAttribute("weight", 700, 6, 5);
  text.addAttribute("weight", 400, 0, 5);
  std::size_t location = 0;
  std::size_t length = 0;
  EXPECT_EQ(*text.attributesAt(7, &location, &length).at("weight").as<int>(), 700);
  EXPECT_EQ(location, 6u);
  EXPECT_EQ(length, 5u);
  text.removeAttribute("weight", 0, 11);
  (void)text.attributesAt(0, &location, &length);
  EXPECT_EQ(length, 11u);  // equal neighbours merged back into one run

  text.replaceCharacters(0, 5, u"Howdy");
  text.deleteCharacters(5, 6);
  EXPECT_EQ(text.string(), u"Howdy");
  EXPECT_EQ(*text.attributesAt(4).at("color").as<std::string>(), "red");
  EXPECT_EQ(text.attributesAt(0).at("color").as<int>(), nullptr);  // another type
}

TEST(AttributedStringTests, valuesEqualByValueOrByIdentity) {
  const AttributeValue one = std::string("a");
  EXPECT_EQ(one, AttributeValue(std::string("a")));
  EXPECT_FALSE(AttributeValue(1) == AttributeValue(1L));
  const AttributeValue opaque = NotComparable{1};
  const AttributeValue copy = opaque;
  EXPECT_EQ(opaque, copy);
  EXPECT_FALSE(opaque == AttributeValue(NotComparable{1}));
}

TEST(AttributedStringTests, enumerationCoalescesOneAttributesValueAndCutsToTheRange) {
  AttributedString text(u"aaabbbccc");
  text.addAttribute("font", std::string("x"), 0, 6);
  text.addAttribute("other", 1, 3, 3);  // splits the font run in two
  std::vector<std::tuple<bool, std::size_t, std::size_t>> seen;
  text.enumerateAttribute("font", 1, 7, [&](const AttributeValue* value, std::size_t location, std::size_t length, bool&) {
    seen.emplace_back(value != nullptr, location, length);
  });
  EXPECT_EQ(seen, (std::vector<std::tuple<bool, std::size_t, std::size_t>>{{true, 1, 5}, {false, 6, 2}}));

  EXPECT_EQ(valuesForAttribute<std::string>(text, "font", units(2, 100)),
            (std::vector<AttributeRun<std::string>>{{"x", units(2, 6)}}));
  EXPECT_TRUE(valuesForAttribute<int>(text, "font").empty());
}

TEST(AttributedStringTests, appendingLeavesTheReceiverAlone) {
  const AttributedString bold(u"Hi", {{"font", std::string("bold")}});
  const AttributedString result = appending(bold, u" there");
  EXPECT_EQ(bold.string(), u"Hi");
  EXPECT_EQ(result.length(), 8u);
  EXPECT_TRUE(result.attributesAt(5).empty());
  const AttributedString twice = appending(bold, bold);
  EXPECT_EQ(valuesForAttribute<std::string>(twice, "font"), (std::vector<AttributeRun<std::string>>{{"bold", units(0, 4)}}));
  AttributedString growing;
  append(growing, u"x");
  EXPECT_EQ(growing.string(), u"x");
}

using AttributedStringDeathTest = ::testing::Test;

TEST_F(AttributedStringDeathTest, rangesOutsideTheTextStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AttributedString text(u"abc");
  EXPECT_DEATH(text.addAttribute("x", 1, 2, 5), "out of bounds");
}

}  // namespace
}  // namespace lx::foundation

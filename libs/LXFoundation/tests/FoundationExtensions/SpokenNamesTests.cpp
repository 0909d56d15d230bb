#include "LXFoundation/FoundationExtensions/SpokenNames.h"

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {
namespace {

TEST(SpokenNamesTests, replacesTableCharactersWithTheirNames) {
  EXPECT_EQ(replacingPunctuationWithNames("Hi, you!", true), "Hi comma  you exclamation mark ");
  EXPECT_EQ(replacingPunctuationWithNames("Hi, you!", false), "Hicomma youexclamation mark");
  EXPECT_EQ(replacingPunctuationWithNames("a-b\u2013c\u2014d", false), "adashben-dashcem-dashd");
  EXPECT_EQ(replacingWhitespacesWithNames("a b", false), "aspaceb");
  EXPECT_EQ(replacingWhitespacesWithNames("a\nb\u3000", true), "a\nb ideographic space ");  // line breaks have no name
  EXPECT_EQ(spelledOut("a, b"), "a comma space b");
  EXPECT_EQ(spelledOut(""), "");
  EXPECT_EQ(spelledOut("e\u0301!"), "e\u0301 exclamation mark");
}

TEST(SpokenNamesTests, tablesAreComplete) {
  const char32_t punctuation[] = {
      0x2E,   0x2C,   0x3A,   0x3B,   0x2026, 0x21,   0x3F,   0x27,   0x22,   0x201C, 0x201D, 0x2018, 0x2019, 0x2D,
      0x2013, 0x2014, 0x28,   0x29,   0x5B,   0x5D,   0x7B,   0x7D,   0x2F,   0x5C,   0x26,   0x23,   0x40,   0xA9,
      0xAE,   0x2122, 0x2A,   0x25,   0x24,   0x20AC, 0xA3,   0xA5,   0x20B9, 0x5E,   0x7E,   0x60,   0x7C,   0x5F,
      0x3D,   0x2B,   0x3C,   0x3E,   0xA7,   0xB6,   0x2227, 0x2228, 0x2282, 0x2283, 0xB0,   0xBC,   0xBD,   0xBE,
      0x2022, 0x2023, 0x2192, 0x2190, 0x2191, 0x2193, 0xD7,   0xF7,   0xB1,   0x221E, 0x221A, 0x2211,
  };
  static_assert(std::size(punctuation) == 68);
  for (char32_t scalar : punctuation) {
    std::string text;
    appendScalar(text, scalar);
    EXPECT_TRUE(punctuationName(text).has_value()) << std::hex << static_cast<unsigned>(scalar);
  }
  const char* const whitespace[] = {"\u0020", "\t",     "\u00A0", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                    "\u2007", "\u2008", "\u2009", "\u200A", "\u200B", "\u202F", "\u205F", "\u3000"};
  for (const char* text : whitespace) EXPECT_TRUE(whitespaceName(text).has_value()) << text;
  EXPECT_EQ(punctuationName("\u00A9"), "copyright");
  EXPECT_EQ(whitespaceName("\u202F"), "narrow no-break space");
  EXPECT_EQ(punctuationName("\u037E"), "semi-colon");  // canonically a semicolon
  EXPECT_EQ(punctuationName("\n"), std::nullopt);
  EXPECT_EQ(whitespaceName("\n"), std::nullopt);
}

}  // namespace
}  // namespace lx::foundation

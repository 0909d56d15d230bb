#include "LXFoundation/FoundationExtensions/StringOffsets.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {
namespace {

Range<UTF16Offset> units(std::int64_t lower, std::int64_t upper) { return {UTF16Offset(lower), UTF16Offset(upper)}; }

enum class Outcome { converts, outOfBounds, insideCharacter };

template <class T>
Outcome outcomeOf(const Result<T>& result) {
  if (result.isSuccess()) return Outcome::converts;
  if (result.error()->template is<UTF16OffsetOutOfBounds>()) return Outcome::outOfBounds;
  EXPECT_TRUE(result.error()->matches(StringOffsetError::failedToConvertIndex())) << result.error()->sanitizedDescription();
  return Outcome::insideCharacter;
}

// The UTF-16 offset of a position, in either storage.
std::int64_t unitsAt(std::u16string_view text, std::size_t index) { return utf16OffsetForCharacterIndex(text, index).value()->rawValue(); }
std::int64_t unitsAt(std::string_view text, std::size_t index) { return utf16OffsetForCharacterIndex(text, index).value()->rawValue(); }

// Every case runs on the UTF-16 text and on the same text held as UTF-8: the offsets must
// not depend on the storage.
void expectSafeIndex(std::u16string_view text, std::int64_t offset, Outcome expected) {
  const std::string utf8 = toUTF8(text);
  const auto fromUTF16 = safeIndex(text, UTF16Offset(offset));
  const auto fromUTF8 = safeIndex(std::string_view(utf8), UTF16Offset(offset));
  EXPECT_EQ(outcomeOf(fromUTF16), expected) << "offset " << offset;
  EXPECT_EQ(outcomeOf(fromUTF8), expected) << "offset " << offset << " (UTF-8)";
  if (expected == Outcome::converts && fromUTF16 && fromUTF8) {
    EXPECT_EQ(unitsAt(text, *fromUTF16.value()), offset);
    EXPECT_EQ(unitsAt(std::string_view(utf8), *fromUTF8.value()), offset);
  }
}

TEST(StringOffsetsTests, offsetsConvertOnlyAtCharacterBoundaries) {
  struct Case {
    std::u16string text;
    std::int64_t offset;
    Outcome expected;
  };
  const Case cases[] = {
      {u"", 0, Outcome::converts},
      {u"", 1, Outcome::outOfBounds},
      {u"a\U0001F600b", 0, Outcome::converts},
      {u"a\U0001F600b", 1, Outcome::converts},
      {u"a\U0001F600b", 2, Outcome::insideCharacter},  // between the surrogates
      {u"a\U0001F600b", 3, Outcome::converts},
      {u"a\U0001F600b", 4, Outcome::converts},
      {u"a\U0001F600b", 5, Outcome::outOfBounds},
      {u"a\U0001F600b", -1, Outcome::outOfBounds},
      {u"e\u0301x", 1, Outcome::insideCharacter},  // before a combining mark
      {u"e\u0301x", 2, Outcome::converts},
      {u"\U0001F469\u200D\U0001F4BB", 2, Outcome::insideCharacter},  // inside a ZWJ sequence
      {u"\U0001F469\u200D\U0001F4BB", 3, Outcome::insideCharacter},
      {u"\U0001F1FA\U0001F1F8", 2, Outcome::insideCharacter},  // between a flag's indicators
      {u"a\r\nb", 2, Outcome::insideCharacter},                // inside CR LF
      {u"a\r\nb", 3, Outcome::converts},
      {u"abc", std::numeric_limits<std::int64_t>::max(), Outcome::outOfBounds},
      {u"abc", std::numeric_limits<std::int64_t>::min(), Outcome::outOfBounds},
  };
  for (const Case& c : cases) expectSafeIndex(c.text, c.offset, c.expected);
}

TEST(StringOffsetsTests, outOfBoundsErrorCarriesTheStartAndTheOffset) {
  const auto result = safeIndex(std::u16string_view(u"ab"), UTF16Offset(5));
  const auto* error = result.error()->as<UTF16OffsetOutOfBounds>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->index, 0u);
  EXPECT_EQ(error->offset, 5);
}

TEST(StringOffsetsTests, rangesReportOutOfBoundsBeforeASplitCharacter) {
  const std::u16string text = u"a\U0001F600b";
  const std::string utf8 = toUTF8(text);
  EXPECT_EQ(outcomeOf(safeIndexRange(text, units(2, 9))), Outcome::outOfBounds);
  EXPECT_EQ(outcomeOf(safeIndexRange(std::string_view(utf8), units(2, 9))), Outcome::outOfBounds);
  EXPECT_EQ(outcomeOf(safeIndexRange(text, units(1, 2))), Outcome::insideCharacter);
  EXPECT_EQ(outcomeOf(safeIndexRange(std::string_view(utf8), units(2, 3))), Outcome::insideCharacter);

  EXPECT_EQ(safeIndexRange(text, units(1, 3)).value(), Range<std::size_t>(1, 3));
  EXPECT_EQ(safeIndexRange(std::string_view(utf8), units(1, 3)).value(), Range<std::size_t>(1, 5));
  EXPECT_EQ(safeIndexRange(std::u16string_view(), units(0, 0)).value(), Range<std::size_t>(0, 0));

  EXPECT_EQ(utf16OffsetRange(std::string_view(utf8), Range<std::size_t>(1, 5)).value(), units(1, 3));
  EXPECT_EQ(outcomeOf(utf16OffsetRange(std::string_view(utf8), Range<std::size_t>(1, 3))), Outcome::insideCharacter);
  EXPECT_EQ(outcomeOf(utf16OffsetRange(text, Range<std::size_t>(1, 9))), Outcome::insideCharacter);
  EXPECT_EQ(fullUTF16OffsetRange(std::string_view(utf8)).value(), units(0, 4));
  EXPECT_EQ(fullUTF16OffsetRange(text).value(), units(0, 4));
}

TEST(StringOffsetsTests, convertsBetweenCharacterAndUTF16Offsets) {
  const std::u16string text = u"e\u0301x\U0001F600";
  const std::string utf8 = toUTF8(text);
  for (const auto& [utf16, characters] : std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 2}, {5, 3}}) {
    EXPECT_EQ(characterOffset(text, UTF16Offset(utf16)).value(), CharacterOffset(characters));
    EXPECT_EQ(characterOffset(std::string_view(utf8), UTF16Offset(utf16)).value(), CharacterOffset(characters));
    EXPECT_EQ(utf16Offset(text, CharacterOffset(characters)).value(), UTF16Offset(utf16));
    EXPECT_EQ(utf16Offset(std::string_view(utf8), CharacterOffset(characters)).value(), UTF16Offset(utf16));
  }
  EXPECT_EQ(outcomeOf(characterOffset(text, UTF16Offset(1))), Outcome::insideCharacter);
  EXPECT_EQ(outcomeOf(characterOffset(text, UTF16Offset(6))), Outcome::outOfBounds);
  for (std::int64_t outside : {-1, 4}) {
    const auto result = utf16Offset(text, CharacterOffset(outside));
    const auto* error = result.error()->as<CharacterOffsetOutOfBounds>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->offset, outside);
  }
  EXPECT_EQ(characterOffsetForUTF16Index(std::string_view(utf8), 4).value(), CharacterOffset(2));
  EXPECT_EQ(outcomeOf(characterOffsetForUTF16Index(std::string_view(utf8), 1)), Outcome::insideCharacter);
  EXPECT_EQ(outcomeOf(utf16OffsetForCharacterIndex(std::string_view(utf8), 6)), Outcome::insideCharacter);
}

TEST(StringOffsetsTests, prefixAndSuffixCutCodeUnitsAndRepairHalves) {
  struct Case {
    std::u16string text;
    bool fromStart;
    std::int64_t length;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"a\U0001F600", true, 2, u"a\uFFFD"},
      {u"\U0001F600b", false, 1, u"b"},
      {u"\U0001F600b", false, 2, u"\uFFFDb"},
      {u"abc", true, 10, u"abc"},
      {u"abc", false, 0, u""},
      {u"e\u0301x", true, 1, u"e"},  // character boundaries are not respected
  };
  for (const Case& c : cases) {
    const std::string utf8 = toUTF8(c.text);
    const UTF16Offset length(c.length);
    EXPECT_EQ(c.fromStart ? prefix(c.text, length) : suffix(c.text, length), c.expected);
    EXPECT_EQ(c.fromStart ? prefix(std::string_view(utf8), length) : suffix(std::string_view(utf8), length), toUTF8(c.expected));
  }
}

TEST(StringOffsetsTests, safeSplitNeverCutsACharacter) {
  struct Case {
    std::u16string text;
    std::int64_t length;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {u"abcdefg", 3, {u"abc", u"def", u"g"}},
      {u"ab\U0001F600c", 3, {u"ab", u"\U0001F600c"}},
      {u"\U0001F600", 1, {u"\U0001F600"}},
      {u"", 4, {u""}},
      {u"\U0001F469\u200D\U0001F4BBab", 2, {u"\U0001F469\u200D\U0001F4BB", u"ab"}},
  };
  for (const Case& c : cases) {
    const auto pieces = safeSplit(c.text, UTF16Offset(c.length));
    EXPECT_EQ(std::vector<std::u16string>(pieces.begin(), pieces.end()), c.expected);
    const std::string utf8 = toUTF8(c.text);
    std::vector<std::string> expectedUTF8;
    for (const auto& piece : c.expected) expectedUTF8.push_back(toUTF8(piece));
    const auto utf8Pieces = safeSplit(std::string_view(utf8), UTF16Offset(c.length));
    EXPECT_EQ(std::vector<std::string>(utf8Pieces.begin(), utf8Pieces.end()), expectedUTF8);
  }
}

TEST(StringOffsetsTests, newlineFollowsCountsOneScalarLineBreaksOnly) {
  EXPECT_TRUE(newlineFollows(std::u16string_view(u"ab\ncd"), units(0, 2)));
  EXPECT_TRUE(newlineFollows(std::u16string_view(u"ab\u2028"), units(0, 2)));
  EXPECT_FALSE(newlineFollows(std::u16string_view(u"ab\r\ncd"), units(0, 2)));
  EXPECT_FALSE(newlineFollows(std::u16string_view(u"ab"), units(0, 2)));
  EXPECT_FALSE(newlineFollows(std::u16string_view(u""), units(0, 0)));
  EXPECT_FALSE(newlineFollows(std::u16string_view(u"\U0001F600\n"), units(0, 1)));  // splits a pair
  EXPECT_FALSE(newlineFollows(std::u16string_view(u"ab\n"), units(0, 7)));
  EXPECT_TRUE(newlineFollows(std::string_view("\xF0\x9F\x98\x80\r"), units(0, 2)));
}

TEST(StringOffsetsTests, expandRangeMovesOneBoundWhileThePredicateHolds) {
  const auto isLetter = [](const Character& c) { return isASCIIAlpha(c); };
  const std::u16string text = u"ab cd";
  Range<std::size_t> range(0, 1);
  expandRangeRight(text, range, isLetter);
  EXPECT_EQ(range, Range<std::size_t>(0, 2));
  Range<std::size_t> atEnd(3, 5);
  expandRangeRight(text, atEnd, isLetter);
  EXPECT_EQ(atEnd, Range<std::size_t>(3, 5));
  Range<std::size_t> left(5, 5);
  expandRangeLeft(text, left, isLetter);
  EXPECT_EQ(left, Range<std::size_t>(3, 5));

  // Whole characters: the combining mark (a low line, which does not compose) goes with its
  // letter.
  const std::string utf8 = "x a\xCC\xB2";
  Range<std::size_t> byCharacter(5, 5);
  expandRangeLeft(std::string_view(utf8), byCharacter, isLetter);
  EXPECT_EQ(byCharacter, Range<std::size_t>(2, 5));
}

TEST(StringOffsetsTests, repeatingAndConversions) {
  EXPECT_EQ(repeating(std::u16string_view(u"ab"), CharacterOffset(3)), u"ababab");
  EXPECT_EQ(repeating(std::string_view("ab"), CharacterOffset(0)), "");
  EXPECT_EQ(toUTF16("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(toUTF8(u"\xD800z"), "\uFFFDz");
}

// Lines copied from GraphemeBreakTest.txt of the Unicode Character Database
// (https://www.unicode.org/Public/UCD/latest/ucd/auxiliary/GraphemeBreakTest.txt): "÷" marks
// a boundary, "×" none; the comments are left out.
const char* const kGraphemeBreakTestLines[] = {
    "÷ 0020 ÷ 0020 ÷",
    "÷ 0020 × 0308 ÷ 0020 ÷",
    "÷ 0020 ÷ 000D ÷",
    "÷ 000D × 000A ÷ 0061 ÷ 000A ÷ 0308 ÷",
    "÷ 0061 × 0308 ÷",
    "÷ 0020 × 200D ÷ 0646 ÷",
    "÷ 0646 × 200D ÷ 0020 ÷",
    "÷ 1100 × 1100 ÷",
    "÷ AC00 × 11A8 ÷ 1100 ÷",
    "÷ AC01 × 11A8 ÷ 1100 ÷",
    "÷ 1F1E6 × 1F1E7 ÷ 1F1E8 ÷ 0062 ÷",
    "÷ 0061 ÷ 1F1E6 × 1F1E7 ÷ 1F1E8 ÷ 0062 ÷",
    "÷ 0061 ÷ 1F1E6 × 1F1E7 × 200D ÷ 1F1E8 ÷ 0062 ÷",
    "÷ 0061 ÷ 1F1E6 × 200D ÷ 1F1E7 × 1F1E8 ÷ 0062 ÷",
    "÷ 0061 ÷ 1F1E6 × 1F1E7 ÷ 1F1E8 × 1F1E9 ÷ 0062 ÷",
    "÷ 0061 × 200D ÷",
    "÷ 0061 × 0308 ÷ 0062 ÷",
    "÷ 0061 × 0903 ÷ 0062 ÷",
    "÷ 0061 ÷ 0600 × 0062 ÷",
    "÷ 1F476 × 1F3FF ÷ 1F476 ÷",
    "÷ 0061 × 1F3FF ÷ 1F476 ÷",
    "÷ 0061 × 1F3FF ÷ 1F476 × 200D × 1F6D1 ÷",
    "÷ 1F476 × 1F3FF × 0308 × 200D × 1F476 × 1F3FF ÷",
    "÷ 1F6D1 × 200D × 1F6D1 ÷",
    "÷ 0061 × 200D ÷ 1F6D1 ÷",
    "÷ 2701 × 200D × 2701 ÷",
    "÷ 0061 × 200D ÷ 2701 ÷",
};

TEST(StringOffsetsTests, graphemeBoundariesFollowTheUnicodeBreakTests) {
  for (const char* line : kGraphemeBreakTestLines) {
    std::u16string text;
    std::vector<std::u16string> clusters;
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) {
      if (token == "÷") {
        if (!text.empty()) clusters.emplace_back();
      } else if (token != "×") {
        std::u16string scalar;
        appendScalar(scalar, static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        text += scalar;
        if (clusters.empty()) clusters.emplace_back();
        clusters.back() += scalar;
      }
    }
    if (!clusters.empty() && clusters.back().empty()) clusters.pop_back();

    const auto pieces = safeSplit(text, UTF16Offset(1));
    EXPECT_EQ(std::vector<std::u16string>(pieces.begin(), pieces.end()), clusters) << line;

    std::vector<bool> boundary(text.size() + 1, false);
    std::size_t position = 0;
    boundary[0] = true;
    for (const auto& cluster : clusters) boundary[position += cluster.size()] = true;
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
      expectSafeIndex(text, static_cast<std::int64_t>(offset), boundary[offset] ? Outcome::converts : Outcome::insideCharacter);
    }
  }
}

// The fast paths must agree with ICU's own break iterator everywhere: random texts from
// scalars of every grapheme cluster class, checked at every position, in both storages.
TEST(StringOffsetsTests, boundariesAgreeWithICUOnMixedText) {
  const char32_t alphabet[] = {
      U'a',      U' ',      U'\r',     U'\n',     0x01,      0xAD,      0x0301,    0x0308,    0x200D,    0x200C,
      0x0903,    0x0600,    0x1100,    0x1160,    0x11A8,    0xAC00,    0xAC01,    0x1F1E6,   0x1F1E7,   0x1F476,
      0x1F3FF,   0x1F6D1,   0x2701,    0x00A9,    0x00E9,    0x0646,    0xD800,    0xDC00,    0xFFFD,    0x0E33,
  };
  std::mt19937 random(2024);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> icu(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  ASSERT_TRUE(U_SUCCESS(status));
  for (int round = 0; round < 400; ++round) {
    std::u16string text;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // Every fourth text is mostly regional indicators, to build long runs of them.
      const bool flags = round % 4 == 0 && random() % 4 != 0;
      const char32_t scalar = flags ? char32_t{0x1F1E6} : alphabet[random() % std::size(alphabet)];
      if (scalar >= 0xD800 && scalar <= 0xDFFF) {
        text.push_back(static_cast<char16_t>(scalar));  // a lone surrogate
      } else {
        appendScalar(text, scalar);
      }
    }
    UText ut = UTEXT_INITIALIZER;
    utext_openUChars(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    icu->setText(&ut, status);
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
      const bool boundary = icu->isBoundary(static_cast<int32_t>(offset));
      EXPECT_EQ(outcomeOf(safeIndex(text, UTF16Offset(static_cast<std::int64_t>(offset)))),
                boundary ? Outcome::converts : Outcome::insideCharacter)
          << "round " << round << " offset " << offset;
    }
    std::vector<std::size_t> expected;
    for (int32_t b = icu->first(); b != icu::BreakIterator::DONE; b = icu->next()) expected.push_back(static_cast<std::size_t>(b));
    std::vector<std::size_t> actual{0};
    for (const auto piece : safeSplit(text, UTF16Offset(1))) actual.push_back(actual.back() + piece.size());
    EXPECT_EQ(actual, expected) << "round " << round;
    utext_close(&ut);
  }
}

}  // namespace
}  // namespace lx::foundation

#include "LXFoundation/FoundationExtensions/StringUtilities.h"

#include <gtest/gtest.h>

#include <string>

#include "Foundation/Locale.h"

namespace lx::foundation {
namespace {

Range<std::size_t> positions(std::size_t lower, std::size_t upper) { return {lower, upper}; }

TEST(StringUtilitiesTests, trimmingUsesWhiteSpaceAndLineBreakOfTheFirstScalar) {
  struct Case {
    std::string (*trim)(std::string_view);
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {trimmingRightNewlines, "a\r\n", "a"},
      {trimmingRightNewlines, "a \n", "a "},
      {trimmingLeftWhitespaces, "\u00A0a", "a"},
      {trimmingLeftWhitespaces, "\u200Ba", "\u200Ba"},  // zero-width space is not whitespace
      {trimmingLeftWhitespaces, "\uFEFFa", "\uFEFFa"},
      {trimmingLeftWhitespaces, "\u3000\t a ", "a "},
      {trimmingRightWhitespaces, "a \u2029", "a"},
      {trimmingLeftNewlines, "\u2028\u0085 a", " a"},
      {trimmingLeftNewlinesAndWhitespaces, "\n \ta\n", "a\n"},
      {trimmingRightNewlinesAndWhitespaces, " a\n \r\n", " a"},
      {trimmingRightWhitespaces, "a \u0301", "a"},  // a space with a mark is one character that starts with a space
  };
  for (const Case& c : cases) EXPECT_EQ(c.trim(c.input), c.expected) << c.input;

  const auto isDigit = [](const Character& c) { return Character(U'0') <= c && c <= Character(U'9'); };
  EXPECT_EQ(trimmingLeftWhile("12ab3", isDigit), "ab3");
  EXPECT_EQ(trimmingRightWhile("12ab3", isDigit), "12ab");
  EXPECT_EQ(trimmingRightWhile("123", isDigit), "");
  EXPECT_EQ(suffixWhile("ab12", isDigit), "12");
  EXPECT_EQ(suffixWhile("ab", isDigit), "");
}

TEST(StringUtilitiesTests, countsAndCase) {
  EXPECT_EQ(headingWhitespacesCount("\t  a"), 0);
  EXPECT_EQ(headingWhitespacesCount("   a"), 3);
  EXPECT_EQ(headingWhitespacesCount(""), 0);
  EXPECT_FALSE(hasMultipleCharacters("e\u0301"));
  EXPECT_TRUE(hasMultipleCharacters("ab"));
  EXPECT_TRUE(isASCIIAlpha(""));
  EXPECT_FALSE(isASCIIAlpha("caf\u00E9"));
  EXPECT_TRUE(isASCIIAlphanumeric("abc123"));

  EXPECT_TRUE(isUppercase(""));
  EXPECT_TRUE(isUppercase("123"));
  EXPECT_TRUE(isUppercase("ABC 12!"));
  EXPECT_FALSE(isUppercase("AbC"));
  EXPECT_TRUE(isUppercase("\u00C9T\u00C9"));
  EXPECT_FALSE(isFirstLetterUppercased(""));
  EXPECT_TRUE(isFirstLetterUppercased("\u00C9a"));
  EXPECT_FALSE(isFirstLetterUppercased("1A"));
  EXPECT_EQ(firstLetterUppercased("\u00DFa"), "SSa");
  EXPECT_EQ(firstLetterUppercased(""), "");
  EXPECT_EQ(firstLetterUppercased("e\u0301t\u00E9"), "E\u0301t\u00E9");
  EXPECT_EQ(firstLetterLowercased("HELLO"), "hELLO");
}

TEST(StringUtilitiesTests, wordCountsStopAtTheirBound) {
  EXPECT_EQ(wordCount("one two three", 2), 2);
  EXPECT_EQ(wordCount("one two three", 0), 0);
  EXPECT_EQ(wordCount("one, two... 3 four-five!", 10), 5);
  EXPECT_EQ(wordCount("  \n ", 10), 0);
  EXPECT_TRUE(wordCountGreaterThanOrEqualTo("", 0));
  EXPECT_TRUE(wordCountGreaterThanOrEqualTo("a b c", 3));
  EXPECT_FALSE(wordCountGreaterThanOrEqualTo("a b", 3));
  EXPECT_TRUE(wordCountLessThanOrEqualTo("a b", 2));
  EXPECT_FALSE(wordCountLessThanOrEqualTo("a b c", 2));
  EXPECT_TRUE(wordCountLessThanOrEqualTo("a b c", std::numeric_limits<std::int64_t>::max()));
  EXPECT_FALSE(wordCountInRange("a b", Range<std::int64_t>(2, 2)));
  EXPECT_TRUE(wordCountInRange("a b", Range<std::int64_t>(2, 3)));
  EXPECT_FALSE(wordCountInRange("a b c", Range<std::int64_t>(1, 3)));
  EXPECT_TRUE(wordCountInRange("a b c", ClosedRange<std::int64_t>(1, 3)));
  EXPECT_FALSE(wordCountInRange("a b c d", ClosedRange<std::int64_t>(1, 3)));
}

TEST(StringUtilitiesTests, rangesOfStringFindsNonOverlappingMatches) {
  struct Case {
    std::string text;
    std::string search;
    CompareOptions options;
    std::vector<Range<std::size_t>> expected;
  };
  const Case cases[] = {
      {"aaa", "aa", CompareOptions::none, {positions(0, 2)}},
      {"abab", "ab", CompareOptions::none, {positions(0, 2), positions(2, 4)}},
      {"abc", "", CompareOptions::none, {}},
      {"Hello hello", "HELLO", CompareOptions::caseInsensitive, {positions(0, 5), positions(6, 11)}},
      {"Stra\u00DFe", "STRASSE", CompareOptions::caseInsensitive, {positions(0, 7)}},
      {"caf\u00E9 cafe\u0301", "caf\u00E9", CompareOptions::none, {positions(0, 5), positions(6, 12)}},  // canonical equivalence
      {"cafe\u0301", "cafe", CompareOptions::none, {}},               // would split the last character
      {"cafe\u0301", "cafe", CompareOptions::literal, {positions(0, 4)}},  // literal may split it
      {"r\u00E9sum\u00E9 resume", "resume", CompareOptions::diacriticInsensitive, {positions(0, 8), positions(9, 15)}},
      {"abab", "ab", CompareOptions::backwards, {positions(2, 4)}},
      {"aaa", "aa", CompareOptions::backwards, {positions(1, 3)}},
      {"aabaabaab", "AABAAB", CompareOptions::caseInsensitive, {positions(0, 6)}},
      {"xab ab", "ab", CompareOptions::anchored, {}},
      {"abab", "ab", CompareOptions::anchored, {positions(0, 2), positions(2, 4)}},
      {"\U0001F1FA\U0001F1F8\U0001F1EB\U0001F1F7", "\U0001F1F8\U0001F1EB", CompareOptions::none, {}},  // across flags
  };
  for (const Case& c : cases) {
    const auto result = rangesOfString(c.text, c.search, c.options);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.value(), c.expected) << c.text << " / " << c.search;
  }
  EXPECT_EQ(*rangesOfString("ab ab ab", "ab", CompareOptions::none, positions(1, 8)).value(),
            (std::vector{positions(3, 5), positions(6, 8)}));
  const auto invalid = rangesOfString("abc", "a", CompareOptions::none, positions(0, 4));
  ASSERT_TRUE(invalid.isFailure());
  EXPECT_TRUE(invalid.error()->matches(RangesOfStringError::invalidSearchRange()));

  EXPECT_EQ(uniqueRange("abab", "ab"), std::nullopt);
  EXPECT_EQ(uniqueRange("abab", "ba"), positions(1, 3));
  EXPECT_EQ(uniqueRange("abab", "x"), std::nullopt);
}

TEST(StringUtilitiesTests, utf16RangesConvertOrLeaveTheTextAlone) {
  const std::string text = "a\U0001F600bc";
  EXPECT_EQ(substring(text, Range(UTF16Offset(1), UTF16Offset(3))), "\U0001F600");
  EXPECT_EQ(substring(text, Range(UTF16Offset(2), UTF16Offset(3))), std::nullopt);
  EXPECT_EQ(substring(text, Range(UTF16Offset(4), UTF16Offset(6))), std::nullopt);
  EXPECT_EQ(substring(text, Range(UTF16Offset::notFound(), UTF16Offset::notFound())), std::nullopt);
  EXPECT_EQ(replacing(text, Range(UTF16Offset(3), UTF16Offset(4)), "B"), "a\U0001F600Bc");
  EXPECT_EQ(replacing(text, Range(UTF16Offset(0), UTF16Offset(9)), "B"), text);
  EXPECT_EQ(replacing("a,,b.c", CharacterSet{U',', U'.'}, "-"), "a--b-c");
}

TEST(StringUtilitiesTests, rangesWidenToWordsAndSentences) {
  EXPECT_EQ(extendRangeToWordMargins("hello world", positions(2, 2)), positions(0, 5));
  EXPECT_EQ(extendRangeToWordMargins("hello world", positions(4, 7)), positions(0, 11));
  EXPECT_EQ(extendRangeToWordMargins("hello world", positions(0, 5)), positions(0, 5));
  EXPECT_EQ(extendRangeToWordMargins("a\u00A0b c", positions(0, 0)), positions(0, 1));

  EXPECT_EQ(extendRangeToSentenceMargins("First one. Second one.", positions(11, 14)), positions(11, 22));
  EXPECT_EQ(extendRangeToSentenceMargins("First one. Second one.", positions(3, 14)), positions(0, 22));
  EXPECT_EQ(extendRangeToSentenceMargins("", positions(0, 0)), positions(0, 0));
  EXPECT_EQ(extendRangeToSentenceMargins("One.  Two", positions(9, 9)), positions(6, 9));
}

TEST(StringUtilitiesTests, losslessEncodingsWriteEveryCharacter) {
  using Data = platform::foundation::Data;
  const std::string text = "a\U0001F600";
  EXPECT_EQ(data(text, String::LosslessEncoding::utf8()), Data(text.begin(), text.end()));
  EXPECT_EQ(data(text, String::LosslessEncoding::utf16BigEndian()), (Data{0x00, 0x61, 0xD8, 0x3D, 0xDE, 0x00}));
  EXPECT_EQ(data(text, String::LosslessEncoding::utf16LittleEndian()), (Data{0x61, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_EQ(data("a", String::LosslessEncoding::utf16()), (Data{0xFF, 0xFE, 0x61, 0x00}));
  EXPECT_EQ(data("a", String::LosslessEncoding::utf32BigEndian()), (Data{0, 0, 0, 0x61}));
  EXPECT_EQ(data("a", String::LosslessEncoding::utf32()), (Data{0xFF, 0xFE, 0, 0, 0x61, 0, 0, 0}));
  EXPECT_EQ(data("\xFF", String::LosslessEncoding::utf8()), (Data{0xEF, 0xBF, 0xBD}));
}

TEST(StringUtilitiesTests, smallTransformations) {
  struct Case {
    std::string (*transform)(std::string_view);
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {convertFromSnakeCaseToCamelCase, "user_id", "userId"},
      {convertFromSnakeCaseToCamelCase, "my_URL_path", "myUrlPath"},
      {convertFromSnakeCaseToCamelCase, "_private", "Private"},
      {convertFromSnakeCaseToCamelCase, "a__b", "aB"},
      {convertFromSnakeCaseToCamelCase, "", ""},
      {slugified, "Hello, World!", "hello-world"},
      {slugified, "  \u00C9t\u00E9 2024 ", "\u00E9t\u00E9-2024"},
      {droppingFirstArticle, "The  quick fox", "quick fox"},
      {droppingFirstArticle, "the", "the"},
      {droppingFirstArticle, "theory of", "theory of"},
      {droppingFirstArticle, "An apple", "apple"},
      {lastSentence, "One. Two three", "Two three"},
      {lastSentence, "", ""},
      {lastNotFinishedSentence, "Done.", ""},
      {lastNotFinishedSentence, "a", ""},
      {lastNotFinishedSentence, "Done.\n", ""},
      {lastNotFinishedSentence, "Done. Not yet", "Not yet"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.transform(c.input), c.expected) << c.input;

  EXPECT_EQ(quoted("text", platform::foundation::Locale("en_US")), "\u201Ctext\u201D");
  EXPECT_EQ(quoted("text", platform::foundation::Locale("de_DE")), "\u201Etext\u201C");
  EXPECT_EQ(stringWithCapacity(64).capacity() >= 64, true);
}

TEST(StringUtilitiesTests, levenshteinDistanceCountsCharacterEditsUnderACap) {
  EXPECT_EQ(levenshteinDistance("book", "back"), 2);
  EXPECT_EQ(levenshteinDistance("", "abc"), 3);
  EXPECT_EQ(levenshteinDistance("abc", ""), 3);
  EXPECT_EQ(levenshteinDistance("ab", "ba"), 2);  // a transposition counts 2
  EXPECT_EQ(levenshteinDistance("caf\u00E9", "cafe\u0301"), 0);
  EXPECT_EQ(levenshteinDistance("\U0001F469\u200D\U0001F4BB!", "!"), 1);
  // Beyond the cap the work is refused instead of taking n x m time.
  const std::string long1(5000, 'a');
  const std::string long2(5000, 'b');
  EXPECT_EQ(levenshteinDistance(long1, long2), std::nullopt);
  EXPECT_EQ(levenshteinDistance(long1, ""), 5000);
}

}  // namespace
}  // namespace lx::foundation

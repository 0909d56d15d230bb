#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lx::foundation {
namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int value : values) out.push_back(static_cast<std::uint8_t>(value));
  return out;
}

template <class Encoding>
std::u32string scalarsOf(std::span<const typename Encoding::CodeUnit> units) {
  std::u32string out;
  for (char32_t scalar : LossyDecodingSequence<Encoding>(units)) out.push_back(scalar);
  return out;
}

constexpr char32_t R = 0xFFFD;

// The examples of "U+FFFD substitution of maximal subparts", Unicode Standard chapter 3
// (section 3.9, tables 3-8 to 3-12).
TEST(LossyDecodingTests, utf8ReplacesEachMaximalSubpart) {
  struct Case {
    std::vector<std::uint8_t> input;
    std::u32string expected;
  };
  const Case cases[] = {
      {bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64}),
       {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
      {bytes({0xC0, 0xAF, 0xE0, 0x80, 0xBF, 0xF0, 0x81, 0x82, 0x41}), {R, R, R, R, R, R, R, R, U'A'}},
      {bytes({0xED, 0xA0, 0x80, 0xED, 0xBF, 0xBF, 0xED, 0xAF, 0x41}), {R, R, R, R, R, R, R, R, U'A'}},
      {bytes({0xF4, 0x91, 0x92, 0x93, 0xFF, 0x41, 0x80, 0xBF, 0x42}), {R, R, R, R, R, U'A', R, R, U'B'}},
      {bytes({0xE1, 0x80, 0xE2, 0xF0, 0x91, 0x92, 0xF1, 0xBF, 0x41}), {R, R, R, R, U'A'}},
      {bytes({0x61, 0xFF, 0x62}), {U'a', R, U'b'}},
      {bytes({0xE2, 0x82}), {R}},
      {bytes({}), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scalarsOf<UTF8>(c.input), c.expected);
  }
}

TEST(LossyDecodingTests, utf16AndUtf32ReplaceEachBadUnit) {
  const std::u16string highAlone = u"a\xD83D";
  EXPECT_EQ(scalarsOf<UTF16>(highAlone), (std::u32string{U'a', R}));
  const std::u16string lowFirst = u"\xDE00" u"b";
  EXPECT_EQ(scalarsOf<UTF16>(lowFirst), (std::u32string{R, U'b'}));
  const std::u16string twoHighs = u"\xD83D\xD83D\xDE00";
  EXPECT_EQ(scalarsOf<UTF16>(twoHighs), (std::u32string{R, U'\U0001F600'}));

  const std::u32string utf32 = {0xD800, 0x110000, U'x'};
  EXPECT_EQ(scalarsOf<UTF32>(utf32), (std::u32string{R, R, U'x'}));
}

TEST(LossyDecodingTests, wellFormedInputRoundTripsInEveryEncoding) {
  const std::u32string scalars = U"a\u00E9\u20AC\U0001F600\U0010FFFF\uFFFD";
  const std::string utf8 = stringFromScalars(scalars);
  EXPECT_EQ(utf8, "a\u00E9\u20AC\U0001F600\U0010FFFF\uFFFD");
  const std::u16string utf16 = u16StringFromScalars(scalars);
  EXPECT_EQ(utf16, u"a\u00E9\u20AC\U0001F600\U0010FFFF\uFFFD");

  EXPECT_EQ(lossyString(std::string_view(utf8)), utf8);
  EXPECT_EQ(lossyString(std::span<const char16_t>(utf16)), utf8);
  EXPECT_EQ(lossyString(std::span<const char32_t>(scalars)), utf8);
  EXPECT_EQ(lossyU16String(std::string_view(utf8)), utf16);
  EXPECT_EQ(scalarsOf<UTF16>(utf16), scalars);
  EXPECT_EQ(lossyString(std::string_view()), "");
}

TEST(LossyDecodingTests, iteratorEndsForGoodAndEveryPassRestarts) {
  const std::u16string units = u"ab";
  LossyDecodingSequence<UTF16> sequence(units);
  auto first = sequence.makeIterator();
  EXPECT_EQ(first.next(), U'a');
  EXPECT_EQ(first.next(), U'b');
  EXPECT_EQ(first.next(), std::nullopt);
  EXPECT_EQ(first.next(), std::nullopt);
  auto second = sequence.makeIterator();
  EXPECT_EQ(second.next(), U'a');
}

TEST(LossyDecodingTests, characterBuilderAppendsNamedCharacters) {
  EXPECT_EQ(CharacterBuilder().H().i().exclamationPoint().string(), "Hi!");
  const CharacterBuilder base("x");
  EXPECT_EQ(base.space().string(), "x ");
  EXPECT_EQ(base._0().string(), "x0");
  EXPECT_EQ(base.string(), "x");  // the receiver is unchanged
  EXPECT_EQ(CharacterBuilder().openAngleBracket().slash().backslash().apostrophe().quotationMark().semiColon().string(),
            "</\\'\";");
}

}  // namespace
}  // namespace lx::foundation

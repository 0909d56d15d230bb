#include "LXFoundation/FoundationExtensions/Character.h"

#include <gtest/gtest.h>

#include "Foundation/Calendar.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"

namespace lx::foundation {
namespace {

Character ch(std::string_view utf8) { return Character(utf8); }

TEST(CharacterTests, equalityIsCanonicalEquivalenceAndOrderIsComposed) {
  EXPECT_EQ(ch("e\xCC\x81"), Character(U'\u00E9'));
  EXPECT_EQ(Character(U'\u037E'), Character(U';'));
  EXPECT_NE(Character(U'\u212B'), Character(U'A'));
  EXPECT_EQ(Character(U'\u212B'), Character(U'\u00C5'));  // ANGSTROM SIGN is canonically Å
  EXPECT_LT(Character(U'a'), ch("a\xCC\xB2"));             // a + combining low line
  EXPECT_LT(ch("a\xCC\xB2"), Character(U'b'));
  EXPECT_EQ(Character::crlf().scalarCount(), 2u);
  EXPECT_EQ(Character::crlf().singleScalar(), std::nullopt);
  EXPECT_EQ(ch("\xFF").utf8(), "\uFFFD");  // ill-formed input is repaired
}

TEST(CharacterTests, characterTestsFollowTheirLists) {
  struct Case {
    Character character;
    bool (*test)(const Character&);
    bool expected;
    const char* what;
  };
  const Case cases[] = {
      {Character(U'\u037E'), isPunctuation, true, "Greek question mark is a semicolon"},
      {Character(U'\u2018'), isOpeningQuotation, false, "U+2018 is not in the opening list"},
      {Character(U'\u2019'), isOpeningQuotation, true, "U+2019 is"},
      {Character(U'\u2033'), isOpeningQuotation, true, "double prime"},
      {Character(U'\u201E'), isClosingQuotation, true, "U+201E closes too"},
      {Character(U'\u00E9'), isASCIIAlpha, false, "é"},
      {ch("a\xCC\xB2"), isASCIIAlpha, true, "a with a mark that does not compose"},
      {ch("z\xCC\xB2"), isASCIIAlpha, false, "z with that mark orders after z"},
      {ch("e\xCC\x81"), isASCIIAlpha, false, "e with an acute composes to é"},
      {Character(U'z'), isASCIIAlpha, true, "z"},
      {Character(U'['), isASCIIAlpha, false, "["},
      {Character(U'7'), isASCIIAlphanumeric, true, "7"},
      {Character(U'\u2013'), isAnyDash, true, "en dash"},
      {Character(U' '), isSpaceOrPunctuation, true, "space"},
      {Character(U'\u00BB'), isSpaceOrPunctuationOrClosingQuotation, true, "»"},
      {Character(U'\u00A0'), isSpaceOrPunctuation, false, "no-break space"},
      {Character(U'@'), isSlackTokenStart, true, "@"},
      {Character(U'-'), isSlackTokenContent, true, "-"},
      {Character(U'?'), isSentenceEndToken, true, "?"},
      {Character(U'\t'), isTab, true, "tab"},
      {Character(U'\uFFFD'), isReplacementCharacter, true, "U+FFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(c.character), c.expected) << c.what;
}

TEST(CharacterTests, utf16CodeUnitCounts) {
  EXPECT_EQ(UTF16CodeUnitCount(Character(U'\U0001F600')), 2);
  EXPECT_EQ(UTF16CodeUnitCount(Character::crlf()), 2);
  EXPECT_EQ(UTF16CodeUnitCount(ch("e\xCC\x81")), 2);
  EXPECT_EQ(UTF16CodeUnitCount(std::string_view("a\U0001F600\u00E9")), 4);
  EXPECT_EQ(UTF16CodeUnitCount(characters(std::string_view("a\U0001F600"))), 3);
  EXPECT_EQ(characters(std::u16string_view(u"e\u0301\r\n")).size(), 2u);
}

TEST(CharacterTests, sharedGregorianCalendarIsMadeOnce) {
  EXPECT_EQ(&gregorian(), &gregorian());
  EXPECT_EQ(gregorian().identifier(), platform::foundation::Calendar::Identifier::gregorian);
}

TEST(CharacterSetTests, containsOnlyOneScalarCharacters) {
  const CharacterSet lineBreaks{U'\r', U'\n'};
  EXPECT_FALSE(lineBreaks.contains(Character::crlf()));
  EXPECT_TRUE(lineBreaks.contains(Character::carriageReturn()));
  EXPECT_FALSE(CharacterSet::asciiAlpha().contains(ch("a\xCC\x81")));
  EXPECT_TRUE(CharacterSet{U'\U0001F600'}.contains(Character(U'\U0001F600')));
  EXPECT_FALSE(CharacterSet::openingQuotation().contains(Character(U'\u2033')));
  EXPECT_TRUE(CharacterSet::slackTokenContent().contains(Character(U'.')));
}

TEST(CharacterSetTests, sharedSetsHoldTheirExactMembers) {
  const auto digits = CharacterSet::asciiNumeric().characters();
  ASSERT_EQ(digits.size(), 10u);
  EXPECT_EQ(digits.front(), Character(U'0'));
  EXPECT_EQ(digits.back(), Character(U'9'));
  EXPECT_TRUE(CharacterSet::none().characters().empty());
  EXPECT_EQ(CharacterSet::openingQuotation().scalarCount(), 5u);
  EXPECT_EQ(CharacterSet::closingQuotation().scalarCount(), 4u);
  EXPECT_EQ(CharacterSet::asciiAlphaNumeric().scalarCount(), 62u);
  EXPECT_EQ(CharacterSet::spaceOrPunctuationOrClosingQuotation().scalarCount(), 11u);

  const CharacterSet& boundary = CharacterSet::potentialContextBoundary();
  for (char32_t member : {U' ', U',', U'\u00A0', U'\U0001F600'}) EXPECT_TRUE(boundary.contains(member)) << static_cast<std::uint32_t>(member);
  for (char32_t other : {U'a', U'\u00E9', U'7', U'\u0301', U'\u0663'}) EXPECT_FALSE(boundary.contains(other)) << static_cast<std::uint32_t>(other);
  // Surrogates are members of the inverted set but never listed.
  EXPECT_TRUE(boundary.contains(char32_t{0xD800}));
  EXPECT_EQ(boundary.scalarCount(), boundary.characters().size());
}

TEST(CharacterSetTests, setAlgebra) {
  CharacterSet set = CharacterSet::range(U'a', U'c');
  set.insert(U'e');
  set.formUnion(CharacterSet{U'd'});
  EXPECT_EQ(set, CharacterSet::range(U'a', U'e'));
  EXPECT_EQ(set.inverted().inverted(), set);
  EXPECT_FALSE(set.inverted().contains(U'c'));
  EXPECT_TRUE(set.inverted().contains(char32_t{0x10FFFF}));
  EXPECT_EQ(CharacterSet().inverted().scalarCount(), 0x110000u - 0x800u);
  EXPECT_EQ(CharacterSet::charactersIn("bca").firstScalars(2), (std::vector<char32_t>{U'a', U'b'}));
}

}  // namespace
}  // namespace lx::foundation

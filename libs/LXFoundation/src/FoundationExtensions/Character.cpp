#include "LXFoundation/FoundationExtensions/Character.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "Foundation/Calendar.h"
#include "FoundationExtensions/StringSegmentation.h"
#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {

namespace {

std::string utf8Of(char32_t scalar) {
  std::string text;
  appendScalar(text, scalar);
  return text;
}

template <std::size_t N>
std::vector<Character> listOf(const std::array<char32_t, N>& scalars) {
  return std::vector<Character>(scalars.begin(), scalars.end());
}

bool equalsAny(const Character& character, const std::vector<Character>& list) {
  return std::find(list.begin(), list.end(), character) != list.end();
}

constexpr std::array<char32_t, 6> kPunctuation = {U'.', U',', U':', U';', U'!', U'?'};
constexpr std::array<char32_t, 8> kOpeningQuotation = {0x22, 0xAB, 0x201C, 0x201E, 0x2019, 0x2033, 0x02DD, 0x275D};
constexpr std::array<char32_t, 6> kClosingQuotation = {0x22, 0x201D, 0xBB, 0x2019, 0x201E, 0x275E};
constexpr std::array<char32_t, 3> kDashes = {0x2D, 0x2013, 0x2014};

}  // namespace

Character::Character(std::string_view utf8) : text_(detail::validUTF8(utf8)), composed_(detail::composedIfChanged(text_)) {}

Character::Character(std::u16string_view utf16) : Character(lossyString(std::span<const char16_t>(utf16))) {}

Character::Character(char32_t scalar) : text_(utf8Of(scalar)), composed_(detail::composedIfChanged(text_)) {}

std::u16string Character::utf16() const { return lossyU16String(std::string_view(text_)); }

std::vector<char32_t> Character::unicodeScalars() const {
  std::vector<char32_t> scalars;
  for (char32_t scalar : LossyDecodingSequence<UTF8>(
           std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()))) {
    scalars.push_back(scalar);
  }
  return scalars;
}

std::size_t Character::scalarCount() const { return detail::scalarCount(text_); }

char32_t Character::firstScalar() const { return text_.empty() ? U'\0' : detail::firstScalar(text_); }

std::optional<char32_t> Character::singleScalar() const {
  if (scalarCount() != 1) return std::nullopt;
  return firstScalar();
}

std::strong_ordering operator<=>(const Character& a, const Character& b) {
  // UTF-8 byte order is code-point order.
  return a.composed().compare(b.composed()) <=> 0;
}

#define LX_SHARED_CHARACTER(name, scalar)   \
  const Character& Character::name() {      \
    static const Character value(scalar);   \
    return value;                           \
  }

LX_SHARED_CHARACTER(space, U'\u0020')
LX_SHARED_CHARACTER(quotationMark, U'\u0022')
LX_SHARED_CHARACTER(apostrophe, U'\u0027')
LX_SHARED_CHARACTER(hyphen, U'\u002D')
LX_SHARED_CHARACTER(dash, U'\u2014')
LX_SHARED_CHARACTER(period, U'\u002E')
LX_SHARED_CHARACTER(ellipsis, U'\u2026')
LX_SHARED_CHARACTER(leftSingleQuotationMark, U'\u2018')
LX_SHARED_CHARACTER(rightSingleQuotationMark, U'\u2019')
LX_SHARED_CHARACTER(leftDoubleQuotationMark, U'\u201C')
LX_SHARED_CHARACTER(rightDoubleQuotationMark, U'\u201D')
LX_SHARED_CHARACTER(nbsp, U'\u00A0')
LX_SHARED_CHARACTER(unicodeByteOrderMark, U'\uFEFF')
LX_SHARED_CHARACTER(unicodeObjectReplacement, U'\uFFFC')
LX_SHARED_CHARACTER(unicodeReplacementChar, U'\uFFFD')
LX_SHARED_CHARACTER(unicodeSwappedByteOrderMark, char32_t{0xFFFE})
LX_SHARED_CHARACTER(unicodeNotAChar, char32_t{0xFFFF})
LX_SHARED_CHARACTER(unicodeZeroWidthSpace, U'\u200B')
LX_SHARED_CHARACTER(unicodeZeroWidthJoiner, U'\u200D')
LX_SHARED_CHARACTER(wordJoiner, U'\u2060')
LX_SHARED_CHARACTER(lineFeed, char32_t{0x0A})
LX_SHARED_CHARACTER(lineTab, char32_t{0x0B})
LX_SHARED_CHARACTER(formFeed, char32_t{0x0C})
LX_SHARED_CHARACTER(enquiry, char32_t{0x05})
LX_SHARED_CHARACTER(carriageReturn, char32_t{0x0D})
LX_SHARED_CHARACTER(nextLine, char32_t{0x85})
LX_SHARED_CHARACTER(lineSeparator, U'\u2028')
LX_SHARED_CHARACTER(paragraphSeparator, U'\u2029')

#undef LX_SHARED_CHARACTER

const Character& Character::crlf() {
  static const Character value(std::string_view("\r\n"));
  return value;
}

bool isReplacementCharacter(const Character& character) { return CharacterSet::replacementCharacters().contains(character); }

bool isASCIIAlpha(const Character& character) {
  static const Character a(U'a'), z(U'z'), upperA(U'A'), upperZ(U'Z');
  return (a <= character && character <= z) || (upperA <= character && character <= upperZ);
}

bool isASCIIAlphanumeric(const Character& character) {
  static const Character zero(U'0'), nine(U'9');
  return isASCIIAlpha(character) || (zero <= character && character <= nine);
}

bool isPunctuation(const Character& character) {
  static const std::vector<Character> list = listOf(kPunctuation);
  return equalsAny(character, list);
}
bool isOpeningQuotation(const Character& character) {
  static const std::vector<Character> list = listOf(kOpeningQuotation);
  return equalsAny(character, list);
}
bool isClosingQuotation(const Character& character) {
  static const std::vector<Character> list = listOf(kClosingQuotation);
  return equalsAny(character, list);
}
bool isAnyDash(const Character& character) {
  static const std::vector<Character> list = listOf(kDashes);
  return equalsAny(character, list);
}

bool isSpaceOrPunctuation(const Character& character) {
  return isPunctuation(character) || character == Character::space();
}

bool isSpaceOrPunctuationOrClosingQuotation(const Character& character) {
  return isPunctuation(character) || isClosingQuotation(character) || character == Character::space();
}

bool isSlackTokenStart(const Character& character) { return CharacterSet::slackTokenStart().contains(character); }
bool isSlackTokenContent(const Character& character) { return CharacterSet::slackTokenContent().contains(character); }
bool isSentenceEndToken(const Character& character) { return CharacterSet::sentenceEnd().contains(character); }
bool isTab(const Character& character) { return character == Character(U'\t'); }

std::int64_t UTF16CodeUnitCount(const Character& character) { return UTF16CodeUnitCount(character.utf8()); }

std::int64_t UTF16CodeUnitCount(std::string_view utf8) {
  std::int64_t count = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++count;  // one unit per scalar...
    if (byte >= 0xF0) ++count;           // ...and one more above U+FFFF
  }
  return count;
}

namespace {

template <class CharT>
std::vector<Character> charactersOf(std::basic_string_view<CharT> text) {
  std::vector<Character> out;
  detail::TextBreaks<CharT> breaks(detail::BreakKind::character, text);
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t next = breaks.following(position);
    out.emplace_back(text.substr(position, next - position));
    position = next;
  }
  return out;
}

}  // namespace

const platform::foundation::Calendar& gregorian() {
  static const platform::foundation::Calendar calendar(platform::foundation::Calendar::Identifier::gregorian);
  return calendar;
}

std::vector<Character> characters(std::string_view utf8) { return charactersOf(utf8); }
std::vector<Character> characters(std::u16string_view utf16) { return charactersOf(utf16); }

}  // namespace lx::foundation

#pragma once

// Character: one extended grapheme cluster (one or more Unicode scalars that read as one
// character), with the shared special characters and the tests on one character.
//
// Guarantees:
// - Two characters are equal when they are canonically equivalent (U+037E GREEK QUESTION
//   MARK equals ";"; "e" with U+0301 equals U+00E9). Characters are ordered by their
//   canonically composed (NFC) scalar sequences, scalar by scalar.
// - A Character holds its text as UTF-8. It is a plain value: any thread may use it.
// - The shared characters are made once, safely from any thread, and never change.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {
class Calendar;
}

namespace lx::foundation {

class Character {
 public:
  // The character whose text is `utf8`, which must be exactly one character. Ill-formed
  // UTF-8 is repaired with U+FFFD.
  explicit Character(std::string_view utf8);
  explicit Character(std::u16string_view utf16);
  // A character of one scalar. Values that are not scalars become U+FFFD.
  Character(char32_t scalar);  // NOLINT(google-explicit-constructor): a scalar is a character

  // The character's text as UTF-8, as it was given.
  [[nodiscard]] const std::string& utf8() const { return text_; }
  [[nodiscard]] std::u16string utf16() const;
  [[nodiscard]] std::vector<char32_t> unicodeScalars() const;
  [[nodiscard]] std::size_t scalarCount() const;
  // The first scalar.
  [[nodiscard]] char32_t firstScalar() const;
  // The scalar of a one-scalar character; none for two or more.
  [[nodiscard]] std::optional<char32_t> singleScalar() const;

  friend bool operator==(const Character& a, const Character& b) { return a.composed() == b.composed(); }
  friend std::strong_ordering operator<=>(const Character& a, const Character& b);
  friend std::ostream& operator<<(std::ostream& out, const Character& character) { return out << character.text_; }

  // Shared characters.
  [[nodiscard]] static const Character& space();                        // U+0020
  [[nodiscard]] static const Character& quotationMark();                // U+0022
  [[nodiscard]] static const Character& apostrophe();                   // U+0027
  [[nodiscard]] static const Character& hyphen();                       // U+002D hyphen-minus
  [[nodiscard]] static const Character& dash();                         // U+2014 em dash
  [[nodiscard]] static const Character& period();                       // U+002E
  [[nodiscard]] static const Character& ellipsis();                     // U+2026
  [[nodiscard]] static const Character& leftSingleQuotationMark();      // U+2018
  [[nodiscard]] static const Character& rightSingleQuotationMark();     // U+2019
  [[nodiscard]] static const Character& leftDoubleQuotationMark();      // U+201C
  [[nodiscard]] static const Character& rightDoubleQuotationMark();     // U+201D
  [[nodiscard]] static const Character& nbsp();                         // U+00A0
  [[nodiscard]] static const Character& unicodeByteOrderMark();         // U+FEFF
  [[nodiscard]] static const Character& unicodeObjectReplacement();     // U+FFFC, an attachment
  [[nodiscard]] static const Character& unicodeReplacementChar();       // U+FFFD
  [[nodiscard]] static const Character& unicodeSwappedByteOrderMark();  // U+FFFE
  [[nodiscard]] static const Character& unicodeNotAChar();              // U+FFFF
  [[nodiscard]] static const Character& unicodeZeroWidthSpace();        // U+200B
  [[nodiscard]] static const Character& unicodeZeroWidthJoiner();       // U+200D
  [[nodiscard]] static const Character& wordJoiner();                   // U+2060
  [[nodiscard]] static const Character& lineFeed();                     // U+000A
  [[nodiscard]] static const Character& lineTab();                      // U+000B
  [[nodiscard]] static const Character& formFeed();                     // U+000C
  [[nodiscard]] static const Character& enquiry();                      // U+0005
  [[nodiscard]] static const Character& carriageReturn();               // U+000D
  [[nodiscard]] static const Character& crlf();                         // U+000D U+000A, one character
  [[nodiscard]] static const Character& nextLine();                     // U+0085
  [[nodiscard]] static const Character& lineSeparator();                // U+2028
  [[nodiscard]] static const Character& paragraphSeparator();           // U+2029

 private:
  // The NFC form, which comparisons use.
  [[nodiscard]] std::string_view composed() const { return composed_.empty() ? std::string_view(text_) : composed_; }

  std::string text_;
  std::string composed_;  // empty when text_ is already composed
};

// Tests on one character. The list tests compare by character equality (canonical
// equivalence); the set tests by CharacterSet::contains (one-scalar characters only).
[[nodiscard]] bool isReplacementCharacter(const Character& character);
// Orders between "a" and "z" or "A" and "Z": a letter with a combining mark that does not
// compose qualifies, except after "z" and "Z"; U+00E9 does not.
[[nodiscard]] bool isASCIIAlpha(const Character& character);
[[nodiscard]] bool isASCIIAlphanumeric(const Character& character);
// . , : ; ! ?
[[nodiscard]] bool isPunctuation(const Character& character);
// U+0022 U+00AB U+201C U+201E U+2019 U+2033 U+02DD U+275D
[[nodiscard]] bool isOpeningQuotation(const Character& character);
// U+0022 U+201D U+00BB U+2019 U+201E U+275E
[[nodiscard]] bool isClosingQuotation(const Character& character);
// U+002D U+2013 U+2014
[[nodiscard]] bool isAnyDash(const Character& character);
[[nodiscard]] bool isSpaceOrPunctuation(const Character& character);
[[nodiscard]] bool isSpaceOrPunctuationOrClosingQuotation(const Character& character);
[[nodiscard]] bool isSlackTokenStart(const Character& character);
[[nodiscard]] bool isSlackTokenContent(const Character& character);
[[nodiscard]] bool isSentenceEndToken(const Character& character);
[[nodiscard]] bool isTab(const Character& character);

// UTF-16 code units: 1 for each scalar up to U+FFFF, 2 for each above.
[[nodiscard]] std::int64_t UTF16CodeUnitCount(const Character& character);
// The length of the text's UTF-16 form.
[[nodiscard]] std::int64_t UTF16CodeUnitCount(std::string_view utf8);
[[nodiscard]] inline std::int64_t UTF16CodeUnitCount(std::u16string_view utf16) {
  return static_cast<std::int64_t>(utf16.size());
}
// The sum over a sequence of characters.
template <std::ranges::input_range Characters>
  requires std::same_as<std::ranges::range_value_t<Characters>, Character>
[[nodiscard]] std::int64_t UTF16CodeUnitCount(const Characters& characters) {
  std::int64_t count = 0;
  for (const Character& character : characters) count += UTF16CodeUnitCount(character);
  return count;
}

// The shared Gregorian calendar (Calendar.gregorian), made once on first use from the
// current time zone and locale, with no other setting changed.
[[nodiscard]] const platform::foundation::Calendar& gregorian();

// The characters of a UTF-8 or UTF-16 text, in order.
[[nodiscard]] std::vector<Character> characters(std::string_view utf8);
[[nodiscard]] std::vector<Character> characters(std::u16string_view utf16);

}  // namespace lx::foundation

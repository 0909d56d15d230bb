#pragma once

// CharacterSet: a set of Unicode scalars, the platform's sets (letters, digits, newlines,
// ...) and the system's shared sets.
//
// Guarantees:
// - Members are code points 0...U+10FFFF; a set is a plain value, any thread may read it.
// - contains(Character) is true only for a character of exactly one scalar that is a
//   member: CR LF, or "a" with a combining accent, is in no set.
// - The shared sets are made once on first use, safely from any thread, and never change.

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "LXFoundation/FoundationExtensions/Character.h"

namespace lx::foundation {

class CharacterSet {
 public:
  // The empty set.
  CharacterSet() = default;
  CharacterSet(std::initializer_list<char32_t> scalars);
  // Every scalar of a closed range.
  [[nodiscard]] static CharacterSet range(char32_t first, char32_t last);
  // Every scalar of a UTF-8 text.
  [[nodiscard]] static CharacterSet charactersIn(std::string_view utf8);

  [[nodiscard]] bool contains(char32_t scalar) const;
  // True when the character is one scalar and that scalar is a member.
  [[nodiscard]] bool contains(const Character& character) const;
  [[nodiscard]] bool isEmpty() const { return bounds_.empty(); }

  void insert(char32_t scalar);
  void insert(char32_t first, char32_t last);  // a closed range
  void formUnion(const CharacterSet& other);
  [[nodiscard]] CharacterSet union_(const CharacterSet& other) const;
  // Every code point 0...U+10FFFF that is not a member.
  [[nodiscard]] CharacterSet inverted() const;

  // Every member as a one-scalar character, in increasing code-point order, without the
  // surrogate code points.
  [[nodiscard]] std::vector<Character> characters() const;
  // The first `limit` members in increasing order, without surrogates.
  [[nodiscard]] std::vector<char32_t> firstScalars(std::size_t limit) const;
  // The number of members, without surrogates.
  [[nodiscard]] std::size_t scalarCount() const;

  friend bool operator==(const CharacterSet&, const CharacterSet&) = default;

  // The platform's sets.
  [[nodiscard]] static const CharacterSet& letters();        // general categories L and M
  [[nodiscard]] static const CharacterSet& decimalDigits();  // Nd
  [[nodiscard]] static const CharacterSet& alphanumerics();  // L, M and N
  [[nodiscard]] static const CharacterSet& newlines();       // U+000A...U+000D, U+0085, U+2028, U+2029

  // The system's shared sets.
  [[nodiscard]] static const CharacterSet& none();
  [[nodiscard]] static const CharacterSet& replacementCharacters();        // U+FFFD
  [[nodiscard]] static const CharacterSet& objectReplacementCharacters();  // U+FFFC
  [[nodiscard]] static const CharacterSet& linefeed();                     // U+000A
  [[nodiscard]] static const CharacterSet& space();                        // U+0020
  [[nodiscard]] static const CharacterSet& sentenceEnd();                  // . ! ?
  [[nodiscard]] static const CharacterSet& punctuation();                  // . , : ; ! ?
  [[nodiscard]] static const CharacterSet& openingQuotation();             // U+0022 U+00AB U+201C U+201E U+2019
  [[nodiscard]] static const CharacterSet& closingQuotation();             // U+0022 U+201D U+00BB U+2019
  [[nodiscard]] static const CharacterSet& asciiAlphaLower();
  [[nodiscard]] static const CharacterSet& asciiAlphaUpper();
  [[nodiscard]] static const CharacterSet& asciiNumeric();
  [[nodiscard]] static const CharacterSet& asciiAlpha();
  [[nodiscard]] static const CharacterSet& asciiAlphaNumeric();
  // "@" and "#": the first character of a mention or channel token of the Slack chat
  // application, and the characters that may follow it.
  [[nodiscard]] static const CharacterSet& slackTokenStart();
  [[nodiscard]] static const CharacterSet& slackTokenContent();
  [[nodiscard]] static const CharacterSet& spaceOrPunctuation();
  [[nodiscard]] static const CharacterSet& spaceOrPunctuationOrClosingQuotation();
  // Every scalar that is neither a letter nor a decimal digit.
  [[nodiscard]] static const CharacterSet& potentialContextBoundary();
  // The 64 characters of random tokens: "0"-"9", "A"-"Z" without "W", "a"-"z", "-", "." and
  // "_".
  [[nodiscard]] static const CharacterSet& nonceCharacterSet();

 private:
  // Sorted, disjoint, non-adjacent half-open ranges: [bounds_[0], bounds_[1]), ...
  std::vector<char32_t> bounds_;
};

}  // namespace lx::foundation

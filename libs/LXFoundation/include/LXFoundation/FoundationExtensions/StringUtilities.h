#pragma once

// General operations on UTF-8 text: trimming, case, word counts, widening a range to words
// or sentences, searching, lossless conversion to bytes and small transformations.
//
// Guarantees:
// - Text is a sequence of characters (extended grapheme clusters); characters compare by
//   canonical equivalence. Positions are byte positions of the UTF-8 text; ranges of
//   positions are half-open. Ill-formed UTF-8 reads as U+FFFD; parts cut from a text (trims,
//   slices) keep its bytes as they are.
// - Whitespace is the Unicode White_Space property of a character's first scalar (U+200B and
//   U+FEFF are not whitespace); a line break is U+000A...U+000D, U+0085, U+2028 or U+2029 as
//   the first scalar (so CR LF is one). Case uses the full case mappings of the root locale
//   ("ß" upper-cases to "SS").
// - Words and sentences are the Unicode word and sentence segments (ICU, not localized).
// - Nothing here fails except rangesOfString with a search range outside the text; every
//   other operation gives a result for every input. Pure functions: any thread may call them.
//
//   trimmingRightNewlines("a\r\n") == "a"
//   wordCount("one two three", 2) == 2
//   convertFromSnakeCaseToCamelCase("my_URL_path") == "myUrlPath"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Data.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/FoundationExtensions/String.h"
#include "LXFoundation/Tasks/Result.h"

namespace platform::foundation {
class Locale;
}

namespace lx::foundation {

using CharacterTest = std::function<bool(const Character&)>;

// Trimming (each gives a new text).
[[nodiscard]] std::string trimmingLeftWhile(std::string_view text, const CharacterTest& predicate);
[[nodiscard]] std::string trimmingRightWhile(std::string_view text, const CharacterTest& predicate);
[[nodiscard]] std::string trimmingLeftWhitespaces(std::string_view text);
[[nodiscard]] std::string trimmingRightWhitespaces(std::string_view text);
[[nodiscard]] std::string trimmingLeftNewlines(std::string_view text);
[[nodiscard]] std::string trimmingRightNewlines(std::string_view text);
[[nodiscard]] std::string trimmingLeftNewlinesAndWhitespaces(std::string_view text);
[[nodiscard]] std::string trimmingRightNewlinesAndWhitespaces(std::string_view text);

// The number of leading characters equal to U+0020; a tab ends the count.
[[nodiscard]] std::int64_t headingWhitespacesCount(std::string_view text);
[[nodiscard]] bool hasMultipleCharacters(std::string_view text);
// Every character is an ASCII letter (or digit) by Character's rules; true for empty text.
[[nodiscard]] bool isASCIIAlpha(std::string_view text);
[[nodiscard]] bool isASCIIAlphanumeric(std::string_view text);
// No cased character that is not upper case: "ABC 12!" and "" are, "AbC" is not.
[[nodiscard]] bool isUppercase(std::string_view text);
// The first character is upper case; false for empty text.
[[nodiscard]] bool isFirstLetterUppercased(std::string_view text);
// The first character upper-cased (lower-cased), the rest unchanged: "ßa" gives "SSa".
[[nodiscard]] std::string firstLetterUppercased(std::string_view text);
[[nodiscard]] std::string firstLetterLowercased(std::string_view text);

// The number of words, counted up to `maximum` (0 for a maximum of 0 or less). The walk
// stops at the first word past the maximum, so it costs the same on a long text.
[[nodiscard]] std::int64_t wordCount(std::string_view text, std::int64_t maximum);
[[nodiscard]] bool wordCountGreaterThanOrEqualTo(std::string_view text, std::int64_t n);
[[nodiscard]] bool wordCountLessThanOrEqualTo(std::string_view text, std::int64_t n);
// a <= count < b; false for an empty range.
[[nodiscard]] bool wordCountInRange(std::string_view text, const Range<std::int64_t>& range);
// a <= count <= b.
[[nodiscard]] bool wordCountInRange(std::string_view text, const ClosedRange<std::int64_t>& range);

// Options of a text search.
enum class CompareOptions : unsigned {
  none = 0,
  caseInsensitive = 1,        // full case folding: "SS" matches "ß"
  literal = 2,                // code-unit equality, no canonical equivalence; matches may split characters
  backwards = 4,              // the last match
  anchored = 8,               // only at the start (with backwards: at the end) of the range
  diacriticInsensitive = 128  // marks are ignored: "e" matches "é"
};
[[nodiscard]] constexpr CompareOptions operator|(CompareOptions a, CompareOptions b) {
  return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
[[nodiscard]] constexpr bool contains(CompareOptions options, CompareOptions option) {
  return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

// A search range outside the text.
class RangesOfStringError final : public CaseError {
 public:
  enum class Case { invalidSearchRange };
  [[nodiscard]] static RangesOfStringError invalidSearchRange() { return RangesOfStringError(Case::invalidSearchRange); }

 private:
  explicit RangesOfStringError(Case value) : CaseError(table(), static_cast<int>(value)) {}
  static const Table& table();
};

// Every match of `searchString` in the search range (the whole text when none), in the order
// found: after each match the search goes on from its end, so matches do not overlap ("aa"
// in "aaa" matches once). Without `literal`, text and search string compare character by
// character under canonical equivalence and matches start and end at character boundaries.
// An empty search string matches nothing. Linear in the text and the search string, whatever
// they hold (user text needs no length cap here).
[[nodiscard]] Result<std::vector<Range<std::size_t>>> rangesOfString(std::string_view text, std::string_view searchString,
                                                                      CompareOptions options = CompareOptions::none,
                                                                      std::optional<Range<std::size_t>> searchRange = std::nullopt);
// The range of the only match (no options), or none for no match or several.
[[nodiscard]] std::optional<Range<std::size_t>> uniqueRange(std::string_view text, std::string_view searchString);

// The longest trailing part whose characters all satisfy the predicate.
[[nodiscard]] std::string_view suffixWhile(std::string_view text, const CharacterTest& predicate);
// The part at a UTF-16 range; none when the range does not convert (its location is
// UTF16Offset::notFound(), it reaches past the end, or a bound is inside a character).
[[nodiscard]] std::optional<std::string_view> substring(std::string_view text, const Range<UTF16Offset>& utf16Range);
// The text with a UTF-16 range replaced; unchanged when the range does not convert.
[[nodiscard]] std::string replacing(std::string_view text, const Range<UTF16Offset>& utf16Range, std::string_view replacement);
// The text with every scalar of `set` replaced (a run of them gives a run of replacements).
[[nodiscard]] std::string replacing(std::string_view text, const CharacterSet& set, std::string_view replacement);

// The range widened to whole words: each bound moves over characters that are not
// whitespace. An empty range inside a word becomes the word. "hello world", 2..<2 gives 0..<5.
[[nodiscard]] Range<std::size_t> extendRangeToWordMargins(std::string_view text, const Range<std::size_t>& range);
// The range widened to the sentences it touches, without their surrounding whitespace; it
// always contains the given range.
[[nodiscard]] Range<std::size_t> extendRangeToSentenceMargins(std::string_view text, const Range<std::size_t>& range);

// The text's bytes in an encoding that loses nothing (ill-formed UTF-8 repaired first).
[[nodiscard]] platform::foundation::Data data(std::string_view text, const String::LosslessEncoding& encoding);

// An empty text with room for `capacity` bytes (init(capacity:)).
[[nodiscard]] std::string stringWithCapacity(std::size_t capacity);

// The text between the locale's quotation delimiters (the current locale's by default),
// or between two U+0022 when the locale gives none.
[[nodiscard]] std::string quoted(std::string_view text);
[[nodiscard]] std::string quoted(std::string_view text, const platform::foundation::Locale& locale);

// "user_id" gives "userId", "my_URL_path" "myUrlPath", "_private" "Private", "a__b" "aB".
[[nodiscard]] std::string convertFromSnakeCaseToCamelCase(std::string_view text);
// Lower case, spaces to "-", split at every scalar that is not a letter, mark or number,
// empty pieces dropped, joined with "-": "Hello, World!" gives "hello-world".
[[nodiscard]] std::string slugified(std::string_view text);
// The last sentence segment, or empty text.
[[nodiscard]] std::string lastSentence(std::string_view text);
// Empty when the text has at most one character or ends with a line feed, ".", "!" or "?";
// otherwise lastSentence.
[[nodiscard]] std::string lastNotFinishedSentence(std::string_view text);
// "The  quick fox" gives "quick fox"; "the" and "theory of" stay.
[[nodiscard]] std::string droppingFirstArticle(std::string_view text);

// The most cells (characters of one text times characters of the other) an edit distance
// may cost; beyond it the distance is not computed.
inline constexpr std::int64_t kLevenshteinMaximumCells = std::int64_t{1} << 24;
// The edit distance in characters (insertions, deletions and substitutions count 1). None
// when both texts are non-empty and their lengths multiply past kLevenshteinMaximumCells:
// user text can be long, and the work grows with the product. Memory is linear.
[[nodiscard]] std::optional<std::int64_t> levenshteinDistance(std::string_view text, std::string_view other);

}  // namespace lx::foundation

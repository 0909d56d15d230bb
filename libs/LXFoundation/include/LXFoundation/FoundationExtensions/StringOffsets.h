#pragma once

// Conversions between UTF-16 offsets (the positions that cross the system's boundaries:
// accessibility ranges, alert ranges, deltas) and positions in a text, and cutting text to a
// UTF-16 budget.
//
// Guarantees:
// - A position ("index") is a code-unit position of the text as it is stored: a UTF-16
//   position in a std::u16string, a byte position in a UTF-8 std::string. Results do not
//   depend on the storage: the same text gives the same offsets in both.
// - An offset outside the text fails with CollectionIndexError<UTF16View>::indexOutOfBounds
//   (start index 0, the offset); an offset inside a character (between the halves of a
//   surrogate pair, before a combining mark, inside an emoji sequence, a flag or CR LF) fails
//   with StringOffsetError::failedToConvertIndex. It is refused, never rounded. Nothing here
//   stops the process on an outside offset, and nothing is logged.
// - For a UTF-16 text an offset converts in constant time (a boundary test); for UTF-8 the
//   conversion walks the text from its start. Convert a range with one safeIndexRange call.
// - Pure functions of their arguments; any thread may call them. Results that are views
//   (std::u16string_view, std::string_view) point into the given text.
//
//   std::u16string text = u"a\U0001F600b";
//   safeIndex(text, UTF16Offset(3));   // 3
//   safeIndex(text, UTF16Offset(2));   // failedToConvertIndex: inside the emoji
//   safeIndex(text, UTF16Offset(5));   // indexOutOfBounds(_, 0, 5)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/FoundationExtensions/StringViews.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// A position that is not a character boundary, or not a position of the text at all.
class StringOffsetError final : public CaseError {
 public:
  enum class Case { failedToConvertIndex };
  [[nodiscard]] static StringOffsetError failedToConvertIndex() { return StringOffsetError(Case::failedToConvertIndex); }
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }

 private:
  explicit StringOffsetError(Case value) : CaseError(table(), static_cast<int>(value)) {}
  static const Table& table();
};

// The errors of an outside offset.
using UTF16OffsetOutOfBounds = CollectionIndexError<UTF16View>;
using CharacterOffsetOutOfBounds = CollectionIndexError<CharacterView>;

// The position at UTF-16 offset n: 0 <= n <= UTF-16 length, and at a character boundary.
[[nodiscard]] Result<std::size_t> safeIndex(std::u16string_view text, UTF16Offset offset);
[[nodiscard]] Result<std::size_t> safeIndex(std::string_view text, UTF16Offset offset);

// Both bounds converted; an out-of-bounds bound is reported before a bound inside a
// character (lower bound first in each test).
[[nodiscard]] Result<Range<std::size_t>> safeIndexRange(std::u16string_view text, const Range<UTF16Offset>& range);
[[nodiscard]] Result<Range<std::size_t>> safeIndexRange(std::string_view text, const Range<UTF16Offset>& range);

// The UTF-16 offsets of a range of positions; failedToConvertIndex for a bound past the end
// or (UTF-8) inside a scalar's bytes.
[[nodiscard]] Result<Range<UTF16Offset>> utf16OffsetRange(std::u16string_view text, const Range<std::size_t>& range);
[[nodiscard]] Result<Range<UTF16Offset>> utf16OffsetRange(std::string_view text, const Range<std::size_t>& range);

// 0 ..< UTF-16 length.
[[nodiscard]] Result<Range<UTF16Offset>> fullUTF16OffsetRange(std::u16string_view text);
[[nodiscard]] Result<Range<UTF16Offset>> fullUTF16OffsetRange(std::string_view text);

// The number of characters before a position; failedToConvertIndex when the position is not
// a character boundary.
[[nodiscard]] Result<CharacterOffset> characterOffsetForUTF16Index(std::u16string_view text, std::size_t index);
[[nodiscard]] Result<CharacterOffset> characterOffsetForUTF16Index(std::string_view text, std::size_t index);

// The number of UTF-16 code units before a position; failedToConvertIndex when it is not a
// position of the text's UTF-16 form.
[[nodiscard]] Result<UTF16Offset> utf16OffsetForCharacterIndex(std::u16string_view text, std::size_t index);
[[nodiscard]] Result<UTF16Offset> utf16OffsetForCharacterIndex(std::string_view text, std::size_t index);

// UTF-16 offset to character offset: out of bounds first, then failedToConvertIndex.
[[nodiscard]] Result<CharacterOffset> characterOffset(std::u16string_view text, UTF16Offset offset);
[[nodiscard]] Result<CharacterOffset> characterOffset(std::string_view text, UTF16Offset offset);

// Character offset to UTF-16 offset: fails with CharacterOffsetOutOfBounds (start index 0)
// unless 0 <= offset <= the number of characters.
[[nodiscard]] Result<UTF16Offset> utf16Offset(std::u16string_view text, CharacterOffset offset);
[[nodiscard]] Result<UTF16Offset> utf16Offset(std::string_view text, CharacterOffset offset);

// The first (last) min(n, UTF-16 length) code units as a new text. The cut ignores
// character boundaries: half a surrogate pair becomes one U+FFFD, so the result never
// exceeds n code units. n must not be negative.
//   prefix(u"a\U0001F600", UTF16Offset(2)) == u"a\uFFFD"
[[nodiscard]] std::u16string prefix(std::u16string_view text, UTF16Offset maxUTF16Length);
[[nodiscard]] std::string prefix(std::string_view text, UTF16Offset maxUTF16Length);
[[nodiscard]] std::u16string suffix(std::u16string_view text, UTF16Offset maxUTF16Length);
[[nodiscard]] std::string suffix(std::string_view text, UTF16Offset maxUTF16Length);

// The text cut at character boundaries into pieces of at most n UTF-16 code units (a single
// character longer than n forms a piece of its own). Pieces are in order, never empty, and
// joined give the text back; the empty text gives one empty piece. n must be at least 1.
//   safeSplit(u"abcdefg", UTF16Offset(3)) == {u"abc", u"def", u"g"}
[[nodiscard]] std::vector<std::u16string_view> safeSplit(std::u16string_view text, UTF16Offset maxUTF16Length);
[[nodiscard]] std::vector<std::string_view> safeSplit(std::string_view text, UTF16Offset maxUTF16Length);

using CharacterPredicate = std::function<bool(const Character&)>;

// Moves the upper bound over the following characters while `predicate` accepts them (the
// lower bound stays); stops at the end. The bounds must be character boundaries.
void expandRangeRight(std::u16string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate);
void expandRangeRight(std::string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate);
// Moves the lower bound over the preceding characters while `predicate` accepts them.
void expandRangeLeft(std::u16string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate);
void expandRangeLeft(std::string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate);

// Whether at least one line break follows the range: a one-scalar character of U+000A to
// U+000D, U+0085, U+2028 or U+2029 (CR LF is one character of two scalars and does not
// count). A range that does not convert gives false.
[[nodiscard]] bool newlineFollows(std::u16string_view text, const Range<UTF16Offset>& range);
[[nodiscard]] bool newlineFollows(std::string_view text, const Range<UTF16Offset>& range);

// The text repeated `count` times; count must not be negative.
[[nodiscard]] std::u16string repeating(std::u16string_view text, CharacterOffset count);
[[nodiscard]] std::string repeating(std::string_view text, CharacterOffset count);

// UTF-8 and UTF-16 forms of a text; ill-formed input is repaired with U+FFFD.
[[nodiscard]] std::u16string toUTF16(std::string_view utf8);
[[nodiscard]] std::string toUTF8(std::u16string_view utf16);

}  // namespace lx::foundation

#include "LXFoundation/FoundationExtensions/StringOffsets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "FoundationExtensions/StringSegmentation.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {

const CaseError::Table& StringOffsetError::table() {
  static constexpr std::array<std::string_view, 1> names = {"failedToConvertIndex"};
  static const Table value{"LXFoundation.StringOffsetError", "StringOffsetError", names};
  return value;
}

namespace {

template <class CharT>
using Text = std::basic_string_view<CharT>;
template <class CharT>
using Breaks = detail::TextBreaks<CharT>;
constexpr auto kCharacter = detail::BreakKind::character;

Error outOfBounds(std::int64_t offset) { return UTF16OffsetOutOfBounds::indexOutOfBounds(UTF16View(), 0, offset); }
Error notABoundary() { return StringOffsetError::failedToConvertIndex(); }

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The UTF-16 width of the scalar at `position`, which moves past it.
std::int64_t nextScalarWidth(std::string_view text, std::size_t& position) {
  return detail::decodeScalar(bytes(text), position) >= 0x10000 ? 2 : 1;
}

// Whether the eight bytes at `position` (which exist) are all ASCII.
bool isASCIIWord(std::string_view text, std::size_t position) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + position, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

enum class WalkStatus { ok, outOfBounds, insideScalar };

// A walk in UTF-16 code units from a known point. For insideScalar, `position` and `units`
// are those of the start of the scalar whose surrogates the target falls between.
struct Walk {
  WalkStatus status;
  std::size_t position;
  std::int64_t units;
};

Walk walkTo(std::u16string_view text, std::size_t, std::int64_t, std::int64_t target) {
  if (target < 0 || static_cast<std::uint64_t>(target) > text.size()) return {WalkStatus::outOfBounds, 0, 0};
  return {WalkStatus::ok, static_cast<std::size_t>(target), target};
}

Walk walkTo(std::string_view text, std::size_t position, std::int64_t units, std::int64_t target) {
  if (target < units) return {WalkStatus::outOfBounds, 0, 0};
  while (units < target) {
    if (position >= text.size()) return {WalkStatus::outOfBounds, 0, 0};
    if (target - units >= 8 && text.size() - position >= 8 && isASCIIWord(text, position)) {
      position += 8;
      units += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      ++position;
      ++units;
      continue;
    }
    std::size_t next = position;
    const std::int64_t width = nextScalarWidth(text, next);
    if (units + width > target) return {WalkStatus::insideScalar, position, units};
    units += width;
    position = next;
  }
  return {WalkStatus::ok, position, units};
}

// The UTF-16 offset of a position, or none when it is not a scalar boundary of the text.
std::optional<std::int64_t> unitsBefore(std::u16string_view text, std::size_t index) {
  if (index > text.size()) return std::nullopt;
  return static_cast<std::int64_t>(index);
}

std::optional<std::int64_t> unitsBefore(std::string_view text, std::size_t index) {
  if (index > text.size()) return std::nullopt;
  std::size_t position = 0;
  std::int64_t units = 0;
  while (position < index) {
    if (index - position >= 8 && isASCIIWord(text, position)) {
      position += 8;
      units += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      ++position;
      ++units;
    } else {
      units += nextScalarWidth(text, position);
    }
  }
  if (position != index) return std::nullopt;
  return units;
}

template <class CharT>
Result<std::size_t> safeIndexOf(Text<CharT> text, UTF16Offset offset) {
  const Walk walk = walkTo(text, 0, 0, offset.rawValue());
  if (walk.status == WalkStatus::outOfBounds) return outOfBounds(offset.rawValue());
  if (walk.status == WalkStatus::insideScalar) return notABoundary();
  Breaks<CharT> breaks(kCharacter, text);
  if (!breaks.isBoundary(walk.position)) return notABoundary();
  return walk.position;
}

template <class CharT>
Result<Range<std::size_t>> safeIndexRangeOf(Text<CharT> text, const Range<UTF16Offset>& range) {
  const std::int64_t lowerOffset = range.lowerBound.rawValue();
  const std::int64_t upperOffset = range.upperBound.rawValue();
  const Walk lower = walkTo(text, 0, 0, lowerOffset);
  if (lower.status == WalkStatus::outOfBounds) return outOfBounds(lowerOffset);
  const Walk upper = walkTo(text, lower.position, lower.units, upperOffset);
  if (upper.status == WalkStatus::outOfBounds) return outOfBounds(upperOffset);
  if (lower.status == WalkStatus::insideScalar) return notABoundary();
  Breaks<CharT> breaks(kCharacter, text);
  if (!breaks.isBoundary(lower.position)) return notABoundary();
  if (upper.status == WalkStatus::insideScalar || !breaks.isBoundary(upper.position)) return notABoundary();
  return Range<std::size_t>(lower.position, upper.position);
}

template <class CharT>
Result<Range<UTF16Offset>> utf16OffsetRangeOf(Text<CharT> text, const Range<std::size_t>& range) {
  const auto lower = unitsBefore(text, range.lowerBound);
  if (!lower) return notABoundary();
  const auto upper = unitsBefore(text, range.upperBound);
  if (!upper) return notABoundary();
  return Range<UTF16Offset>(UTF16Offset(*lower), UTF16Offset(*upper));
}

template <class CharT>
std::int64_t charactersBefore(Breaks<CharT>& breaks, std::size_t index) {
  std::int64_t count = 0;
  for (std::size_t position = 0; position < index;) {
    const std::size_t runEnd = std::min(breaks.singleUnitRunEnd(position), index);
    if (runEnd > position) {
      count += static_cast<std::int64_t>(runEnd - position);
      position = runEnd;
    } else {
      position = breaks.following(position);
      ++count;
    }
  }
  return count;
}

template <class CharT>
Result<CharacterOffset> characterOffsetForIndexOf(Text<CharT> text, std::size_t index) {
  if (index > text.size()) return notABoundary();
  Breaks<CharT> breaks(kCharacter, text);
  if (!breaks.isBoundary(index)) return notABoundary();
  return CharacterOffset(charactersBefore(breaks, index));
}

template <class CharT>
Result<CharacterOffset> characterOffsetOf(Text<CharT> text, UTF16Offset offset) {
  auto index = safeIndexOf(text, offset);
  if (!index) return *index.error();
  Breaks<CharT> breaks(kCharacter, text);
  return CharacterOffset(charactersBefore(breaks, *index.value()));
}

template <class CharT>
Result<UTF16Offset> utf16OffsetOf(Text<CharT> text, CharacterOffset offset) {
  const std::int64_t wanted = offset.rawValue();
  const auto failure = [&] { return CharacterOffsetOutOfBounds::indexOutOfBounds(CharacterView(), 0, wanted); };
  if (wanted < 0) return failure();
  Breaks<CharT> breaks(kCharacter, text);
  std::size_t position = 0;
  for (std::int64_t walked = 0; walked < wanted; ++walked) {
    if (position >= text.size()) return failure();
    position = breaks.following(position);
  }
  return UTF16Offset(*unitsBefore(text, position));
}

std::int64_t utf16Width(std::u16string_view piece) { return static_cast<std::int64_t>(piece.size()); }
std::int64_t utf16Width(std::string_view piece) { return UTF16CodeUnitCount(piece); }

template <class CharT>
std::vector<Text<CharT>> safeSplitOf(Text<CharT> text, UTF16Offset maxUTF16Length) {
  const std::int64_t limit = maxUTF16Length.rawValue();
  if (limit < 1) fatalError("safeSplit needs a maximum UTF-16 length of at least 1");
  if (text.empty()) return {text};
  std::vector<Text<CharT>> pieces;
  Breaks<CharT> breaks(kCharacter, text);
  std::size_t pieceStart = 0;
  std::int64_t pieceLength = 0;
  for (std::size_t position = 0; position < text.size();) {
    // A run of one-unit characters is taken a piece's worth at a time.
    for (std::size_t runEnd = breaks.singleUnitRunEnd(position); position < runEnd;) {
      if (pieceLength >= limit && position > pieceStart) {
        pieces.push_back(text.substr(pieceStart, position - pieceStart));
        pieceStart = position;
        pieceLength = 0;
      }
      const auto take = std::min<std::size_t>(runEnd - position, static_cast<std::size_t>(std::max<std::int64_t>(limit - pieceLength, 1)));
      pieceLength += static_cast<std::int64_t>(take);
      position += take;
    }
    if (position >= text.size()) break;
    const std::size_t next = breaks.following(position);
    const std::int64_t length = utf16Width(text.substr(position, next - position));
    if (pieceLength + length > limit && position > pieceStart) {
      pieces.push_back(text.substr(pieceStart, position - pieceStart));
      pieceStart = position;
      pieceLength = 0;
    }
    pieceLength += length;
    position = next;
  }
  pieces.push_back(text.substr(pieceStart));
  return pieces;
}

template <class CharT>
void expandRangeRightOf(Text<CharT> text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  Breaks<CharT> breaks(kCharacter, text);
  std::size_t upper = range.upperBound;
  while (upper < text.size()) {
    const std::size_t next = breaks.following(upper);
    if (!predicate(Character(text.substr(upper, next - upper)))) break;
    upper = next;
  }
  range = Range<std::size_t>(range.lowerBound, upper);
}

template <class CharT>
void expandRangeLeftOf(Text<CharT> text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  Breaks<CharT> breaks(kCharacter, text);
  std::size_t lower = range.lowerBound;
  while (lower > 0) {
    const std::size_t previous = breaks.preceding(lower);
    if (!predicate(Character(text.substr(previous, lower - previous)))) break;
    lower = previous;
  }
  range = Range<std::size_t>(lower, range.upperBound);
}

template <class CharT>
bool newlineFollowsOf(Text<CharT> text, const Range<UTF16Offset>& range) {
  auto indices = safeIndexRangeOf(text, range);
  if (!indices) return false;
  Breaks<CharT> breaks(kCharacter, text);
  std::size_t position = indices.value()->upperBound;
  bool found = false;
  while (position < text.size()) {
    const std::size_t next = breaks.following(position);
    if (!CharacterSet::newlines().contains(Character(text.substr(position, next - position)))) break;
    found = true;
    position = next;
  }
  return found;
}

template <class CharT>
std::basic_string<CharT> repeatingOf(Text<CharT> text, CharacterOffset count) {
  if (count.rawValue() < 0) fatalError("Cannot repeat a text a negative number of times");
  std::basic_string<CharT> out;
  out.reserve(text.size() * static_cast<std::size_t>(count.rawValue()));
  for (std::int64_t i = 0; i < count.rawValue(); ++i) out.append(text);
  return out;
}

void requireLength(UTF16Offset length) {
  if (length.rawValue() < 0) fatalError("A maximum UTF-16 length must not be negative");
}

std::size_t clampedLength(UTF16Offset length, std::size_t available) {
  requireLength(length);
  return static_cast<std::uint64_t>(length.rawValue()) < available ? static_cast<std::size_t>(length.rawValue()) : available;
}

}  // namespace

Result<std::size_t> safeIndex(std::u16string_view text, UTF16Offset offset) { return safeIndexOf(text, offset); }
Result<std::size_t> safeIndex(std::string_view text, UTF16Offset offset) { return safeIndexOf(text, offset); }

Result<Range<std::size_t>> safeIndexRange(std::u16string_view text, const Range<UTF16Offset>& range) {
  return safeIndexRangeOf(text, range);
}
Result<Range<std::size_t>> safeIndexRange(std::string_view text, const Range<UTF16Offset>& range) {
  return safeIndexRangeOf(text, range);
}

Result<Range<UTF16Offset>> utf16OffsetRange(std::u16string_view text, const Range<std::size_t>& range) {
  return utf16OffsetRangeOf(text, range);
}
Result<Range<UTF16Offset>> utf16OffsetRange(std::string_view text, const Range<std::size_t>& range) {
  return utf16OffsetRangeOf(text, range);
}

Result<Range<UTF16Offset>> fullUTF16OffsetRange(std::u16string_view text) {
  return utf16OffsetRangeOf(text, Range<std::size_t>(0, text.size()));
}
Result<Range<UTF16Offset>> fullUTF16OffsetRange(std::string_view text) {
  return utf16OffsetRangeOf(text, Range<std::size_t>(0, text.size()));
}

Result<CharacterOffset> characterOffsetForUTF16Index(std::u16string_view text, std::size_t index) {
  return characterOffsetForIndexOf(text, index);
}
Result<CharacterOffset> characterOffsetForUTF16Index(std::string_view text, std::size_t index) {
  return characterOffsetForIndexOf(text, index);
}

Result<UTF16Offset> utf16OffsetForCharacterIndex(std::u16string_view text, std::size_t index) {
  const auto units = unitsBefore(text, index);
  if (!units) return notABoundary();
  return UTF16Offset(*units);
}
Result<UTF16Offset> utf16OffsetForCharacterIndex(std::string_view text, std::size_t index) {
  const auto units = unitsBefore(text, index);
  if (!units) return notABoundary();
  return UTF16Offset(*units);
}

Result<CharacterOffset> characterOffset(std::u16string_view text, UTF16Offset offset) {
  return characterOffsetOf(text, offset);
}
Result<CharacterOffset> characterOffset(std::string_view text, UTF16Offset offset) {
  return characterOffsetOf(text, offset);
}

Result<UTF16Offset> utf16Offset(std::u16string_view text, CharacterOffset offset) { return utf16OffsetOf(text, offset); }
Result<UTF16Offset> utf16Offset(std::string_view text, CharacterOffset offset) { return utf16OffsetOf(text, offset); }

std::u16string prefix(std::u16string_view text, UTF16Offset maxUTF16Length) {
  return lossyU16String(std::span<const char16_t>(text.substr(0, clampedLength(maxUTF16Length, text.size()))));
}

std::u16string suffix(std::u16string_view text, UTF16Offset maxUTF16Length) {
  const std::size_t length = clampedLength(maxUTF16Length, text.size());
  return lossyU16String(std::span<const char16_t>(text.substr(text.size() - length)));
}

std::string prefix(std::string_view text, UTF16Offset maxUTF16Length) {
  requireLength(maxUTF16Length);
  const Walk walk = walkTo(text, 0, 0, maxUTF16Length.rawValue());
  if (walk.status == WalkStatus::outOfBounds) return lossyString(text);
  std::string out = lossyString(text.substr(0, walk.position));
  if (walk.status == WalkStatus::insideScalar) appendScalar(out, 0xFFFD);  // the high surrogate alone
  return out;
}

std::string suffix(std::string_view text, UTF16Offset maxUTF16Length) {
  requireLength(maxUTF16Length);
  const std::int64_t total = UTF16CodeUnitCount(lossyString(text));
  if (maxUTF16Length.rawValue() >= total) return lossyString(text);
  const Walk walk = walkTo(text, 0, 0, total - maxUTF16Length.rawValue());
  if (walk.status == WalkStatus::insideScalar) {
    // The cut leaves the low surrogate of this scalar alone.
    std::size_t next = walk.position;
    (void)nextScalarWidth(text, next);
    std::string out;
    appendScalar(out, 0xFFFD);
    out += lossyString(text.substr(next));
    return out;
  }
  return lossyString(text.substr(walk.position));
}

std::vector<std::u16string_view> safeSplit(std::u16string_view text, UTF16Offset maxUTF16Length) {
  return safeSplitOf(text, maxUTF16Length);
}
std::vector<std::string_view> safeSplit(std::string_view text, UTF16Offset maxUTF16Length) {
  return safeSplitOf(text, maxUTF16Length);
}

void expandRangeRight(std::u16string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  expandRangeRightOf(text, range, predicate);
}
void expandRangeRight(std::string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  expandRangeRightOf(text, range, predicate);
}
void expandRangeLeft(std::u16string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  expandRangeLeftOf(text, range, predicate);
}
void expandRangeLeft(std::string_view text, Range<std::size_t>& range, const CharacterPredicate& predicate) {
  expandRangeLeftOf(text, range, predicate);
}

bool newlineFollows(std::u16string_view text, const Range<UTF16Offset>& range) { return newlineFollowsOf(text, range); }
bool newlineFollows(std::string_view text, const Range<UTF16Offset>& range) { return newlineFollowsOf(text, range); }

std::u16string repeating(std::u16string_view text, CharacterOffset count) { return repeatingOf(text, count); }
std::string repeating(std::string_view text, CharacterOffset count) { return repeatingOf(text, count); }

std::u16string toUTF16(std::string_view utf8) { return lossyU16String(utf8); }
std::string toUTF8(std::u16string_view utf16) { return lossyString(std::span<const char16_t>(utf16)); }

}  // namespace lx::foundation

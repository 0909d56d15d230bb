#include "LXFoundation/FoundationExtensions/StringUtilities.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>
#include <unordered_map>

#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include "Foundation/Locale.h"
#include "FoundationExtensions/StringSegmentation.h"
#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::foundation {

const CaseError::Table& RangesOfStringError::table() {
  static constexpr std::array<std::string_view, 1> names = {"invalidSearchRange"};
  static const Table value{"LXFoundation.RangesOfStringError", "RangesOfStringError", names};
  return value;
}

namespace {

using Breaks = detail::TextBreaks<char>;
constexpr auto kCharacter = detail::BreakKind::character;

bool isWhitespaceScalar(char32_t scalar) { return u_isUWhiteSpace(static_cast<UChar32>(scalar)) != 0; }
bool isLineBreakScalar(char32_t scalar) {
  return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}
// The tests on a character's text (a non-empty grapheme).
bool isWhitespace(std::string_view character) { return isWhitespaceScalar(detail::firstScalar(character)); }
bool isLineBreak(std::string_view character) { return isLineBreakScalar(detail::firstScalar(character)); }

template <class Test>
std::size_t leadingEnd(std::string_view text, Test&& test) {
  Breaks breaks(kCharacter, text);
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t next = breaks.following(position);
    if (!test(text.substr(position, next - position))) break;
    position = next;
  }
  return position;
}

template <class Test>
std::size_t trailingStart(std::string_view text, Test&& test) {
  Breaks breaks(kCharacter, text);
  std::size_t position = text.size();
  while (position > 0) {
    const std::size_t previous = breaks.preceding(position);
    if (!test(text.substr(previous, position - previous))) break;
    position = previous;
  }
  return position;
}

auto asCharacterTest(const CharacterTest& predicate) {
  return [&predicate](std::string_view character) { return predicate(Character(character)); };
}

// Calls `body(start, end)` for each character until it returns false.
template <class Body>
void forEachCharacter(std::string_view text, Body&& body) {
  Breaks breaks(kCharacter, text);
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t next = breaks.following(position);
    if (!body(position, next)) return;
    position = next;
  }
}

bool isCased(const Character& character) {
  if (const auto scalar = character.singleScalar(); scalar && u_hasBinaryProperty(static_cast<UChar32>(*scalar), UCHAR_CASED)) {
    return true;
  }
  return detail::uppercased(character.utf8()) != character.utf8() || detail::lowercased(character.utf8()) != character.utf8();
}

bool isUppercaseCharacter(const Character& character) {
  if (const auto scalar = character.singleScalar(); scalar && u_hasBinaryProperty(static_cast<UChar32>(*scalar), UCHAR_UPPERCASE)) {
    return true;
  }
  return detail::uppercased(character.utf8()) == character.utf8() && isCased(character);
}

std::string_view firstCharacter(std::string_view text) {
  if (text.empty()) return text;
  Breaks breaks(kCharacter, text);
  return text.substr(0, breaks.following(0));
}

// --- Search ---------------------------------------------------------------------------

icu::UnicodeString fromUTF8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

const icu::Normalizer2& nfd() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) fatalError("ICU normalization data is missing");
  return *normalizer;
}

// The form in which a search compares one unit (a character, or a scalar when literal).
void appendFolded(std::string& out, std::string_view unit, CompareOptions options) {
  const bool caseInsensitive = contains(options, CompareOptions::caseInsensitive);
  if (unit.size() == 1 && static_cast<unsigned char>(unit[0]) < 0x80) {
    char c = unit[0];
    if (caseInsensitive && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
    return;
  }
  const bool literal = contains(options, CompareOptions::literal);
  const bool diacriticInsensitive = contains(options, CompareOptions::diacriticInsensitive);
  icu::UnicodeString text = fromUTF8(unit);
  UErrorCode status = U_ZERO_ERROR;
  if (!literal || diacriticInsensitive) text = nfd().normalize(text, status);
  if (caseInsensitive) {
    text.foldCase();
    if (!literal) text = nfd().normalize(text, status);
  }
  if (diacriticInsensitive) {
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < text.length();) {
      const UChar32 scalar = text.char32At(i);
      if (u_charType(scalar) != U_NON_SPACING_MARK) kept.append(scalar);
      i += U16_LENGTH(scalar);
    }
    text = kept;
  }
  if (U_FAILURE(status)) {
    out.append(unit);
    return;
  }
  text.toUTF8String(out);
}

// A search range cut into units (characters, or scalars for a literal search), each in its
// compared form, with the source position of every unit.
struct FoldedText {
  std::string folded;
  std::vector<std::size_t> foldedStarts;  // one per unit, then folded.size()
  std::vector<std::size_t> sourceStarts;  // one per unit, then the end of the range
};

FoldedText foldText(std::string_view text, std::size_t from, std::size_t to, CompareOptions options) {
  FoldedText out;
  const std::string_view slice = text.substr(from, to - from);
  out.folded.reserve(slice.size());
  const auto addUnit = [&](std::size_t start, std::size_t end) {
    out.foldedStarts.push_back(out.folded.size());
    out.sourceStarts.push_back(from + start);
    appendFolded(out.folded, slice.substr(start, end - start), options);
  };
  if (contains(options, CompareOptions::literal)) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(slice.data()), slice.size());
    for (std::size_t position = 0; position < slice.size();) {
      const std::size_t start = position;
      (void)detail::decodeScalar(bytes, position);
      addUnit(start, position);
    }
  } else {
    forEachCharacter(slice, [&](std::size_t start, std::size_t end) {
      addUnit(start, end);
      return true;
    });
  }
  out.foldedStarts.push_back(out.folded.size());
  out.sourceStarts.push_back(to);
  return out;
}

std::optional<std::size_t> unitAt(const std::vector<std::size_t>& starts, std::size_t foldedPosition) {
  const auto it = std::lower_bound(starts.begin(), starts.end(), foldedPosition);
  if (it == starts.end() || *it != foldedPosition) return std::nullopt;
  return static_cast<std::size_t>(it - starts.begin());
}

struct UnitMatch {
  std::size_t first;
  std::size_t end;  // one past the last unit
};

// A search text in compared form, with the Knuth-Morris-Pratt tables that keep every
// search linear in the text whatever the search text (no n x m worst case).
struct Needle {
  std::string forward;
  std::string backward;
  std::vector<std::size_t> forwardTable;
  std::vector<std::size_t> backwardTable;
};

std::vector<std::size_t> prefixTable(std::string_view pattern) {
  std::vector<std::size_t> table(pattern.size(), 0);
  for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = table[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    table[i] = k;
  }
  return table;
}

Needle makeNeedle(std::string folded) {
  Needle needle;
  needle.backward.assign(folded.rbegin(), folded.rend());
  needle.forward = std::move(folded);
  needle.forwardTable = prefixTable(needle.forward);
  needle.backwardTable = prefixTable(needle.backward);
  return needle;
}

// Calls `found(j)` with the start j of each occurrence of `pattern` in the sequence
// at(0)...at(length - 1), in order, until it returns true.
template <class At, class Found>
void forEachOccurrence(const std::string& pattern, const std::vector<std::size_t>& table, std::size_t length, At&& at,
                       Found&& found) {
  for (std::size_t i = 0, k = 0; i < length; ++i) {
    const char c = at(i);
    while (k > 0 && c != pattern[k]) k = table[k - 1];
    if (c == pattern[k]) ++k;
    if (k == pattern.size()) {
      if (found(i + 1 - k)) return;
      k = table[k - 1];
    }
  }
}

// One search for `needle` among units [firstUnit, endUnit) of `haystack`.
std::optional<UnitMatch> findOnce(const FoldedText& haystack, const Needle& needle, std::size_t firstUnit,
                                  std::size_t endUnit, CompareOptions options) {
  const std::size_t low = haystack.foldedStarts[firstUnit];
  const std::size_t high = haystack.foldedStarts[endUnit];
  const std::size_t size = needle.forward.size();
  if (size > high - low) return std::nullopt;
  const std::string_view folded(haystack.folded);
  // A match must start and end at unit boundaries.
  const auto unitsOf = [&](std::size_t position) -> std::optional<UnitMatch> {
    const auto first = unitAt(haystack.foldedStarts, position);
    const auto end = unitAt(haystack.foldedStarts, position + size);
    if (!first || !end) return std::nullopt;
    return UnitMatch{*first, *end};
  };
  const bool anchored = contains(options, CompareOptions::anchored);
  const bool backwards = contains(options, CompareOptions::backwards);
  if (anchored) {
    const std::size_t position = backwards ? high - size : low;
    if (folded.compare(position, size, needle.forward) != 0) return std::nullopt;
    return unitsOf(position);
  }
  std::optional<UnitMatch> match;
  if (!backwards) {
    forEachOccurrence(needle.forward, needle.forwardTable, high - low, [&](std::size_t i) { return folded[low + i]; },
                      [&](std::size_t j) { return (match = unitsOf(low + j)).has_value(); });
  } else {
    forEachOccurrence(needle.backward, needle.backwardTable, high - low, [&](std::size_t i) { return folded[high - 1 - i]; },
                      [&](std::size_t j) { return (match = unitsOf(high - j - size)).has_value(); });
  }
  return match;
}

std::vector<Range<std::size_t>> searchAll(std::string_view text, std::string_view searchString, CompareOptions options,
                                          const Range<std::size_t>& range, std::size_t limit) {
  std::vector<Range<std::size_t>> matches;
  if (searchString.empty()) return matches;
  const std::string validNeedle = detail::validUTF8(searchString);
  const Needle needle = makeNeedle(foldText(validNeedle, 0, validNeedle.size(), options).folded);
  if (needle.forward.empty()) return matches;
  const FoldedText haystack = foldText(text, range.lowerBound, range.upperBound, options);
  const std::size_t endUnit = haystack.sourceStarts.size() - 1;
  std::size_t firstUnit = 0;
  while (matches.size() < limit) {
    const auto match = findOnce(haystack, needle, firstUnit, endUnit, options);
    if (!match) break;
    matches.emplace_back(haystack.sourceStarts[match->first], haystack.sourceStarts[match->end]);
    firstUnit = match->end;
  }
  return matches;
}

// --- Encodings ------------------------------------------------------------------------

template <class Unit>
void appendUnit(platform::foundation::Data& out, Unit unit, bool bigEndian) {
  for (std::size_t i = 0; i < sizeof(Unit); ++i) {
    const std::size_t shift = bigEndian ? (sizeof(Unit) - 1 - i) * 8 : i * 8;
    out.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(unit) >> shift) & 0xFF));
  }
}

}  // namespace

// --- Trimming and tests ---------------------------------------------------------------

std::string trimmingLeftWhile(std::string_view text, const CharacterTest& predicate) {
  return std::string(text.substr(leadingEnd(text, asCharacterTest(predicate))));
}
std::string trimmingRightWhile(std::string_view text, const CharacterTest& predicate) {
  return std::string(text.substr(0, trailingStart(text, asCharacterTest(predicate))));
}
std::string trimmingLeftWhitespaces(std::string_view text) { return std::string(text.substr(leadingEnd(text, isWhitespace))); }
std::string trimmingRightWhitespaces(std::string_view text) {
  return std::string(text.substr(0, trailingStart(text, isWhitespace)));
}
std::string trimmingLeftNewlines(std::string_view text) { return std::string(text.substr(leadingEnd(text, isLineBreak))); }
std::string trimmingRightNewlines(std::string_view text) { return std::string(text.substr(0, trailingStart(text, isLineBreak))); }
std::string trimmingLeftNewlinesAndWhitespaces(std::string_view text) {
  return std::string(text.substr(leadingEnd(text, [](std::string_view c) { return isLineBreak(c) || isWhitespace(c); })));
}
std::string trimmingRightNewlinesAndWhitespaces(std::string_view text) {
  return std::string(text.substr(0, trailingStart(text, [](std::string_view c) { return isLineBreak(c) || isWhitespace(c); })));
}

std::int64_t headingWhitespacesCount(std::string_view text) {
  std::int64_t count = 0;
  forEachCharacter(text, [&](std::size_t start, std::size_t end) {
    if (text.substr(start, end - start) != " ") return false;
    ++count;
    return true;
  });
  return count;
}

bool hasMultipleCharacters(std::string_view text) {
  if (text.empty()) return false;
  Breaks breaks(kCharacter, text);
  return breaks.following(0) < text.size();
}

bool isASCIIAlpha(std::string_view text) {
  bool all = true;
  forEachCharacter(text, [&](std::size_t start, std::size_t end) {
    all = isASCIIAlpha(Character(text.substr(start, end - start)));
    return all;
  });
  return all;
}

bool isASCIIAlphanumeric(std::string_view text) {
  bool all = true;
  forEachCharacter(text, [&](std::size_t start, std::size_t end) {
    all = isASCIIAlphanumeric(Character(text.substr(start, end - start)));
    return all;
  });
  return all;
}

bool isUppercase(std::string_view text) {
  bool all = true;
  forEachCharacter(text, [&](std::size_t start, std::size_t end) {
    const Character character(text.substr(start, end - start));
    all = isUppercaseCharacter(character) || !isCased(character);
    return all;
  });
  return all;
}

bool isFirstLetterUppercased(std::string_view text) {
  if (text.empty()) return false;
  return isUppercaseCharacter(Character(firstCharacter(text)));
}

std::string firstLetterUppercased(std::string_view text) {
  const std::string_view first = firstCharacter(text);
  return detail::uppercased(detail::validUTF8(first)) + std::string(text.substr(first.size()));
}

std::string firstLetterLowercased(std::string_view text) {
  const std::string_view first = firstCharacter(text);
  return detail::lowercased(detail::validUTF8(first)) + std::string(text.substr(first.size()));
}

// --- Words ----------------------------------------------------------------------------

std::int64_t wordCount(std::string_view text, std::int64_t maximum) {
  if (maximum <= 0) return 0;
  detail::TextBreaks<char> words(detail::BreakKind::word, text);
  std::int64_t count = 0;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t next = words.following(position);
    // Segments of spaces and punctuation have the "none" status; words have another.
    if (next > position && words.ruleStatus() >= UBRK_WORD_NONE_LIMIT) {
      if (count >= maximum) break;
      ++count;
    }
    position = next;
  }
  return count;
}

bool wordCountGreaterThanOrEqualTo(std::string_view text, std::int64_t n) { return wordCount(text, n) == n; }

bool wordCountLessThanOrEqualTo(std::string_view text, std::int64_t n) {
  const std::int64_t maximum = n == std::numeric_limits<std::int64_t>::max() ? n : n + 1;
  return wordCount(text, maximum) <= n;
}

bool wordCountInRange(std::string_view text, const Range<std::int64_t>& range) {
  if (range.isEmpty()) return false;
  const std::int64_t count = wordCount(text, range.upperBound);
  return range.lowerBound <= count && count < range.upperBound;
}

bool wordCountInRange(std::string_view text, const ClosedRange<std::int64_t>& range) {
  const std::int64_t upper = range.upperBound;
  const std::int64_t count = wordCount(text, upper == std::numeric_limits<std::int64_t>::max() ? upper : upper + 1);
  return range.lowerBound <= count && count <= upper;
}

// --- Searching and slicing ------------------------------------------------------------

Result<std::vector<Range<std::size_t>>> rangesOfString(std::string_view text, std::string_view searchString,
                                                       CompareOptions options, std::optional<Range<std::size_t>> searchRange) {
  if (searchRange && searchRange->upperBound > text.size()) return RangesOfStringError::invalidSearchRange();
  return searchAll(text, searchString, options, searchRange.value_or(Range<std::size_t>(0, text.size())),
                   std::numeric_limits<std::size_t>::max());
}

std::optional<Range<std::size_t>> uniqueRange(std::string_view text, std::string_view searchString) {
  const auto matches = searchAll(text, searchString, CompareOptions::none, Range<std::size_t>(0, text.size()), 2);
  if (matches.size() != 1) return std::nullopt;
  return matches.front();
}

std::string_view suffixWhile(std::string_view text, const CharacterTest& predicate) {
  return text.substr(trailingStart(text, asCharacterTest(predicate)));
}

std::optional<std::string_view> substring(std::string_view text, const Range<UTF16Offset>& utf16Range) {
  if (utf16Range.lowerBound == UTF16Offset::notFound()) return std::nullopt;
  auto positions = safeIndexRange(text, utf16Range);
  if (!positions) return std::nullopt;
  const Range<std::size_t> range = *positions.value();
  return text.substr(range.lowerBound, range.upperBound - range.lowerBound);
}

std::string replacing(std::string_view text, const Range<UTF16Offset>& utf16Range, std::string_view replacement) {
  const auto part = substring(text, utf16Range);
  if (!part) return std::string(text);
  const auto lower = static_cast<std::size_t>(part->data() - text.data());
  std::string out(text.substr(0, lower));
  out.append(replacement);
  out.append(text.substr(lower + part->size()));
  return out;
}

std::string replacing(std::string_view text, const CharacterSet& set, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    const char32_t scalar = detail::decodeScalar(bytes, position);
    if (set.contains(scalar)) {
      out.append(replacement);
    } else {
      out.append(text.substr(start, position - start));
    }
  }
  return out;
}

Range<std::size_t> extendRangeToWordMargins(std::string_view text, const Range<std::size_t>& range) {
  Breaks breaks(kCharacter, text);
  std::size_t lower = std::min(range.lowerBound, text.size());
  std::size_t upper = std::min(range.upperBound, text.size());
  while (lower > 0) {
    const std::size_t previous = breaks.preceding(lower);
    if (isWhitespace(text.substr(previous, lower - previous))) break;
    lower = previous;
  }
  while (upper < text.size()) {
    const std::size_t next = breaks.following(upper);
    if (isWhitespace(text.substr(upper, next - upper))) break;
    upper = next;
  }
  return {lower, upper};
}

Range<std::size_t> extendRangeToSentenceMargins(std::string_view text, const Range<std::size_t>& range) {
  const std::size_t lower = range.lowerBound;
  const std::size_t upper = range.upperBound;
  if (text.empty() || upper > text.size()) return range;
  detail::TextBreaks<char> sentences(detail::BreakKind::sentence, text);
  std::optional<std::size_t> sentenceStart;
  std::optional<std::size_t> sentenceEnd;
  std::size_t token = lower >= text.size() ? sentences.preceding(text.size())
                                           : (sentences.isBoundary(lower) ? lower : sentences.preceding(lower));
  while (token < text.size()) {
    const std::size_t end = sentences.following(token);
    if (token <= lower) sentenceStart = token;
    if (end >= upper) {
      sentenceEnd = end;
      break;
    }
    token = end;
  }
  if (!sentenceStart || !sentenceEnd) return range;
  const std::string_view sentence = text.substr(*sentenceStart, *sentenceEnd - *sentenceStart);
  const std::size_t spanStart = *sentenceStart + leadingEnd(sentence, isWhitespace);
  const std::string_view rest = text.substr(spanStart, *sentenceEnd - spanStart);
  const std::size_t spanEnd = spanStart + trailingStart(rest, isWhitespace);
  return {std::min(lower, spanStart), std::max(upper, spanEnd)};
}

// --- Conversions ----------------------------------------------------------------------

const String::LosslessEncoding& String::LosslessEncoding::utf8() {
  static const LosslessEncoding value(Encoding::utf8);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf16() {
  static const LosslessEncoding value(Encoding::utf16);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf16BigEndian() {
  static const LosslessEncoding value(Encoding::utf16BigEndian);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf16LittleEndian() {
  static const LosslessEncoding value(Encoding::utf16LittleEndian);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf32() {
  static const LosslessEncoding value(Encoding::utf32);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf32BigEndian() {
  static const LosslessEncoding value(Encoding::utf32BigEndian);
  return value;
}
const String::LosslessEncoding& String::LosslessEncoding::utf32LittleEndian() {
  static const LosslessEncoding value(Encoding::utf32LittleEndian);
  return value;
}

platform::foundation::Data data(std::string_view text, const String::LosslessEncoding& encoding) {
  using Encoding = String::LosslessEncoding::Encoding;
  const std::string valid = detail::validUTF8(text);
  platform::foundation::Data out;
  constexpr bool machineBigEndian = std::endian::native == std::endian::big;
  switch (encoding.encoding()) {
    case Encoding::utf8:
      out.assign(valid.begin(), valid.end());
      break;
    case Encoding::utf16:
    case Encoding::utf16BigEndian:
    case Encoding::utf16LittleEndian: {
      const bool bigEndian = encoding.encoding() == Encoding::utf16 ? machineBigEndian : encoding.encoding() == Encoding::utf16BigEndian;
      if (encoding.encoding() == Encoding::utf16) appendUnit(out, char16_t{0xFEFF}, bigEndian);
      for (char16_t unit : lossyU16String(std::string_view(valid))) appendUnit(out, unit, bigEndian);
      break;
    }
    case Encoding::utf32:
    case Encoding::utf32BigEndian:
    case Encoding::utf32LittleEndian: {
      const bool bigEndian = encoding.encoding() == Encoding::utf32 ? machineBigEndian : encoding.encoding() == Encoding::utf32BigEndian;
      if (encoding.encoding() == Encoding::utf32) appendUnit(out, char32_t{0xFEFF}, bigEndian);
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size());
      for (char32_t scalar : LossyDecodingSequence<UTF8>(bytes)) appendUnit(out, scalar, bigEndian);
      break;
    }
  }
  return out;
}

std::string stringWithCapacity(std::size_t capacity) {
  std::string out;
  out.reserve(capacity);
  return out;
}

std::string quoted(std::string_view text) { return quoted(text, platform::foundation::Locale::current()); }

std::string quoted(std::string_view text, const platform::foundation::Locale& locale) {
  std::string open = "\"";
  std::string close = "\"";
  UErrorCode status = U_ZERO_ERROR;
  ULocaleData* data = ulocdata_open(locale.identifier().c_str(), &status);
  if (U_SUCCESS(status) && data != nullptr) {
    std::array<UChar, 8> start{};
    std::array<UChar, 8> end{};
    UErrorCode startStatus = U_ZERO_ERROR;
    UErrorCode endStatus = U_ZERO_ERROR;
    const std::int32_t startLength = ulocdata_getDelimiter(data, ULOCDATA_QUOTATION_START, start.data(), 8, &startStatus);
    const std::int32_t endLength = ulocdata_getDelimiter(data, ULOCDATA_QUOTATION_END, end.data(), 8, &endStatus);
    if (U_SUCCESS(startStatus) && U_SUCCESS(endStatus) && startLength > 0 && endLength > 0) {
      open = toUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(start.data()), static_cast<std::size_t>(startLength)));
      close = toUTF8(std::u16string_view(reinterpret_cast<const char16_t*>(end.data()), static_cast<std::size_t>(endLength)));
    }
  }
  if (data != nullptr) ulocdata_close(data);
  return open + std::string(text) + close;
}

std::string convertFromSnakeCaseToCamelCase(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = text.find('_', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += first ? std::string(piece) : detail::capitalized(detail::validUTF8(piece));
    first = false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::string slugified(std::string_view text) {
  std::string lower = detail::lowercased(detail::validUTF8(text));
  std::replace(lower.begin(), lower.end(), ' ', '-');
  const CharacterSet& alphanumerics = CharacterSet::alphanumerics();
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(lower.data()), lower.size());
  std::string out;
  std::string piece;
  const auto flush = [&] {
    if (piece.empty()) return;
    if (!out.empty()) out.push_back('-');
    out += piece;
    piece.clear();
  };
  for (std::size_t position = 0; position < lower.size();) {
    const std::size_t start = position;
    const char32_t scalar = detail::decodeScalar(bytes, position);
    if (alphanumerics.contains(scalar)) {
      piece.append(lower, start, position - start);
    } else {
      flush();
    }
  }
  flush();
  return out;
}

std::string lastSentence(std::string_view text) {
  if (text.empty()) return {};
  detail::TextBreaks<char> sentences(detail::BreakKind::sentence, text);
  return std::string(text.substr(sentences.preceding(text.size())));
}

std::string lastNotFinishedSentence(std::string_view text) {
  if (!hasMultipleCharacters(text)) return {};
  Breaks breaks(kCharacter, text);
  const std::size_t lastStart = breaks.preceding(text.size());
  static const CharacterSet finishing{U'\n', U'.', U'!', U'?'};
  if (finishing.contains(Character(text.substr(lastStart)))) return {};
  return lastSentence(text);
}

std::string droppingFirstArticle(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (pieces.size() < 2) return std::string(text);
  const std::string article = detail::lowercased(detail::validUTF8(pieces.front()));
  if (article != "a" && article != "an" && article != "the") return std::string(text);
  std::string out;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (i > 1) out.push_back(' ');
    out.append(pieces[i]);
  }
  return out;
}

std::optional<std::int64_t> levenshteinDistance(std::string_view text, std::string_view other) {
  // Characters become small integers once, so the table compares integers.
  std::unordered_map<std::string, std::int32_t> ids;
  const auto idsOf = [&](std::string_view source) {
    std::vector<std::int32_t> out;
    forEachCharacter(source, [&](std::size_t start, std::size_t end) {
      const Character character(source.substr(start, end - start));
      std::string key = detail::composedIfChanged(character.utf8());
      if (key.empty()) key = character.utf8();
      out.push_back(ids.try_emplace(std::move(key), static_cast<std::int32_t>(ids.size())).first->second);
      return true;
    });
    return out;
  };
  const std::vector<std::int32_t> a = idsOf(text);
  const std::vector<std::int32_t> b = idsOf(other);
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  if (n == 0) return m;
  if (m == 0) return n;
  if (n > kLevenshteinMaximumCells / m) return std::nullopt;

  std::vector<std::int64_t> previous(static_cast<std::size_t>(m) + 1);
  std::vector<std::int64_t> current(static_cast<std::size_t>(m) + 1);
  for (std::int64_t j = 0; j <= m; ++j) previous[static_cast<std::size_t>(j)] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<std::int64_t>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::int64_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace lx::foundation

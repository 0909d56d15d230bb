#include "FoundationExtensions/StringSegmentation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <limits>
#include <utility>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation::detail {

namespace {

// Break iterators are not thread-safe and costly to make, so each thread keeps the ones it
// made and lends them out one walk at a time.
struct IteratorPool {
  std::array<std::vector<std::unique_ptr<icu::BreakIterator>>, 3> free;
};

IteratorPool& pool() {
  thread_local IteratorPool instance;
  return instance;
}

std::unique_ptr<icu::BreakIterator> makeIterator(BreakKind kind) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& root = icu::Locale::getRoot();
  std::unique_ptr<icu::BreakIterator> iterator;
  switch (kind) {
    case BreakKind::character:
      iterator.reset(icu::BreakIterator::createCharacterInstance(root, status));
      break;
    case BreakKind::word:
      iterator.reset(icu::BreakIterator::createWordInstance(root, status));
      break;
    case BreakKind::sentence:
      iterator.reset(icu::BreakIterator::createSentenceInstance(root, status));
      break;
  }
  if (U_FAILURE(status) || !iterator) fatalError("ICU break iterator data is missing");
  return iterator;
}

// Whether no grapheme cluster rule can join `unit` to a neighbour that is also simple: in
// UTF-16 everything below U+0300 (no marks, joiners, prepends, Hangul or regional
// indicators there), in UTF-8 the ASCII bytes. CR LF is the one pair that stays joined.
bool isSimple(char16_t unit) { return unit < 0x300; }
bool isSimple(char unit) { return static_cast<unsigned char>(unit) < 0x80; }

template <class CharT>
bool simplePairBreaks(CharT before, CharT after) {
  return isSimple(before) && isSimple(after) && !(before == CharT('\r') && after == CharT('\n'));
}

void setText(icu::BreakIterator& iterator, std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUChars(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
  iterator.setText(&ut, status);  // the iterator keeps its own shallow clone
  utext_close(&ut);
  if (U_FAILURE(status)) fatalError("ICU could not take a text");
}

void setText(icu::BreakIterator& iterator, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
  iterator.setText(&ut, status);
  utext_close(&ut);
  if (U_FAILURE(status)) fatalError("ICU could not take a text");
}

}  // namespace

template <class CharT>
TextBreaks<CharT>::TextBreaks(BreakKind kind, std::basic_string_view<CharT> text) : kind_(kind), text_(text) {
  // ICU counts positions in 32 bits.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    fatalError("Text segmentation supports texts of up to 2^31 code units");
  }
}

template <class CharT>
TextBreaks<CharT>::~TextBreaks() {
  if (iterator_) pool().free[static_cast<std::size_t>(kind_)].push_back(std::move(iterator_));
}

template <class CharT>
icu::BreakIterator& TextBreaks<CharT>::iterator() {
  if (!iterator_) {
    auto& free = pool().free[static_cast<std::size_t>(kind_)];
    if (free.empty()) {
      iterator_ = makeIterator(kind_);
    } else {
      iterator_ = std::move(free.back());
      free.pop_back();
    }
    setText(*iterator_, text_);
  }
  return *iterator_;
}

namespace {

// --- Scalars of either storage ----------------------------------------------------------

struct ScalarAt {
  char32_t scalar;
  std::size_t start;
  std::size_t end;
};

bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The scalar that starts at `position` (< size). A lone surrogate is a scalar of its own, as
// ICU reads it.
ScalarAt scalarAt(std::u16string_view text, std::size_t position) {
  const char16_t unit = text[position];
  if (isHigh(unit) && position + 1 < text.size() && isLow(text[position + 1])) {
    const char32_t scalar = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(text[position + 1]) - 0xDC00);
    return {scalar, position, position + 2};
  }
  return {unit, position, position + 1};
}

ScalarAt scalarAt(std::string_view text, std::size_t position) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::size_t end = position;
  const char32_t scalar = decodeScalar(bytes, end);
  return {scalar, position, end};
}

// The scalar that ends at `position` (> 0, a scalar boundary).
ScalarAt scalarBefore(std::u16string_view text, std::size_t position) {
  if (position >= 2 && isLow(text[position - 1]) && isHigh(text[position - 2])) return scalarAt(text, position - 2);
  return {text[position - 1], position - 1, position};
}

ScalarAt scalarBefore(std::string_view text, std::size_t position) {
  // A lead byte at most three bytes back whose sequence ends exactly here; otherwise the
  // last byte is an ill-formed piece of its own.
  for (std::size_t back = 1; back <= 4 && back <= position; ++back) {
    const auto byte = static_cast<unsigned char>(text[position - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const ScalarAt candidate = scalarAt(text, position - back);
    if (candidate.end == position) return candidate;
    break;
  }
  return {0xFFFD, position - 1, position};
}

// Whether `position` (0 < position < size) lies inside one scalar's code units.
bool isInsideScalar(std::u16string_view text, std::size_t position) { return isHigh(text[position - 1]) && isLow(text[position]); }

bool isInsideScalar(std::string_view text, std::size_t position) {
  if ((static_cast<unsigned char>(text[position]) & 0xC0) != 0x80) return false;
  for (std::size_t back = 1; back <= 3 && back <= position; ++back) {
    const auto byte = static_cast<unsigned char>(text[position - back]);
    if ((byte & 0xC0) == 0x80) continue;
    return scalarAt(text, position - back).end > position;
  }
  return false;
}

// --- Grapheme cluster rules (Unicode Standard Annex #29) on ICU's property data --------

bool isExtendedPictographic(char32_t scalar) {
  return scalar >= 0xA9 && u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EXTENDED_PICTOGRAPHIC) != 0;
}

// The Grapheme_Cluster_Break values of the basic multilingual plane, read from ICU once.
const std::array<std::uint8_t, 0x10000>& basicPlaneClusterBreaks() {
  static const auto table = [] {
    auto values = std::make_unique<std::array<std::uint8_t, 0x10000>>();
    for (UChar32 c = 0; c < 0x10000; ++c) {
      (*values)[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
    }
    return values;
  }();
  return *table;
}

int clusterBreak(char32_t scalar) {
  if (scalar < 0x10000) return basicPlaneClusterBreaks()[scalar];
  return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

enum class PairRule { breaks, joins, afterZeroWidthJoiner, betweenRegionalIndicators };

// The rules that look at the two scalars around a position alone; two rules need the text
// before them (an emoji sequence joined by ZWJ, and pairs of regional indicators).
PairRule pairRule(char32_t before, char32_t after) {
  const int a = clusterBreak(before);
  const int b = clusterBreak(after);
  if (a == U_GCB_CR && b == U_GCB_LF) return PairRule::joins;                                     // GB3
  if (a == U_GCB_CONTROL || a == U_GCB_CR || a == U_GCB_LF) return PairRule::breaks;               // GB4
  if (b == U_GCB_CONTROL || b == U_GCB_CR || b == U_GCB_LF) return PairRule::breaks;               // GB5
  if (a == U_GCB_L && (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT)) return PairRule::joins;  // GB6
  if ((a == U_GCB_LV || a == U_GCB_V) && (b == U_GCB_V || b == U_GCB_T)) return PairRule::joins;  // GB7
  if ((a == U_GCB_LVT || a == U_GCB_T) && b == U_GCB_T) return PairRule::joins;                   // GB8
  if (b == U_GCB_EXTEND || b == U_GCB_ZWJ || b == U_GCB_SPACING_MARK) return PairRule::joins;      // GB9, GB9a
  if (a == U_GCB_PREPEND) return PairRule::joins;                                                  // GB9b
  if (a == U_GCB_ZWJ && isExtendedPictographic(after)) return PairRule::afterZeroWidthJoiner;     // GB11
  if (a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR) return PairRule::betweenRegionalIndicators;  // GB12, GB13
  return PairRule::breaks;                                                                          // GB999
}

}  // namespace

template <class CharT>
bool TextBreaks<CharT>::joinsAfterZeroWidthJoiner(std::size_t position) const {
  // GB11: ExtPict Extend* ZWJ x ExtPict. `position` follows the ZWJ.
  std::size_t at = scalarBefore(text_, position).start;
  while (at > 0) {
    const ScalarAt previous = scalarBefore(text_, at);
    if (clusterBreak(previous.scalar) != U_GCB_EXTEND) return isExtendedPictographic(previous.scalar);
    at = previous.start;
  }
  return false;
}

template <class CharT>
bool TextBreaks<CharT>::joinsRegionalIndicators(std::size_t position) {
  // GB12, GB13: regional indicators pair up from the start of their run, so two of them
  // join when an odd number of them ends at `position`. Every regional indicator has the
  // same width, so the count follows from the run's start; the run last found is kept so
  // that walks through a long run stay linear.
  const auto inKnownRun = [&](std::size_t at) { return regionalRunStart_ <= at && at <= regionalRunEnd_; };
  std::size_t runStart = position;
  while (!inKnownRun(runStart) && runStart > 0) {
    const ScalarAt previous = scalarBefore(text_, runStart);
    if (clusterBreak(previous.scalar) != U_GCB_REGIONAL_INDICATOR) break;
    runStart = previous.start;
  }
  if (inKnownRun(runStart)) {
    runStart = regionalRunStart_;
    regionalRunEnd_ = std::max(regionalRunEnd_, position);
  } else {
    regionalRunStart_ = runStart;
    regionalRunEnd_ = position;
  }
  const std::size_t width = scalarAt(text_, runStart).end - runStart;
  return ((position - runStart) / width) % 2 == 1;
}

template <class CharT>
bool TextBreaks<CharT>::isBoundary(std::size_t position) {
  if (position == 0 || position >= text_.size()) return position <= text_.size();
  if (kind_ != BreakKind::character) return iterator().isBoundary(static_cast<std::int32_t>(position));
  if (simplePairBreaks(text_[position - 1], text_[position])) return true;
  if (isInsideScalar(text_, position)) return false;
  switch (pairRule(scalarBefore(text_, position).scalar, scalarAt(text_, position).scalar)) {
    case PairRule::breaks:
      return true;
    case PairRule::joins:
      return false;
    case PairRule::afterZeroWidthJoiner:
      return !joinsAfterZeroWidthJoiner(position);
    case PairRule::betweenRegionalIndicators:
      return !joinsRegionalIndicators(position);
  }
  return true;
}

template <class CharT>
std::size_t TextBreaks<CharT>::following(std::size_t position) {
  if (kind_ != BreakKind::character) {
    const std::int32_t next = iterator().following(static_cast<std::int32_t>(position));
    return next == icu::BreakIterator::DONE ? text_.size() : static_cast<std::size_t>(next);
  }
  if (position + 1 >= text_.size()) return text_.size();
  if (simplePairBreaks(text_[position], text_[position + 1])) return position + 1;
  std::size_t next = scalarAt(text_, position).end;
  while (next < text_.size() && !isBoundary(next)) next = scalarAt(text_, next).end;
  return std::min(next, text_.size());
}

template <class CharT>
std::size_t TextBreaks<CharT>::preceding(std::size_t position) {
  if (kind_ != BreakKind::character) {
    const std::int32_t previous = iterator().preceding(static_cast<std::int32_t>(position));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
  }
  if (position <= 1) return 0;
  if (position <= text_.size() && simplePairBreaks(text_[position - 2], text_[position - 1])) return position - 1;
  std::size_t previous = scalarBefore(text_, std::min(position, text_.size())).start;
  while (previous > 0 && !isBoundary(previous)) previous = scalarBefore(text_, previous).start;
  return previous;
}

template <class CharT>
std::size_t TextBreaks<CharT>::singleUnitRunEnd(std::size_t position) const {
  if (kind_ != BreakKind::character) return position;
  std::size_t end = position;
  while (end + 1 < text_.size() && simplePairBreaks(text_[end], text_[end + 1])) ++end;
  return end;
}

template <class CharT>
std::int32_t TextBreaks<CharT>::ruleStatus() const {
  return iterator_ ? iterator_->getRuleStatus() : 0;
}

template class TextBreaks<char>;
template class TextBreaks<char16_t>;

}  // namespace lx::foundation::detail

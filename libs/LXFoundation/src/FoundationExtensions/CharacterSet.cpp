#include "LXFoundation/FoundationExtensions/CharacterSet.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include <unicode/uniset.h>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {

namespace {

constexpr char32_t kEnd = 0x110000;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

using Ranges = std::vector<std::pair<char32_t, char32_t>>;  // half-open

std::vector<char32_t> merged(Ranges ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<char32_t> bounds;
  for (const auto& [first, end] : ranges) {
    if (first >= end) continue;
    if (!bounds.empty() && first <= bounds.back()) {
      bounds.back() = std::max(bounds.back(), end);
    } else {
      bounds.push_back(first);
      bounds.push_back(end);
    }
  }
  return bounds;
}

Ranges rangesOf(const std::vector<char32_t>& bounds) {
  Ranges ranges;
  for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) ranges.emplace_back(bounds[i], bounds[i + 1]);
  return ranges;
}

CharacterSet fromPattern(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeSet set(icu::UnicodeString(pattern, -1, US_INV), status);
  if (U_FAILURE(status)) fatalError("ICU property data is missing");
  CharacterSet out;
  for (std::int32_t i = 0; i < set.getRangeCount(); ++i) {
    out.insert(static_cast<char32_t>(set.getRangeStart(i)), static_cast<char32_t>(set.getRangeEnd(i)));
  }
  return out;
}

CharacterSet unionOf(std::initializer_list<const CharacterSet*> sets) {
  CharacterSet out = CharacterSet::none();
  for (const CharacterSet* set : sets) out.formUnion(*set);
  return out;
}

// Calls `body` with every member outside the surrogates, in order, while it returns true.
template <class Body>
void forEachScalar(const std::vector<char32_t>& bounds, Body&& body) {
  for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
    for (char32_t scalar = bounds[i]; scalar < bounds[i + 1]; ++scalar) {
      if (scalar >= kSurrogateFirst && scalar <= kSurrogateLast) {
        scalar = kSurrogateLast;
        continue;
      }
      if (!body(scalar)) return;
    }
  }
}

}  // namespace

CharacterSet::CharacterSet(std::initializer_list<char32_t> scalars) {
  Ranges ranges;
  for (char32_t scalar : scalars) {
    if (scalar < kEnd) ranges.emplace_back(scalar, scalar + 1);
  }
  bounds_ = merged(std::move(ranges));
}

CharacterSet CharacterSet::range(char32_t first, char32_t last) {
  CharacterSet set;
  set.insert(first, last);
  return set;
}

CharacterSet CharacterSet::charactersIn(std::string_view utf8) {
  CharacterSet set;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  Ranges ranges;
  for (char32_t scalar : LossyDecodingSequence<UTF8>(bytes)) ranges.emplace_back(scalar, scalar + 1);
  set.bounds_ = merged(std::move(ranges));
  return set;
}

bool CharacterSet::contains(char32_t scalar) const {
  const auto position = std::upper_bound(bounds_.begin(), bounds_.end(), scalar) - bounds_.begin();
  return (position % 2) == 1;
}

bool CharacterSet::contains(const Character& character) const {
  const std::optional<char32_t> scalar = character.singleScalar();
  return scalar.has_value() && contains(*scalar);
}

void CharacterSet::insert(char32_t scalar) { insert(scalar, scalar); }

void CharacterSet::insert(char32_t first, char32_t last) {
  if (first > last || first >= kEnd) return;
  Ranges ranges = rangesOf(bounds_);
  ranges.emplace_back(first, std::min<char32_t>(last, kEnd - 1) + 1);
  bounds_ = merged(std::move(ranges));
}

void CharacterSet::formUnion(const CharacterSet& other) {
  Ranges ranges = rangesOf(bounds_);
  const Ranges more = rangesOf(other.bounds_);
  ranges.insert(ranges.end(), more.begin(), more.end());
  bounds_ = merged(std::move(ranges));
}

CharacterSet CharacterSet::union_(const CharacterSet& other) const {
  CharacterSet out = *this;
  out.formUnion(other);
  return out;
}

CharacterSet CharacterSet::inverted() const {
  CharacterSet out;
  if (bounds_.empty() || bounds_.front() != 0) out.bounds_.push_back(0);
  for (char32_t bound : bounds_) {
    if (bound != 0 && bound != kEnd) out.bounds_.push_back(bound);
  }
  if (bounds_.empty() || bounds_.back() != kEnd) out.bounds_.push_back(kEnd);
  return out;
}

std::vector<Character> CharacterSet::characters() const {
  std::vector<Character> out;
  forEachScalar(bounds_, [&](char32_t scalar) {
    out.emplace_back(scalar);
    return true;
  });
  return out;
}

std::vector<char32_t> CharacterSet::firstScalars(std::size_t limit) const {
  std::vector<char32_t> out;
  if (limit == 0) return out;
  forEachScalar(bounds_, [&](char32_t scalar) {
    out.push_back(scalar);
    return out.size() < limit;
  });
  return out;
}

std::size_t CharacterSet::scalarCount() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < bounds_.size(); i += 2) {
    count += bounds_[i + 1] - bounds_[i];
    const char32_t overlapFirst = std::max(bounds_[i], kSurrogateFirst);
    const char32_t overlapEnd = std::min<char32_t>(bounds_[i + 1], kSurrogateLast + 1);
    if (overlapFirst < overlapEnd) count -= overlapEnd - overlapFirst;
  }
  return count;
}

#define LX_SHARED_SET(name, ...)          \
  const CharacterSet& CharacterSet::name() { \
    static const CharacterSet value = __VA_ARGS__; \
    return value;                          \
  }

LX_SHARED_SET(letters, fromPattern("[[:L:][:M:]]"))
LX_SHARED_SET(decimalDigits, fromPattern("[:Nd:]"))
LX_SHARED_SET(alphanumerics, fromPattern("[[:L:][:M:][:N:]]"))
LX_SHARED_SET(newlines, CharacterSet({0x0A, 0x0B, 0x0C, 0x0D, 0x85, 0x2028, 0x2029}))

LX_SHARED_SET(none, CharacterSet())
LX_SHARED_SET(replacementCharacters, CharacterSet({0xFFFD}))
LX_SHARED_SET(objectReplacementCharacters, CharacterSet({0xFFFC}))
LX_SHARED_SET(linefeed, CharacterSet({0x0A}))
LX_SHARED_SET(space, CharacterSet({0x20}))
LX_SHARED_SET(sentenceEnd, CharacterSet({U'.', U'!', U'?'}))
LX_SHARED_SET(punctuation, CharacterSet({U'.', U',', U':', U';', U'!', U'?'}))
LX_SHARED_SET(openingQuotation, CharacterSet({0x22, 0xAB, 0x201C, 0x201E, 0x2019}))
LX_SHARED_SET(closingQuotation, CharacterSet({0x22, 0x201D, 0xBB, 0x2019}))
LX_SHARED_SET(asciiAlphaLower, range(U'a', U'z'))
LX_SHARED_SET(asciiAlphaUpper, range(U'A', U'Z'))
LX_SHARED_SET(asciiNumeric, range(U'0', U'9'))
LX_SHARED_SET(asciiAlpha, unionOf({&asciiAlphaLower(), &asciiAlphaUpper()}))
LX_SHARED_SET(asciiAlphaNumeric, unionOf({&asciiAlpha(), &asciiNumeric()}))
LX_SHARED_SET(slackTokenStart, CharacterSet({U'@', U'#'}))
LX_SHARED_SET(slackTokenContent, asciiAlphaNumeric().union_(CharacterSet({U'.', U'-'})))
LX_SHARED_SET(spaceOrPunctuation, unionOf({&space(), &punctuation()}))
LX_SHARED_SET(spaceOrPunctuationOrClosingQuotation, unionOf({&spaceOrPunctuation(), &closingQuotation()}))
LX_SHARED_SET(potentialContextBoundary, letters().union_(decimalDigits()).inverted())
LX_SHARED_SET(nonceCharacterSet, charactersIn("0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._"))

#undef LX_SHARED_SET

}  // namespace lx::foundation

#include "RichDelta/Utility/ChunkSplittingStrategy.h"

#include "LXFoundation/FoundationExtensions/StringViews.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::delta {

namespace {

using Split = foundation::Result<std::pair<std::u16string, std::u16string>>;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::int64_t characterCount(std::u16string_view text) { return foundation::CharacterView(text).count(); }

// Whether a regional indicator (U+1F1E6...U+1F1FF) starts at `at`.
bool isRegionalIndicatorAt(std::u16string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == 0xD83C && text[at + 1] >= 0xDDE6 && text[at + 1] <= 0xDDFF;
}

// The character count of whole[cut...], the same number as counting that text on its own,
// without walking all of it. After a position that is a character boundary both of the whole
// and of the suffix, the two segment alike (no rule looks back across a boundary in a way
// that the start of a text changes), so the suffix's characters are its own up to that
// position plus the whole's after it, which follow from the whole's count. When no such
// position turns up soon (inside runs of regional indicators, whose pairing depends on the
// run's start) the suffix is counted in full.
std::int64_t suffixCharacterCount(std::u16string_view whole, std::size_t cut, std::int64_t wholeCount) {
  const std::u16string_view suffix = whole.substr(cut);
  // The walk below starts at the whole's start: a suffix shorter than the prefix is cheaper
  // to count outright.
  if (suffix.size() <= cut || isRegionalIndicatorAt(whole, cut) ||
      (cut >= 2 && isRegionalIndicatorAt(whole, cut - 2))) {
    return characterCount(suffix);
  }
  const foundation::CharacterView wholeView(whole);
  const foundation::CharacterView suffixView(suffix);
  // The whole's boundaries in (0, wholeAt], walked up to the first one after the cut.
  std::size_t wholeAt = 0;
  std::int64_t wholeBoundaries = 0;
  do {
    wholeAt = wholeView.indexAfter(wholeAt);
    ++wholeBoundaries;
  } while (wholeAt <= cut);
  // The suffix's boundaries in (cut, suffixAt], positions counted in the whole.
  std::size_t suffixAt = cut + suffixView.indexAfter(0);
  std::int64_t suffixBoundaries = 1;
  constexpr int kMaxSteps = 64;
  for (int step = 0; wholeAt != suffixAt; ++step) {
    if (step == kMaxSteps) return characterCount(suffix);
    if (suffixAt < wholeAt) {
      suffixAt = cut + suffixView.indexAfter(suffixAt - cut);
      ++suffixBoundaries;
    } else {
      wholeAt = wholeView.indexAfter(wholeAt);
      ++wholeBoundaries;
    }
  }
  return suffixBoundaries + (wholeCount - wholeBoundaries);
}

}  // namespace

foundation::Result<std::pair<std::u16string, std::u16string>> SplitByUTF16CodeUnits::split(const Chunk& chunk,
                                                                                          Size prefixSize) const {
  Memo memo;
  return split(chunk, prefixSize, memo);
}

foundation::Result<std::pair<std::u16string, std::u16string>> SplitByUTF16CodeUnits::split(const Chunk& chunk,
                                                                                          Size prefixSize,
                                                                                          Memo& memo) const {
  const auto length = static_cast<std::int64_t>(chunk.size());
  if (prefixSize.rawValue() < 1 || prefixSize.rawValue() >= length) return SplitError(SplitError::impossible);
  const auto cut = static_cast<std::size_t>(prefixSize.rawValue());
  // Either part would hold half of a surrogate pair, which is no text.
  if (isHighSurrogate(chunk[cut - 1]) && isLowSurrogate(chunk[cut])) {
    return SplitError(SplitError::stringConversionFailure);
  }
  const std::u16string_view whole(chunk);
  const std::u16string_view prefix = whole.substr(0, cut);
  const std::u16string_view suffix = whole.substr(cut);
  if (!memo.characterCount) memo.characterCount = characterCount(whole);
  const std::int64_t wholeCount = *memo.characterCount;
  const std::int64_t suffixCount = suffixCharacterCount(whole, cut, wholeCount);
  if (characterCount(prefix) + suffixCount != wholeCount) return SplitError(SplitError::charactersCountInconsistency);
  memo.characterCount = suffixCount;
  return std::pair(std::u16string(prefix), std::u16string(suffix));
}

namespace detail {

namespace {
const foundation::Logger& systemLogger() {
  static const foundation::Logger logger(foundation::Logger::Name::system());
  return logger;
}
// Entries carry the location of the check in splitAndCheck, not of this file.
constexpr auto noExtra = [] { return foundation::Logger::Extra(); };
}  // namespace

void logSplitPrecondition(const std::string& prefixSize, const std::string& chunkSize, std::source_location where) {
  systemLogger().error([&] { return foundation::Logger::Message("Precondition: expected 0 < ", prefixSize, " < ", chunkSize); },
                       noExtra, where);
}

void logSplitPrefixPostcondition(const std::string& measuredPrefix, const std::string& prefixSize,
                                 std::source_location where) {
  systemLogger().error(
      [&] { return foundation::Logger::Message("Postcondition: expected ", measuredPrefix, " == ", prefixSize); }, noExtra,
      where);
}

void logSplitSumPostcondition(const std::string& measuredPrefix, const std::string& measuredSuffix,
                              const std::string& chunkSize, std::source_location where) {
  systemLogger().error(
      [&] {
        return foundation::Logger::Message("Postcondition: expected ", measuredPrefix, " + ", measuredSuffix, " == ",
                                           chunkSize);
      },
      noExtra, where);
}

}  // namespace detail

}  // namespace lx::delta

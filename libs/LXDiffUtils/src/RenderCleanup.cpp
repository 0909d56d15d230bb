#include "RenderCleanup.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LXDiffUtils/ChangeMeasures.h"
#include "LXDiffUtils/DiffPieceAnnotations.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"
#include "LXFoundation/FoundationExtensions/StringUtilities.h"
#include "LXFoundation/Logging/LogPlace.h"
#include "LXFoundation/Logging/Logger.h"
#include "ReplacementMeasures.h"
#include "TextCharacters.h"

namespace lx::diff::detail {

namespace {

using foundation::Logger;

constexpr std::u16string_view kSpace = u" ";

DiffPiecePtr hiddenPiece(Operation operation, std::u16string text) {
  return makePiece(operation, std::move(text), true, 0, false);
}

std::u16string joined(const Characters& characters, std::size_t from, std::size_t to) {
  std::u16string text;
  for (std::size_t i = from; i < to; ++i) text += characters[i];
  return text;
}

// The last part of the text split at each space, empty parts dropped; none when there is none.
std::optional<std::u16string_view> lastWord(std::u16string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t space = text.rfind(u' ', end - 1);
    const std::size_t start = space == std::u16string_view::npos ? 0 : space + 1;
    if (start < end) return text.substr(start, end - start);
    if (space == std::u16string_view::npos) break;
    end = space;
  }
  return std::nullopt;
}

// Whether the first characters are equal once each is lower-cased; two missing first
// characters count as equal, one missing as different.
bool firstCharactersMatchIgnoringCase(const Characters& a, const Characters& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return lowercased(a.front()) == lowercased(b.front());
}

bool equalCharacters(const Characters& a, std::size_t aFrom, const Characters& b, std::size_t bFrom) {
  if (a.size() - aFrom != b.size() - bFrom) return false;
  for (std::size_t i = 0; aFrom + i < a.size(); ++i) {
    if (a[aFrom + i] != b[bFrom + i]) return false;
  }
  return true;
}

std::size_t countDifference(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

// The replacement rules of the medium mode for the delete `previous` and the insert `current`.
void refineReplacement(DiffList& out, const DiffPiecePtr& previous, const DiffPiecePtr& current) {
  const std::u16string_view oldText = previous->text;
  const std::u16string_view newText = current->text;
  if (isSentenceStartRecase(out, oldText, newText)) {
    splitRecasedInsertion(out, previous, current);
    return;
  }
  const Characters oldCharacters = characterViews(oldText);
  const Characters newCharacters = characterViews(newText);
  if (oldCharacters.size() == newCharacters.size() && firstCharactersMatchIgnoringCase(oldCharacters, newCharacters) &&
      equalCharacters(oldCharacters, oldCharacters.empty() ? 0 : 1, newCharacters, newCharacters.empty() ? 0 : 1)) {
    showFirstLetterOnly(out, previous, current);
    return;
  }
  // The count test first: it is the cheapest and gives the same outcome.
  if (countDifference(oldCharacters.size(), newCharacters.size()) >= 4 ||
      !detail::isSingleEditRun(oldCharacters, newCharacters) ||
      detail::longestCommonSubstringLength(oldCharacters, newCharacters) <= 3) {
    out.push_back(previous);
    out.push_back(current);
    return;
  }
  if (const auto range = changedRange(oldCharacters, newCharacters)) {
    const auto [from, to] = *range;
    previous->hideFromPresentation = true;
    out.push_back(previous);
    if (from > 0) out.push_back(hiddenPiece(Operation::insert, joined(newCharacters, 0, from)));
    out.push_back(makePiece(Operation::insert, joined(newCharacters, from, to)));
    if (to < newCharacters.size()) {
      out.push_back(hiddenPiece(Operation::insert, joined(newCharacters, to, newCharacters.size())));
    }
    return;
  }
  const auto removed = changedRange(newCharacters, oldCharacters);
  if (!removed) {
    out.push_back(previous);
    out.push_back(current);
    return;
  }
  const auto [from, to] = *removed;
  if (from > 0) {
    const std::u16string prefix = joined(oldCharacters, 0, from);
    out.push_back(hiddenPiece(Operation::delete_, prefix));
    out.push_back(hiddenPiece(Operation::insert, prefix));
  }
  out.push_back(makePiece(Operation::delete_, joined(oldCharacters, from, to)));
  if (to < oldCharacters.size()) {
    const std::u16string suffix = joined(oldCharacters, to, oldCharacters.size());
    out.push_back(hiddenPiece(Operation::delete_, suffix));
    out.push_back(hiddenPiece(Operation::insert, suffix));
  }
}

}  // namespace

RenderMode renderMode(double shareOfChangedText) {
  if (shareOfChangedText > 0.4) return RenderMode::heavy;
  if (shareOfChangedText < 0.1) return RenderMode::light;
  return RenderMode::medium;
}

DiffList refineWordPairs(const DiffList& pieces) {
  const RenderMode mode = renderMode(percentOfChangedText(pieces));
  DiffList out;
  out.reserve(pieces.size() + 4);
  for (const DiffPiecePtr& current : pieces) {
    if (out.empty()) {
      out.push_back(current);
      continue;
    }
    DiffPiecePtr previous = std::move(out.back());
    out.pop_back();
    if (previous->operation == Operation::delete_ && current->operation == Operation::insert) {
      switch (mode) {
        case RenderMode::heavy:
          previous->hideFromPresentation = true;
          out.push_back(std::move(previous));
          out.push_back(current);
          break;
        case RenderMode::light:
          out.push_back(std::move(previous));
          out.push_back(current);
          break;
        case RenderMode::medium:
          refineReplacement(out, previous, current);
          break;
      }
      continue;
    }
    if (isSpaceEdgedInsertion(*current)) {
      hideLastEmptySpace(current, previous, out);
    } else {
      out.push_back(std::move(previous));
      out.push_back(current);
    }
  }
  return out;
}

void hideLastEmptySpace(const DiffPiecePtr& current, const DiffPiecePtr& previous, DiffList& out) {
  static const Logger logger(Logger::Name::memory());
  constexpr std::string_view function = "hideLastEmptySpace(_:_:)";
  const std::u16string& text = current->text;
  const Characters characters = characterViews(text);
  const bool starts = !characters.empty() && characters.front() == kSpace;
  const bool ends = !characters.empty() && characters.back() == kSpace;

  if (starts && ends) {
    foundation::logAt(logger, foundation::LogLevel::info, {__FILE__, function, __LINE__}, [&] {
      return Logger::Message("Insertion contains spaces from both ends. Needs to cover this scenario. Word: ",
                             foundation::Private(foundation::toUTF8(text)));
    });
  } else if (!starts && !ends) {
    foundation::logAt(logger, foundation::LogLevel::error, {__FILE__, function, __LINE__},
                      "No spaces around insertion are detected.");
  } else if (ends && characters.size() >= 2 && isLetter(characters[characters.size() - 2])) {
    out.push_back(previous);
    out.push_back(makePiece(Operation::insert, text.substr(0, text.size() - kSpace.size())));
    out.push_back(hiddenPiece(Operation::insert, std::u16string(kSpace)));
    return;
  } else if (starts && characters.size() >= 2 && isLetter(characters[1])) {
    out.push_back(previous);
    out.push_back(hiddenPiece(Operation::insert, std::u16string(kSpace)));
    out.push_back(makePiece(Operation::insert, text.substr(kSpace.size())));
    return;
  }
  out.push_back(previous);
  out.push_back(current);
}

bool isAtSentenceStart(const DiffList& out) {
  if (out.empty()) return true;
  const DiffPiece& last = *out.back();
  if (last.operation == Operation::delete_) return false;
  const std::string trimmed = foundation::trimmingRightWhitespaces(foundation::toUTF8(last.text));
  return trimmed.ends_with('.');
}

bool isSentenceStartRecase(const DiffList& out, std::u16string_view oldText, std::u16string_view newText) {
  if (!isAtSentenceStart(out)) return false;
  const auto oldWord = lastWord(oldText);
  const auto newWord = lastWord(newText);
  if (!oldWord || !newWord) return false;
  const Characters oldCharacters = characterViews(*oldWord);
  const Characters newCharacters = characterViews(*newWord);
  return firstCharactersMatchIgnoringCase(oldCharacters, newCharacters) && lowercased(*oldWord) == lowercased(*newWord);
}

bool isSpaceEdgedInsertion(const DiffPiece& piece) {
  if (piece.operation != Operation::insert) return false;
  const Characters characters = characterViews(piece.text);
  return characters.size() > 1 && (characters.front() == kSpace || characters.back() == kSpace);
}

void splitRecasedInsertion(DiffList& out, const DiffPiecePtr& previous, const DiffPiecePtr& current) {
  previous->hideFromPresentation = true;
  out.push_back(previous);
  const Characters characters = characterViews(current->text);
  std::optional<std::size_t> lastSpace;
  for (std::size_t i = characters.size(); i > 0; --i) {
    if (characters[i - 1] == kSpace) {
      lastSpace = i - 1;
      break;
    }
  }
  if (!lastSpace) {
    out.push_back(current);
    return;
  }
  out.push_back(makePiece(Operation::insert, joined(characters, 0, *lastSpace) + std::u16string(kSpace)));
  out.push_back(hiddenPiece(Operation::insert, joined(characters, *lastSpace + 1, characters.size())));
}

void showFirstLetterOnly(DiffList& out, const DiffPiecePtr& previous, const DiffPiecePtr& current) {
  previous->hideFromPresentation = true;
  out.push_back(previous);
  const Characters characters = characterViews(current->text);
  const std::size_t first = characters.empty() ? 0 : 1;
  out.push_back(makePiece(Operation::insert, joined(characters, 0, first)));
  out.push_back(hiddenPiece(Operation::insert, joined(characters, first, characters.size())));
}

bool isSingleEditRun(std::u16string_view a, std::u16string_view b) {
  return detail::isSingleEditRun(characterViews(a), characterViews(b));
}

std::size_t longestCommonSubstringLength(std::u16string_view a, std::u16string_view b) {
  return detail::longestCommonSubstringLength(characterViews(a), characterViews(b));
}

}  // namespace lx::diff::detail

#include "RenderPasses.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <unicode/utf16.h>

#include "DiffCharacterSets.h"
#include "LXDiffUtils/ChangeMeasures.h"
#include "LXDiffUtils/DiffPieceAnnotations.h"
#include "LXDiffUtils/DiffToRender.h"
#include "LXDiffUtils/GroupedDiffSequence.h"
#include "LXDiffUtils/WordDiff.h"
#include "RenderCleanup.h"
#include "TextCharacters.h"

namespace lx::diff {

namespace detail {

namespace {

constexpr std::int64_t kMaximumSimilarCharacters = 30;
constexpr std::int64_t kMinimumSimilarCharacters = 2;
constexpr std::int64_t kMaximumSimilarCountDifference = 2;
constexpr std::int64_t kMaximumSimilarDistance = 2;

// The pieces between two word-bearing equal pieces, and the list they are merged into.
class ChangeRunMerger {
 public:
  ChangeRunMerger(DiffList& result, bool heavy) : result_(result), heavy_(heavy) {}

  void add(const DiffPiecePtr& piece) { pending_.push_back(piece); }

  void flushPendingRun() {
    if (!heavy_) {
      for (const DiffPiecePtr& piece : pending_) {
        if (piece->hideFromPresentation) {
          result_.insert(result_.end(), pending_.begin(), pending_.end());
          pending_.clear();
          return;
        }
      }
    }
    std::size_t front = 0;
    std::u16string prefix;
    while (front < pending_.size() && pending_[front]->operation == Operation::equal) prefix += pending_[front++]->text;
    std::size_t back = pending_.size();
    while (back > front && pending_[back - 1]->operation == Operation::equal) --back;
    std::u16string suffix;
    for (std::size_t i = back; i < pending_.size(); ++i) suffix += pending_[i]->text;

    std::u16string oldText;
    std::u16string newText;
    bool hidden = false;
    for (std::size_t i = front; i < back; ++i) {
      const DiffPiece& piece = *pending_[i];
      switch (piece.operation) {
        case Operation::equal:
          oldText += piece.text;
          newText += piece.text;
          break;
        case Operation::insert:
          newText += piece.text;
          break;
        case Operation::delete_:
          oldText += piece.text;
          hidden = hidden || piece.hideFromPresentation;
          break;
      }
    }

    if (!prefix.empty()) {
      if (!result_.empty() && result_.back()->operation == Operation::equal) {
        result_.back()->text += prefix;
      } else {
        result_.push_back(makePiece(Operation::equal, std::move(prefix)));
      }
    }
    if (!oldText.empty()) result_.push_back(makePiece(Operation::delete_, std::move(oldText), hidden, 0, false));
    if (!newText.empty()) result_.push_back(makePiece(Operation::insert, std::move(newText)));
    if (!suffix.empty()) result_.push_back(makePiece(Operation::equal, std::move(suffix)));
    pending_.clear();
  }

 private:
  DiffList& result_;
  const bool heavy_;
  DiffList pending_;
};

}  // namespace

bool containsWordCharacter(std::u16string_view text) {
  const std::vector<std::size_t> boundaries = characterBoundaries(text);
  const foundation::CharacterSet& wordCharacters = renderWordCharacters();
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    std::size_t offset = boundaries[i];
    UChar32 scalar = 0;
    U16_NEXT(text.data(), offset, boundaries[i + 1], scalar);
    if (offset == boundaries[i + 1] && wordCharacters.contains(static_cast<char32_t>(scalar))) return true;
  }
  return false;
}

DiffList mergeChangeRuns(const DiffList& pieces) {
  DiffList result;
  if (pieces.empty()) return result;
  ChangeRunMerger merger(result, percentOfChangedText(pieces) > 0.4);
  for (const DiffPiecePtr& piece : pieces) {
    if (piece->operation == Operation::equal && containsWordCharacter(piece->text)) merger.flushPendingRun();
    merger.add(piece);
  }
  merger.flushPendingRun();
  return result;
}

DiffList splitSentenceInsertions(const DiffList& pieces) {
  constexpr std::u16string_view separator = u". ";
  DiffList result;
  result.reserve(pieces.size());
  for (const DiffPiecePtr& piece : pieces) {
    const std::size_t at = piece->operation == Operation::insert ? piece->text.find(separator) : std::u16string::npos;
    if (at == std::u16string::npos || piece->text.find(separator, at + separator.size()) != std::u16string::npos) {
      result.push_back(piece);
      continue;
    }
    const bool hidden = piece->hideFromPresentation;
    result.push_back(makePiece(Operation::insert, piece->text.substr(0, at + 1), hidden, 0, false));
    result.push_back(makePiece(Operation::insert, u" ", true, 0, false));
    result.push_back(makePiece(Operation::insert, piece->text.substr(at + separator.size()), hidden, 0, false));
  }
  return result;
}

DiffList& assignGroupIDs(DiffList& pieces) {
  std::int64_t counter = 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    DiffPiece& piece = *pieces[i];
    switch (piece.operation) {
      case Operation::delete_:
      case Operation::insert:
        piece.groupID = counter;
        break;
      case Operation::equal:
        piece.groupID = 0;
        if (i > 0) ++counter;
        break;
    }
  }
  return pieces;
}

DiffList& markPhoneticallySimilarGroups(DiffList& pieces) {
  DiffList changes;
  for (const DiffPiecePtr& piece : pieces) {
    if (piece->groupID != 0) changes.push_back(piece);
  }
  for (const auto run : grouped(changes)) {
    std::u16string oldText;
    std::u16string newText;
    bool hasDelete = false;
    bool hasInsert = false;
    for (const DiffPiecePtr& piece : run) {
      if (piece->operation == Operation::delete_) {
        oldText += piece->text;
        hasDelete = true;
      } else if (piece->operation == Operation::insert) {
        newText += piece->text;
        hasInsert = true;
      }
    }
    if (!hasDelete || !hasInsert) continue;
    const auto oldCount = static_cast<std::int64_t>(characterCount(oldText));
    const auto newCount = static_cast<std::int64_t>(characterCount(newText));
    if (oldCount > kMaximumSimilarCharacters || newCount > kMaximumSimilarCharacters) continue;
    if (oldCount < kMinimumSimilarCharacters || newCount < kMinimumSimilarCharacters) continue;
    if (oldCount - newCount > kMaximumSimilarCountDifference || newCount - oldCount > kMaximumSimilarCountDifference) {
      continue;
    }
    if (levenshteinDistance(DiffEngine::shared(), oldText, newText) > kMaximumSimilarDistance) continue;
    for (const DiffPiecePtr& piece : run) piece->isPhoneticallySimilar = true;
  }
  return pieces;
}

}  // namespace detail

foundation::Result<DiffList> diffToRender(const DiffEngine& engine, std::u16string_view originalText,
                                          std::u16string_view newText) {
  const DiffList pieces = LX_TRY(diffByWords(engine, originalText, newText, detail::renderWordDelimiters()));
  return cleanupForPresentation(pieces);
}

DiffList cleanupForPresentation(const DiffList& pieces) {
  DiffList result = detail::splitSentenceInsertions(detail::mergeChangeRuns(detail::refineWordPairs(pieces)));
  detail::assignGroupIDs(result);
  detail::markPhoneticallySimilarGroups(result);
  return result;
}

}  // namespace lx::diff

#include "LXDiffUtils/DocumentDiff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "DiffCharacterSets.h"
#include "LXDiffUtils/WordDiff.h"
#include "RichDelta/AttributeAlgebra.h"
#include "RichDelta/OperationIterator.h"

namespace lx::diff {

namespace {

using delta::Delta;
using delta::IndexOffset;
using Iterator = delta::OperationIterator<delta::DeltaTraitsStandard>;

// The text of a document, an embedded object as U+FFFC; none when an operation is not an insert.
std::optional<std::u16string> documentText(const Delta& document) {
  std::u16string text;
  for (const auto& operation : document.operations()) {
    const auto* content = operation.content();
    if (!operation.isInsert() || content == nullptr) return std::nullopt;
    if (const auto* value = content->textValue()) {
      text += *value;
    } else {
      text += delta::kObjectReplacementCharacter;
    }
  }
  return text;
}

delta::DeltaError nonDocument(const Delta& offending, const Delta& other) {
  return delta::DeltaError::diffCalledNonDocument(offending == other ? "Diff called on non-document delta."
                                                                     : "Diff called with non-document delta.");
}

const delta::Attributes& mainAlertAttributes() {
  static const delta::Attributes attributes{
      delta::Attributes::Attribute::alertTransformJSONType(delta::Attributes::AlertTransformJSONType::main)};
  return attributes;
}

}  // namespace

foundation::Result<Delta> diff(const Delta& receiver, const Delta& other, std::optional<IndexOffset> /*cursor*/) {
  if (receiver.operations() == other.operations()) return Delta();
  const std::optional<std::u16string> thisText = documentText(receiver);
  if (!thisText) return nonDocument(receiver, other);
  const std::optional<std::u16string> thatText = documentText(other);
  if (!thatText) return nonDocument(other, other);

  // The engine keeps surrogate pairs whole, so every cut below falls on a code point boundary
  // of both documents; a cut that does not is reported instead of losing text.
  const DiffList pieces = DiffEngine::shared().mainDiff(*thisText, *thatText);

  Iterator thisIterator(receiver.operations());
  Iterator thatIterator(other.operations());
  Delta result;
  for (const DiffPiecePtr& piece : pieces) {
    if (!piece) continue;
    IndexOffset rest(static_cast<std::int64_t>(piece->text.size()));
    while (rest > IndexOffset()) {
      IndexOffset length;
      switch (piece->operation) {
        case Operation::insert: {
          length = std::min(thatIterator.peekLength(), rest);
          if (auto taken = thatIterator.next(length)) result.push(std::move(*taken));
          break;
        }
        case Operation::delete_: {
          length = std::min(rest, thisIterator.peekLength());
          (void)thisIterator.next(length);
          result.delete_(length);
          break;
        }
        case Operation::equal: {
          length = std::min({thisIterator.peekLength(), thatIterator.peekLength(), rest});
          const auto thisOperation = thisIterator.next(length);
          auto thatOperation = thatIterator.next(length);
          if (thisOperation && thatOperation && thisOperation->isInsert() && thatOperation->isInsert() &&
              *thisOperation->content() == *thatOperation->content()) {
            result.retain(length, delta::diff(thisOperation->attributes(), thatOperation->attributes()));
          } else {
            if (thatOperation) result.push(std::move(*thatOperation));
            result.delete_(length);
          }
          break;
        }
      }
      if (thisIterator.failedCut() || thatIterator.failedCut()) return delta::DeltaError::invalidDiffResult(std::nullopt);
      rest -= length;
    }
  }
  return std::move(result).chop();
}

foundation::Result<Delta> diffByWords(std::u16string_view oldString, std::u16string_view newString) {
  const DiffList pieces = LX_TRY(diffByWords(DiffEngine::shared(), oldString, newString, detail::whitespacesAndNewlines()));
  return toDelta(pieces);
}

Delta toDelta(const DiffList& pieces) {
  Delta result;
  for (const DiffPiecePtr& piece : pieces) {
    if (!piece) continue;
    const IndexOffset length(static_cast<std::int64_t>(piece->text.size()));
    switch (piece->operation) {
      case Operation::delete_:
        result.delete_(length, mainAlertAttributes());
        break;
      case Operation::insert:
        result.insert(piece->text, mainAlertAttributes());
        break;
      case Operation::equal:
        result.retain(length, mainAlertAttributes());
        break;
    }
  }
  return result;
}

}  // namespace lx::diff

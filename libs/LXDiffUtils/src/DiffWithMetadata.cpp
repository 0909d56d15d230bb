#include "LXDiffUtils/DiffWithMetadata.h"

namespace lx::diff {

TextOffset DiffWithMetadata::editLength() const {
  return TextOffset(diff ? static_cast<std::int64_t>(diff->text.size()) : 0);
}

std::optional<DiffWithMetadata> DiffWithMetadataSequence::Iterator::next() {
  std::optional<DiffPiecePtr> piece = base ? base() : std::nullopt;
  if (!piece) return std::nullopt;
  const TextOffset old = positionInOldText;
  const TextOffset new_ = positionInNewText;
  const TextOffset length(*piece ? static_cast<std::int64_t>((*piece)->text.size()) : 0);
  TextRange inOld(old, old);
  TextRange inNew(new_, new_);
  if (*piece) {
    switch ((*piece)->operation) {
      case Operation::delete_:
        inOld = TextRange(old, old + length);
        break;
      case Operation::insert:
        inNew = TextRange(new_, new_ + length);
        break;
      case Operation::equal:
        inOld = TextRange(old, old + length);
        inNew = TextRange(new_, new_ + length);
        break;
    }
  }
  positionInOldText = inOld.upperBound;
  positionInNewText = inNew.upperBound;
  return DiffWithMetadata{std::move(*piece), inOld, inNew};
}

}  // namespace lx::diff

#include "LXDiffUtils/ChangeMeasures.h"

#include "TextCharacters.h"

namespace lx::diff {

double percentOfChangedText(const DiffList& diffs) {
  double deleted = 0;
  double base = 0;
  for (const DiffPiecePtr& piece : diffs) {
    if (!piece) continue;
    if (piece->operation == Operation::delete_) {
      const auto count = static_cast<double>(detail::characterCount(piece->text));
      deleted += count;
      base += count;
    } else if (piece->operation == Operation::equal) {
      base += static_cast<double>(detail::characterCount(piece->text));
    }
  }
  return deleted / base;
}

}  // namespace lx::diff

#include "LXDiffUtils/DiffPieceAnnotations.h"

#include <utility>

namespace lx::diff {

DiffPiecePtr makePiece(Operation operation, std::u16string text, bool hideFromPresentation, std::int64_t groupID,
                       bool isPhoneticallySimilar) {
  DiffPiecePtr piece = makePiece(operation, std::move(text));
  piece->hideFromPresentation = hideFromPresentation;
  piece->groupID = groupID;
  piece->isPhoneticallySimilar = isPhoneticallySimilar;
  return piece;
}

}  // namespace lx::diff

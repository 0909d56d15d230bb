#pragma once

// Pieces made with their presentation annotations (DiffPiece::groupID, hideFromPresentation,
// isPhoneticallySimilar; see DiffEngine.h). A new piece reads group 0 and both flags false.
//
//   auto space = makePiece(Operation::insert, u" ", /*hideFromPresentation=*/true, 0, false);

#include <cstdint>
#include <string>

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff {

// A new piece with the given annotations, set in this order: hide flag, group number,
// similarity flag.
[[nodiscard]] DiffPiecePtr makePiece(Operation operation, std::u16string text, bool hideFromPresentation,
                                     std::int64_t groupID, bool isPhoneticallySimilar);

}  // namespace lx::diff

#pragma once

// How much of the old text a diff changes.

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff {

// The characters (extended grapheme clusters) the delete pieces hold, divided by the
// characters of the old text (delete and equal pieces). NaN when the old text is empty (no
// delete or equal piece, or only empty ones): every comparison with the result is then false.
//   equal "abc", delete "d"  ->  0.25
[[nodiscard]] double percentOfChangedText(const DiffList& diffs);

}  // namespace lx::diff

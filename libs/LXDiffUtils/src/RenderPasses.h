#pragma once

// Passes 2 to 5 of the presentation clean-up (DiffToRender.h); pass 1 is RenderCleanup.h.
// Each returns the pieces in text order and keeps the old and new texts of the diff.

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff::detail {

// Whether the text holds a word character: a character of one scalar outside the render
// delimiters.
[[nodiscard]] bool containsWordCharacter(std::u16string_view text);

// Merges the changes between word-bearing equal pieces into one delete and one insert, with
// the equal text around them kept equal. A run with a hidden piece is left as it is unless
// more than 40% of the text changed; then the merged delete is hidden when one of the run's
// deletes was.
[[nodiscard]] DiffList mergeChangeRuns(const DiffList& pieces);

// An insert holding ". " exactly once becomes the text up to ".", a hidden " " and the rest.
[[nodiscard]] DiffList splitSentenceInsertions(const DiffList& pieces);

// Numbers the changes in place: deletes and inserts get the current number, equal pieces 0,
// and every equal piece after the first position starts a new number. Returns the list.
DiffList& assignGroupIDs(DiffList& pieces);

// Flags every piece of a change whose old and new texts (2 to 30 characters each, counts at
// most 2 apart) are at most 2 edits apart. Returns the list it was given.
DiffList& markPhoneticallySimilarGroups(DiffList& pieces);

}  // namespace lx::diff::detail

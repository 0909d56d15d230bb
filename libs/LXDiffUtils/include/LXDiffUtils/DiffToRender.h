#pragma once

// The diff that views draw when they show a suggestion against the user's text: a word diff
// (words split at white space and punctuation, an apostrophe inside a word kept) cut for
// reading, with replacements merged across small gaps, changes numbered by group
// (DiffPiece::groupID), pieces not to be marked flagged hideFromPresentation, and near-miss
// corrections flagged isPhoneticallySimilar.
//
// Guarantees:
// - The delete and equal texts of the result make the original text, its insert and equal
//   texts the new text (two empty texts give an empty list).
// - Equal pieces have group 0; the changes between two equal pieces share one number, and
//   numbers increase along the text.
// - The clean-up changes the flags, and may change the text, of the pieces it is given: clean
//   a list that nobody else reads meanwhile, on one thread.
// - Time grows with the product of the word counts; callers on the main thread should cap
//   the texts or run it elsewhere (the engine's deadline bounds the diff itself).
//
//   diffToRender(engine, u"He go to school.", u"He goes into school.")
//   // equal "He " (0), delete "go to" (1), insert "goes into" (1), equal " school." (0)

#include <string_view>

#include "LXDiffUtils/DiffEngine.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::diff {

// The word diff of the two texts on `engine`, cleaned for presentation. Fails only as the
// word diff fails.
[[nodiscard]] foundation::Result<DiffList> diffToRender(const DiffEngine& engine, std::u16string_view originalText,
                                                        std::u16string_view newText);

// The presentation clean-up of any word diff, in five passes: replacements refined, change
// runs merged, sentence insertions split, group numbers assigned, near misses marked.
[[nodiscard]] DiffList cleanupForPresentation(const DiffList& pieces);

}  // namespace lx::diff

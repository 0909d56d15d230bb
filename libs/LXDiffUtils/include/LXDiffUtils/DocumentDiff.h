#pragma once

// Deltas from text diffs: the change between two delta documents, the change a word diff of
// two plain texts makes, and the change any list of diff pieces stands for.
//
// Guarantees:
// - diff(a, b) composed onto a gives b (a.compose(diff(a, b)) == b) whenever both are
//   documents (inserts only); an embedded object takes part as one U+FFFC. The result never
//   ends with a retain that carries no attributes.
// - Equal documents (operation by operation, texts by code units) give the empty delta
//   without running the diff engine.
// - Nothing here is partial: a delta that cannot be made is an error, never half a change.
// - The engine is DiffEngine::shared(); the functions may run on any thread.
//
//   diff({insert "Hello world"}, {insert "Hello there world"})  ->  {retain 6, insert "there "}
//   toDelta(equal "ab", delete "c", insert "d")  ->  {retain 2, insert "d", delete 1}, each
//                                                    carrying {type: main}

#include <optional>
#include <string_view>

#include "LXDiffUtils/DiffEngine.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::diff {

// The change that turns the document `receiver` into the document `other`. Fails with
// DeltaError::diffCalledNonDocument when either holds a retain or a delete ("Diff called with
// non-document delta." for the receiver, "Diff called on non-document delta." for `other`).
// The cursor plays no part in the result.
[[nodiscard]] foundation::Result<delta::Delta> diff(const delta::Delta& receiver, const delta::Delta& other,
                                                    std::optional<delta::IndexOffset> cursor = std::nullopt);

// The delta of the word diff of two plain texts, words delimited by white space and line
// breaks (general category Z, U+000A...U+000D, U+0085); see toDelta.
[[nodiscard]] foundation::Result<delta::Delta> diffByWords(std::u16string_view oldString, std::u16string_view newString);

// A delta of the pieces in order, every operation carrying {type: main}: an equal piece
// retains its length, a delete deletes it, an insert inserts its text (before a delete just
// added, by the delta's merge rules). Pieces with empty text add nothing.
[[nodiscard]] delta::Delta toDelta(const DiffList& pieces);

}  // namespace lx::diff

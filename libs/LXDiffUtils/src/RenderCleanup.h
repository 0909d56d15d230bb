#pragma once

// The first pass of the presentation clean-up (refineWordPairs): how each replacement (a
// delete directly followed by an insert) of a word diff is shown, and the space split off the
// edge of an inserted word, so that a view marks only what changed.
//
// Guarantees:
// - The delete and equal texts of the output make the old text of the input, and the insert
//   and equal texts make its new text; only the cut and the hide flags change. Input pieces
//   are passed on (their hide flag may be set) or replaced by new pieces.
// - Characters are compared by code units (see TextCharacters.h), so the texts rebuilt from
//   the output are exactly those of the input.
// - Logs under Logger::Name::memory(); the inserted text is a private part of the message.
// - One diff is cleaned on one thread; different diffs may be cleaned at once.

#include <string_view>

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff::detail {

// How much of a replacement is marked, by the share of changed text of the whole diff.
enum class RenderMode {
  heavy,   // share > 0.4: a replacement shows only its insert
  medium,  // otherwise (a NaN share too): the replacement rules decide
  light,   // share < 0.1: replacements pass unchanged
};
[[nodiscard]] RenderMode renderMode(double shareOfChangedText);

// The pass: pieces in, a new list out (see the file comment).
[[nodiscard]] DiffList refineWordPairs(const DiffList& pieces);

// Appends `previous` and the insert `current` to `out`, the space at one edge of the insert
// split off as a hidden insert when the character next to it is a letter.
//   insert "word " -> insert "word", hidden insert " ";  insert " word" -> hidden " ", "word"
void hideLastEmptySpace(const DiffPiecePtr& current, const DiffPiecePtr& previous, DiffList& out);

// True for an empty list, or when the last piece is an insert or equal piece whose text
// without trailing white space ends with ".".
[[nodiscard]] bool isAtSentenceStart(const DiffList& out);
// isAtSentenceStart(out), and the last words of the two texts (split at U+0020) are equal
// once lower-cased.
[[nodiscard]] bool isSentenceStartRecase(const DiffList& out, std::u16string_view oldText,
                                         std::u16string_view newText);
// An insert of more than one character that starts or ends with a space (U+0020).
[[nodiscard]] bool isSpaceEdgedInsertion(const DiffPiece& piece);

// Builders of the replacement rules; each appends to `out`.
// `previous` hidden; `current` up to and including its last space shown, the rest hidden.
void splitRecasedInsertion(DiffList& out, const DiffPiecePtr& previous, const DiffPiecePtr& current);
// `previous` hidden; the first character of `current` shown, the rest hidden.
void showFirstLetterOnly(DiffList& out, const DiffPiecePtr& previous, const DiffPiecePtr& current);

// Text forms of the replacement measures (ReplacementMeasures.h), on characters.
[[nodiscard]] bool isSingleEditRun(std::u16string_view a, std::u16string_view b);
[[nodiscard]] std::size_t longestCommonSubstringLength(std::u16string_view a, std::u16string_view b);

}  // namespace lx::diff::detail

#pragma once

// DiffEngine: a character diff of two UTF-16 texts (Myers' O(ND) difference algorithm with the
// middle-snake bisection, common prefix and suffix trimming, the half-match speed-up and a line
// mode for long texts), the clean-ups that make a diff readable or cheap to apply, and the
// Levenshtein distance of a diff. DiffPiece is one piece of a diff.
//
// Guarantees:
// - mainDiff returns pieces in order whose delete and equal texts make the old text and whose
//   insert and equal texts make the new text; no piece has empty text.
// - The text operations (mainDiff, the public clean-ups) never leave a piece boundary inside a
//   surrogate pair: a boundary that would fall there moves to the pair's edge, so two emoji
//   that share a high surrogate are deleted and inserted whole. Lone surrogates are accepted
//   and kept as they are.
// - mainDiffTokens works on token strings (any 16-bit value is one token) and never moves a
//   boundary; word mode (WordDiff.h) runs on it.
// - Without a deadline (diffTimeout <= 0) every operation is deterministic. With one, the
//   bisection may give up and return a coarser, still correct diff.
// - An engine holds only its settings; its operations are const and may run on several
//   threads at once. Pieces are shared mutable objects owned by the caller's thread.
//
//   DiffList diffs = DiffEngine::shared().mainDiff(u"Hello world", u"Hello there world");
//   // equal "Hello ", insert "there ", equal "world"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx::diff {

// The operation of a piece; the raw values are fixed.
enum class Operation : int { delete_ = 1, insert = 2, equal = 3 };

// One piece of a diff. Pieces are reference objects (DiffPiecePtr): every list that holds a
// piece shares it, and changing its text is seen by all of them.
class DiffPiece {
 public:
  DiffPiece(Operation operation, std::u16string text) : operation(operation), text(std::move(text)) {}

  Operation operation;
  std::u16string text;

  // Presentation annotations set by the render clean-up and read by the views: the number of
  // the change the piece belongs to (0: none), whether a view shows the piece as unchanged
  // text, and whether the old and new text of its change are near each other.
  std::int64_t groupID = 0;
  bool hideFromPresentation = false;
  bool isPhoneticallySimilar = false;
};

using DiffPiecePtr = std::shared_ptr<DiffPiece>;
using DiffList = std::vector<DiffPiecePtr>;

// A new piece.
[[nodiscard]] DiffPiecePtr makePiece(Operation operation, std::u16string text);

// The old text of a diff (delete and equal pieces) and its new text (insert and equal pieces).
[[nodiscard]] std::u16string oldText(const DiffList& diffs);
[[nodiscard]] std::u16string newText(const DiffList& diffs);

// Two diffs are alike when they hold the same operations and texts in the same order.
[[nodiscard]] bool sameDiffs(const DiffList& a, const DiffList& b);

// Line mode as a token table: every line of each text (with its line feed) becomes one code
// unit whose value is the line's index in `lines` (entry 0 is the empty string). While the old
// text is converted the table may reach 40000 entries, then 65535 in total; a line that does
// not fit takes the rest of its text with it.
struct LineTokens {
  std::u16string oldTokens;
  std::u16string newTokens;
  std::vector<std::u16string> lines;
};

class DiffEngine {
 public:
  using Clock = std::chrono::steady_clock;
  using Deadline = std::optional<Clock::time_point>;

  // Default settings: a one-second deadline, edit cost 4.
  DiffEngine() = default;

  // The process-wide engine with default settings, made on first use from any thread and
  // never replaced. Change its settings only before threads share it.
  [[nodiscard]] static DiffEngine& shared();

  // Seconds a mainDiff may take before the bisection gives up; 0 or less means no deadline
  // (and switches the half-match speed-up off, as it may give a non-minimal diff).
  double diffTimeout = 1.0;
  // What one extra edit costs in characters, for cleanupEfficiency.
  int diffEditCost = 4;

  // The character diff of two texts. `checkLines` allows a quick line-level pass on texts
  // longer than 100 code units (faster, sometimes less minimal).
  //   mainDiff(u"abc", u"abd")  ->  equal "ab", delete "c", insert "d"
  [[nodiscard]] DiffList mainDiff(std::u16string_view oldText, std::u16string_view newText,
                                  bool checkLines = true) const;
  [[nodiscard]] DiffList mainDiff(std::u16string_view oldText, std::u16string_view newText, bool checkLines,
                                  Deadline deadline) const;

  // The same diff over token strings: each code unit is one token (surrogate values included),
  // no boundary is moved and there is no line mode.
  [[nodiscard]] DiffList mainDiffTokens(std::u16string_view oldTokens, std::u16string_view newTokens) const;
  [[nodiscard]] DiffList mainDiffTokens(std::u16string_view oldTokens, std::u16string_view newTokens,
                                        Deadline deadline) const;

  // The deadline diffTimeout gives for a diff that starts now (none when diffTimeout <= 0).
  [[nodiscard]] Deadline deadlineFromNow() const;

  // Rewrites, in place, the text of every piece: each code unit becomes the table entry at
  // its index (an index outside the table expands to nothing).
  static void expandTokens(DiffList& diffs, const std::vector<std::u16string>& tokens);

  // Levenshtein distance a diff expresses: per stretch between equal pieces, the larger of the
  // inserted and the deleted length (in code units), summed.
  //   equal "ab", delete "cd", insert "x"  ->  2
  [[nodiscard]] static std::int64_t levenshtein(const DiffList& diffs);

  // Clean-ups; each keeps the texts the diff makes.
  // Merges like pieces, factors out text common to a deletion and an insertion next to each
  // other, and slides single edits sideways to remove equalities.
  static void cleanupMerge(DiffList& diffs);
  // Replaces short equalities that are surrounded by larger edits, shifts edits to word and
  // line boundaries, and turns deletion/insertion overlaps into equalities: for people.
  static void cleanupSemantic(DiffList& diffs);
  // Only shifts single edits between equalities to the most natural boundary.
  static void cleanupSemanticLossless(DiffList& diffs);
  // Replaces equalities shorter than diffEditCost that stand between edits, where that makes
  // the diff cheaper to apply: for machines.
  void cleanupEfficiency(DiffList& diffs) const;

  // Building blocks, exposed for the word and line modes and for tests.
  // Length of the common prefix, suffix, and of the longest suffix of `a` that starts `b`.
  [[nodiscard]] static std::size_t commonPrefix(std::u16string_view a, std::u16string_view b);
  [[nodiscard]] static std::size_t commonSuffix(std::u16string_view a, std::u16string_view b);
  [[nodiscard]] static std::size_t commonOverlap(std::u16string_view a, std::u16string_view b);
  // Line mode's token table of two texts (see LineTokens).
  [[nodiscard]] static LineTokens linesToChars(std::u16string_view oldText, std::u16string_view newText);

  // Moves every piece boundary that falls inside a surrogate pair (of the old or the new text)
  // to the pair's edge; the texts the diff makes stay the same.
  static void snapToCodePoints(DiffList& diffs);
};

}  // namespace lx::diff

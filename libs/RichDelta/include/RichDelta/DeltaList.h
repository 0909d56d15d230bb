#pragma once

// Small operations on lists and optionals around deltas: putting an element at the front of a
// list, folding a list of changes into one change, and asking whether an optional delta holds
// anything.
//
// Guarantees:
// - squash composes left to right, one composition per element over the accumulated result,
//   and gives none (the failure form of compose) as soon as one composition fails.
// - None of them changes a delta; prepend changes only the list it is given.
//
//   std::optional<Delta> change = squash(std::vector<Delta>{document, edit1, edit2});
//   isNilOrEmpty(std::optional<Delta>());   // true

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "RichDelta/Delta.h"

namespace lx::delta {

// Inserts `element` at index 0; the former elements keep their order behind it.
//   {a, b} with c  ->  {c, a, b}
template <class E>
void prepend(std::vector<E>& list, E element) {
  list.insert(list.begin(), std::move(element));
}

// The empty delta composed with each delta of the list in order: the one change that has the
// effect of applying them one after the other. An empty list gives the empty delta; none when a
// composition fails (a cut inside a surrogate pair).
//   squash({insert "ab"}, {retain 1, insert "x"})  ->  {insert "axb"}
[[nodiscard]] std::optional<Delta> squash(std::span<const Delta> deltas);

// True when the optional holds no delta or a delta without operations.
[[nodiscard]] bool isNilOrEmpty(const std::optional<Delta>& delta);

}  // namespace lx::delta

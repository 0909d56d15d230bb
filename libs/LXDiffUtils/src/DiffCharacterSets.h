#pragma once

// The delimiter sets of the word diffs made here. Each is built once on first use, safely
// from any thread, and never changes.

#include "LXFoundation/FoundationExtensions/CharacterSet.h"

namespace lx::diff::detail {

// General category Z, U+000A...U+000D and U+0085: the delimiters of the word-diff delta.
[[nodiscard]] const foundation::CharacterSet& whitespacesAndNewlines();

// whitespacesAndNewlines() with general category P, minus U+0027 and U+2019 (an apostrophe
// keeps a word whole): the delimiters of the diffs shown for suggestions.
[[nodiscard]] const foundation::CharacterSet& renderWordDelimiters();

// Everything that is not in renderWordDelimiters().
[[nodiscard]] const foundation::CharacterSet& renderWordCharacters();

}  // namespace lx::diff::detail

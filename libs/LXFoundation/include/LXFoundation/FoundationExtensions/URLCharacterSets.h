#pragma once

// The characters that may stand unescaped in the parts of a URL, as the platform's URL
// character sets name them.
//
// Guarantees:
// - Each set is made once on first use, safely from any thread, and never changes.

#include <string_view>

#include "LXFoundation/FoundationExtensions/CharacterSet.h"

namespace lx::foundation {

// The host: ASCII letters and digits, "-", ".", "_", "~", the sub-delimiters
// "!$&'()*+,;=", and ":", "[", "]" (CharacterSet.urlHostAllowed).
[[nodiscard]] const CharacterSet& urlHostAllowedCharacterSet();

// Whether every character of the UTF-8 text is one scalar that `set` contains (the text's
// characters one by one, as CharacterSet::contains(Character) tests them). The empty text
// passes. "e" followed by a combining accent fails even when both scalars are members.
[[nodiscard]] bool allCharactersContained(std::string_view utf8, const CharacterSet& set);

}  // namespace lx::foundation

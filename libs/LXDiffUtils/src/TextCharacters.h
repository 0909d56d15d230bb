#pragma once

// Characters (extended grapheme clusters) of UTF-16 texts, as the render clean-up and the
// change measures count and compare them.
//
// Guarantees:
// - Two characters are equal when their code units are equal: no canonical equivalence, so a
//   text rebuilt from the pieces of a comparison always holds exactly the units it came from.
// - Lone surrogates are characters of their own; nothing here fails or stops on any input.
// - Pure functions; any thread may call them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx::diff::detail {

// The code-unit positions where the characters of `text` start, followed by text.size():
// u"a\U0001F600" gives {0, 1, 3}; the empty text gives {0}.
[[nodiscard]] std::vector<std::size_t> characterBoundaries(std::u16string_view text);

// The characters of `text` as views into it.
[[nodiscard]] std::vector<std::u16string_view> characterViews(std::u16string_view text);

// The number of characters.
[[nodiscard]] std::size_t characterCount(std::u16string_view text);

// Unicode lower case (full mappings, root locale): u"ÀB" gives u"àb".
[[nodiscard]] std::u16string lowercased(std::u16string_view text);

// Whether the first scalar of the character is a letter (general category L).
[[nodiscard]] bool isLetter(std::u16string_view character);

}  // namespace lx::diff::detail

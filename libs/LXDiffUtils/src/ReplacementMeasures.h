#pragma once

// Measures of a replaced word against its replacement, on characters (extended grapheme
// clusters compared by code units, see TextCharacters.h). The render clean-up uses them to
// decide how much of a replacement to mark.
//
// Guarantees:
// - Memory is linear in the shorter text; time is the product of the two counts, and texts
//   longer than kMaximumMeasuredCharacters are not measured (see each function).
// - Pure functions; any thread may call them.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lx::diff::detail {

using Characters = std::vector<std::u16string_view>;

// Longer texts are not compared character by character: a word of thousands of characters is
// no word a reader corrects letter by letter, and the tables grow with the product.
inline constexpr std::size_t kMaximumMeasuredCharacters = 2000;

// Whether the two texts differ by one stretch of edits: the steps along the diagonal of their
// edit-distance table, with runs of equal steps counted once and the last one capped by the
// rest of the distance, sum to less than 2. True when either text has fewer than 3
// characters; false when either has more than kMaximumMeasuredCharacters.
//   isSingleEditRun("seperate", "separate") == true;  isSingleEditRun("abcd", "xbcy") == false
[[nodiscard]] bool isSingleEditRun(const Characters& a, const Characters& b);

// The length in characters of the longest run of consecutive characters found in both texts;
// 0 when they share none, or when either has more than kMaximumMeasuredCharacters.
//   longestCommonSubstringLength("recieve", "receive") == 3
[[nodiscard]] std::size_t longestCommonSubstringLength(const Characters& a, const Characters& b);

// The part of `b` that differs from `a` once their common start and end are set aside, as a
// half-open range of character indices into `b`; none when that part of `b` is empty (b is a
// with a middle part removed). When `a` is a prefix of `b`, the rest of `b` (which may be
// empty).
//   changedRange("seperate", "separate") == 3..<4;  changedRange("helllo", "hello") == none
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> changedRange(const Characters& a, const Characters& b);

}  // namespace lx::diff::detail

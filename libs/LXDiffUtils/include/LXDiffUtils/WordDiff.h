#pragma once

// Word-level diffing: every word and every delimiter character of two texts becomes one UTF-16
// code unit of a token string, the engine diffs the token strings, and each piece is expanded
// back into its words. Piece boundaries fall only between words and delimiters.
//
// Guarantees:
// - Token index 0 is the empty string and never stands for a real token; the same token in
//   both texts gets one index (exact code-unit equality).
// - While the old text is converted the table may reach 40000 entries, while the new text is
//   converted 65535 in total. A new token that does not fit takes the rest of the text with it
//   (no failure; the diff is coarser at the end of long texts). No index exceeds 65535.
// - A delimiter outside the Basic Multilingual Plane is one token of both its code units; a
//   lone surrogate is looked up as its own code point.
//
//   diffByWords(u"the cat sat", u"the dog sat", whitespace)
//   // equal "the ", delete "cat", insert "dog", equal " sat"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LXDiffUtils/DiffEngine.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::diff {

using TokenList = std::vector<std::u16string>;
using TokenDictionary = std::unordered_map<std::u16string, std::int64_t>;

// The token limits of the old and of the new text.
inline constexpr std::int64_t kOldTextTokenLimit = 40000;
inline constexpr std::int64_t kNewTextTokenLimit = 65535;

// Converts `text` into its token string, adding its new tokens to `tokens` and `dictionary`
// (an existing key keeps its earlier index). `tokenLimit` is the entry count at which the rest
// of the text becomes one token.
//   u"a  b" with whitespace, empty table  ->  tokens "", "a", " ", "b"; result {1, 2, 2, 3}
[[nodiscard]] std::u16string diff_wordsToCharsMungeCFStringCreate(std::u16string_view text, TokenList& tokens,
                                                                  const foundation::CharacterSet& wordDelimiters,
                                                                  TokenDictionary& dictionary,
                                                                  std::int64_t tokenLimit);

// Both token strings over one shared table (entry 0 the empty string).
struct WordTokens {
  std::u16string oldTokens;
  std::u16string newTokens;
  TokenList tokens;
};

// Old text with the limit 40000, then new text with the limit 65535.
[[nodiscard]] WordTokens diff_wordsToCharsForFirstString(const DiffEngine& engine, std::u16string_view oldString,
                                                         std::u16string_view newString,
                                                         const foundation::CharacterSet& wordDelimiters);

// The word diff of two texts. Equal texts (two empty ones too) give one equal piece holding the
// old text, without running the engine. Fails only with a GenericError "diff_wordsToChars
// failed", which the typed token step cannot produce.
[[nodiscard]] foundation::Result<DiffList> diffByWords(const DiffEngine& engine, std::u16string_view oldString,
                                                       std::u16string_view newString,
                                                       const foundation::CharacterSet& wordDelimiters);

// The Levenshtein distance of two texts over the engine's character diff (code units; a
// surrogate pair counts 2 and is never split).
[[nodiscard]] std::int64_t levenshteinDistance(const DiffEngine& engine, std::u16string_view oldString,
                                               std::u16string_view newString);

}  // namespace lx::diff

#include "LXDiffUtils/WordDiff.h"

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::diff {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at `position` and how many code units it takes; a lone surrogate stands for
// itself.
std::pair<char32_t, std::size_t> codePointAt(std::u16string_view text, std::size_t position) {
  const char16_t unit = text[position];
  if (isHighSurrogate(unit) && position + 1 < text.size() && isLowSurrogate(text[position + 1])) {
    const char32_t scalar = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[position + 1]) - 0xDC00);
    return {scalar, 2};
  }
  return {unit, 1};
}

}  // namespace

std::u16string diff_wordsToCharsMungeCFStringCreate(std::u16string_view text, TokenList& tokens,
                                                    const foundation::CharacterSet& wordDelimiters,
                                                    TokenDictionary& dictionary, std::int64_t tokenLimit) {
  std::u16string result;
  const std::size_t length = text.size();
  std::size_t start = 0;
  std::size_t end = 0;
  do {
    // The first delimiter at or after `start`.
    end = length;
    std::size_t delimiterWidth = 0;
    for (std::size_t position = start; position < length;) {
      const auto [scalar, width] = codePointAt(text, position);
      if (wordDelimiters.contains(scalar)) {
        end = position;
        delimiterWidth = width;
        break;
      }
      position += width;
    }
    if (end == start) {
      if (start == length) break;
      end = start + delimiterWidth;  // the delimiter is a token of its own
    }

    std::u16string token(text.substr(start, end - start));
    std::int64_t index = 0;
    if (auto known = dictionary.find(token); known != dictionary.end()) {
      index = known->second;
    } else {
      if (static_cast<std::int64_t>(tokens.size()) == tokenLimit) {
        token = std::u16string(text.substr(start));
        end = length;
      }
      tokens.push_back(token);
      index = static_cast<std::int64_t>(tokens.size()) - 1;
      dictionary.emplace(std::move(token), index);
    }
    result.push_back(static_cast<char16_t>(index & 0xFFFF));
    start = end;
  } while (end < length);
  return result;
}

WordTokens diff_wordsToCharsForFirstString(const DiffEngine& /*engine*/, std::u16string_view oldString,
                                           std::u16string_view newString,
                                           const foundation::CharacterSet& wordDelimiters) {
  WordTokens result;
  TokenDictionary dictionary;
  result.tokens.emplace_back();
  result.oldTokens =
      diff_wordsToCharsMungeCFStringCreate(oldString, result.tokens, wordDelimiters, dictionary, kOldTextTokenLimit);
  result.newTokens =
      diff_wordsToCharsMungeCFStringCreate(newString, result.tokens, wordDelimiters, dictionary, kNewTextTokenLimit);
  return result;
}

foundation::Result<DiffList> diffByWords(const DiffEngine& engine, std::u16string_view oldString,
                                         std::u16string_view newString,
                                         const foundation::CharacterSet& wordDelimiters) {
  if (oldString == newString) return DiffList{makePiece(Operation::equal, std::u16string(oldString))};
  WordTokens tokens = diff_wordsToCharsForFirstString(engine, oldString, newString, wordDelimiters);
  DiffList diffs = engine.mainDiffTokens(tokens.oldTokens, tokens.newTokens);
  DiffEngine::expandTokens(diffs, tokens.tokens);
  return diffs;
}

std::int64_t levenshteinDistance(const DiffEngine& engine, std::u16string_view oldString,
                                 std::u16string_view newString) {
  return DiffEngine::levenshtein(engine.mainDiff(oldString, newString));
}

}  // namespace lx::diff

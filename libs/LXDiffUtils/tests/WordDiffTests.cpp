#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXDiffUtils/WordDiff.h"

namespace lx::diff {
namespace {

using foundation::CharacterSet;

const CharacterSet& whitespace() {
  static const CharacterSet set{U' ', U'\t', U'\n', U'\r'};
  return set;
}

std::u16string wordNumber(int i) {
  std::u16string word = u"w";
  for (char c : std::to_string(i)) word += static_cast<char16_t>(c);
  return word;
}

TEST(WordDiffTests, TokenStringsShareOneTable) {
  struct Case {
    std::u16string a, b;
    std::u16string oldTokens, newTokens;
    TokenList tokens;
  };
  const std::vector<Case> cases = {
      {u"a  b", u"a b", {1, 2, 2, 3}, {1, 2, 3}, {u"", u"a", u" ", u"b"}},
      // A leading delimiter is the first token; a trailing word is the last.
      {u" lead", u"lead", {1, 2}, {2}, {u"", u" ", u"lead"}},
      // Case and every code unit matter.
      {u"Word", u"word", {1}, {2}, {u"", u"Word", u"word"}},
      {u"", u"x y x", {}, {1, 2, 3, 2, 1}, {u"", u"x", u" ", u"y"}},
      // CR LF is two delimiter tokens; an emoji or a combining mark is part of its word.
      {u"a\r\nb\U0001F600", u"e\u0301 b\U0001F600", {1, 2, 3, 4}, {5, 6, 4}, {u"", u"a", u"\r", u"\n", u"b\U0001F600", u"e\u0301", u" "}},
  };
  for (const auto& c : cases) {
    const WordTokens tokens = diff_wordsToCharsForFirstString(DiffEngine::shared(), c.a, c.b, whitespace());
    EXPECT_EQ(tokens.oldTokens, c.oldTokens) << "case " << &c - cases.data();
    EXPECT_EQ(tokens.newTokens, c.newTokens) << "case " << &c - cases.data();
    EXPECT_EQ(tokens.tokens, c.tokens) << "case " << &c - cases.data();
  }
}

TEST(WordDiffTests, AstralDelimiterIsOneToken) {
  const CharacterSet delimiters{U'\U0001F600'};
  TokenList tokens{u""};
  TokenDictionary dictionary;
  const std::u16string result =
      diff_wordsToCharsMungeCFStringCreate(u"a\U0001F600\U0001F600b", tokens, delimiters, dictionary, 40000);
  EXPECT_EQ(result, (std::u16string{1, 2, 2, 3}));
  EXPECT_EQ(tokens, (TokenList{u"", u"a", u"\U0001F600", u"b"}));
}

TEST(WordDiffTests, DiffFallsOnWordBoundaries) {
  auto result = diffByWords(DiffEngine::shared(), u"the cat sat on the mat", u"the dog sat on a mat", whitespace());
  ASSERT_TRUE(result.isSuccess());
  const DiffList& diffs = result.get();
  std::vector<std::pair<Operation, std::u16string>> pieces;
  for (const auto& piece : diffs) pieces.emplace_back(piece->operation, piece->text);
  const std::vector<std::pair<Operation, std::u16string>> expected = {
      {Operation::equal, u"the "},  {Operation::delete_, u"cat"}, {Operation::insert, u"dog"},
      {Operation::equal, u" sat on "}, {Operation::delete_, u"the"}, {Operation::insert, u"a"},
      {Operation::equal, u" mat"},
  };
  EXPECT_EQ(pieces, expected);
}

TEST(WordDiffTests, EqualAndEmptyTexts) {
  auto equal = diffByWords(DiffEngine::shared(), u"same \U0001F600", u"same \U0001F600", whitespace());
  ASSERT_EQ(equal.get().size(), 1u);
  EXPECT_EQ(equal.get()[0]->operation, Operation::equal);
  EXPECT_EQ(equal.get()[0]->text, u"same \U0001F600");

  auto empty = diffByWords(DiffEngine::shared(), u"", u"", whitespace());
  ASSERT_EQ(empty.get().size(), 1u);
  EXPECT_EQ(empty.get()[0]->operation, Operation::equal);
  EXPECT_EQ(empty.get()[0]->text, u"");

  auto inserted = diffByWords(DiffEngine::shared(), u"", u"new words", whitespace());
  for (const auto& piece : inserted.get()) EXPECT_EQ(piece->operation, Operation::insert);
  EXPECT_EQ(newText(inserted.get()), u"new words");
}

// The old text's limit: once the table holds 40000 entries, a known token is still reused and
// the next new one takes the rest of the text.
TEST(WordDiffTests, OldTextLimitTurnsTheRestIntoOneToken) {
  std::u16string a;
  for (int i = 0; i < 40100; ++i) a += wordNumber(i) + u" ";
  const WordTokens tokens = diff_wordsToCharsForFirstString(DiffEngine::shared(), a, u"w0", whitespace());
  // "" + w0 + " " + w1 ... w39997 = 40000 entries: then " " is reused and "w39998 ..." is one token.
  ASSERT_EQ(tokens.tokens.size(), 40001u);
  std::u16string rest;
  for (int i = 39998; i < 40100; ++i) rest += wordNumber(i) + u" ";
  EXPECT_EQ(tokens.tokens[40000], rest);
  EXPECT_EQ(tokens.oldTokens.substr(tokens.oldTokens.size() - 2), (std::u16string{2, static_cast<char16_t>(40000)}));
  EXPECT_EQ(tokens.newTokens, std::u16string{1});
}

// The new text's limit counts the old text's entries: only 65535 - 40001 new tokens fit.
TEST(WordDiffTests, NewTextLimitCountsAllEntries) {
  std::u16string a;
  for (int i = 0; i < 40100; ++i) a += wordNumber(i) + u" ";
  std::u16string b;
  for (int i = 0; i < 30000; ++i) b += u"n" + wordNumber(i) + u" ";
  const WordTokens tokens = diff_wordsToCharsForFirstString(DiffEngine::shared(), a, b, whitespace());
  ASSERT_EQ(tokens.tokens.size(), 65536u);
  EXPECT_EQ(static_cast<int>(tokens.newTokens.back()), 65535);
  // 25534 new words fit (indices 40001...65534), then the rest is one token.
  EXPECT_EQ(tokens.tokens[65535].substr(0, 9), u"nw25534 n");
  // Tokens with surrogate values expand back to their words.
  auto result = diffByWords(DiffEngine::shared(), a, b, whitespace());
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(oldText(result.get()), a);
  EXPECT_EQ(newText(result.get()), b);
}

TEST(WordDiffTests, LevenshteinDistance) {
  struct Case {
    std::u16string a, b;
    std::int64_t distance;
  };
  const std::vector<Case> cases = {
      {u"kitten", u"sitting", 3},
      {u"", u"abc", 3},
      {u"same", u"same", 0},
      // Whole pairs: the package alone would count 1 here.
      {u"\U0001F600", u"\U0001F601", 2},
      {u"a\r\nb", u"a\nb", 1},
      {u"cafe\u0301", u"caf\u00E9", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(levenshteinDistance(DiffEngine::shared(), c.a, c.b), c.distance) << "case " << &c - cases.data();
  }
}

}  // namespace
}  // namespace lx::diff

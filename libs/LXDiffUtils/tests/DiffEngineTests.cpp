#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXDiffUtils/DiffEngine.h"

namespace lx::diff {
namespace {

struct Piece {
  Operation op;
  std::u16string text;
};

DiffList make(const std::vector<Piece>& pieces) {
  DiffList list;
  for (const auto& piece : pieces) list.push_back(makePiece(piece.op, piece.text));
  return list;
}

constexpr auto D = Operation::delete_;
constexpr auto I = Operation::insert;
constexpr auto E = Operation::equal;

DiffEngine untimed() {
  DiffEngine engine;
  engine.diffTimeout = 0;
  return engine;
}

// Where the plain algorithm would cut a surrogate pair, the boundary moves to the pair's edge.
TEST(DiffEngineTests, NeverSplitsSurrogatePairs) {
  struct Case {
    std::u16string a, b;
    std::vector<Piece> expected;
  };
  const std::vector<Case> cases = {
      // U+1F600 and U+1F601 share their high surrogate.
      {u"\U0001F600", u"\U0001F601", {{D, u"\U0001F600"}, {I, u"\U0001F601"}}},
      {u"a\U0001F600b", u"a\U0001F601b", {{E, u"a"}, {D, u"\U0001F600"}, {I, u"\U0001F601"}, {E, u"b"}}},
      // Inserting between two pairs that share a high surrogate.
      {u"\U0001F600\U0001F600",
       u"\U0001F600\U0001F601\U0001F600",
       {{E, u"\U0001F600"}, {D, u"\U0001F600"}, {I, u"\U0001F601\U0001F600"}}},
      // A skin-tone modifier added: whole pairs, the base emoji stays equal.
      {u"x\U0001F44Dy", u"x\U0001F44D\U0001F3FDy", {{E, u"x\U0001F44D"}, {I, u"\U0001F3FD"}, {E, u"y"}}},
      // Regional indicators: every flag letter is a pair with the same high surrogate.
      {u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA", {{D, u"\U0001F1EB\U0001F1F7"}, {I, u"\U0001F1E9\U0001F1EA"}}},
      // A combining mark is a code point of its own and may be diffed alone.
      {u"cafe\u0301", u"cafe", {{E, u"cafe"}, {D, u"\u0301"}}},
  };
  const DiffEngine engine = untimed();
  for (const auto& c : cases) {
    const DiffList result = engine.mainDiff(c.a, c.b);
    EXPECT_TRUE(sameDiffs(result, make(c.expected))) << "case " << &c - cases.data();
    EXPECT_EQ(oldText(result), c.a);
    EXPECT_EQ(newText(result), c.b);
  }
}

TEST(DiffEngineTests, LoneSurrogatesAreKeptAsTheyAre) {
  const DiffEngine engine = untimed();
  const std::u16string a = u"x\xD800y\xDC00";
  const std::u16string b = u"x\xD800z\xDC00\xDBFF";
  const DiffList result = engine.mainDiff(a, b);
  EXPECT_EQ(oldText(result), a);
  EXPECT_EQ(newText(result), b);
}

// Token strings are diffed unit by unit: a surrogate value is a token like any other.
TEST(DiffEngineTests, TokenDiffDoesNotMoveBoundaries) {
  const DiffEngine engine = untimed();
  const DiffList result = engine.mainDiffTokens(u"\xD83D\xDE00", u"\xD83D\xDE01");
  EXPECT_TRUE(sameDiffs(result, make({{E, u"\xD83D"}, {D, u"\xDE00"}, {I, u"\xDE01"}})));
}

// The public clean-ups mend pairs too: the merge clean-up would factor the shared high
// surrogate out of a deletion and an insertion.
TEST(DiffEngineTests, CleanUpsKeepPairsWhole) {
  DiffList diffs = make({{D, u"\U0001F600"}, {I, u"\U0001F601"}});
  DiffEngine::cleanupMerge(diffs);
  EXPECT_TRUE(sameDiffs(diffs, make({{D, u"\U0001F600"}, {I, u"\U0001F601"}})));

  diffs = make({{E, u"a"}, {D, u"\U0001F600"}, {I, u"\U0001F601"}, {E, u"b"}});
  DiffEngine::cleanupSemantic(diffs);
  EXPECT_TRUE(sameDiffs(diffs, make({{D, u"a\U0001F600"}, {I, u"a\U0001F601"}, {E, u"b"}})) ||
              sameDiffs(diffs, make({{E, u"a"}, {D, u"\U0001F600"}, {I, u"\U0001F601"}, {E, u"b"}})));
  EXPECT_EQ(oldText(diffs), u"a\U0001F600b");
  EXPECT_EQ(newText(diffs), u"a\U0001F601b");
}

TEST(DiffEngineTests, SnapMovesBoundariesOfBothTexts) {
  // Insert-only run whose neighbours cut a pair of the old text.
  DiffList diffs = make({{E, u"a\xD83D"}, {I, u"x"}, {E, u"\xDE00" u"b"}});
  DiffEngine::snapToCodePoints(diffs);
  EXPECT_TRUE(sameDiffs(diffs, make({{E, u"a"}, {D, u"\U0001F600"}, {I, u"\xD83Dx\xDE00"}, {E, u"b"}})));
  // An equality that held only the split half disappears and the runs join.
  diffs = make({{D, u"\xD83D"}, {E, u"\xDE00"}, {I, u"z"}});
  DiffEngine::snapToCodePoints(diffs);
  EXPECT_TRUE(sameDiffs(diffs, make({{D, u"\U0001F600"}, {I, u"\xDE00z"}})));
  EXPECT_EQ(oldText(diffs), u"\U0001F600");
}

// A deadline that has passed stops the bisection: the result is coarse but still correct.
TEST(DiffEngineTests, ExpiredDeadlineStillGivesACorrectDiff) {
  const DiffEngine engine;
  std::u16string a;
  std::u16string b;
  for (int i = 0; i < 300; ++i) {
    a += static_cast<char16_t>(u'a' + i % 7);
    b += static_cast<char16_t>(u'a' + i % 5);
  }
  const DiffList coarse = engine.mainDiff(a, b, false, DiffEngine::Clock::now() - std::chrono::seconds(1));
  EXPECT_EQ(oldText(coarse), a);
  EXPECT_EQ(newText(coarse), b);
  const DiffList fine = untimed().mainDiff(a, b, false);
  EXPECT_GT(DiffEngine::levenshtein(coarse), DiffEngine::levenshtein(fine));
}

TEST(DiffEngineTests, LevenshteinSumsTheLargerSidePerStretch) {
  struct Case {
    std::vector<Piece> diffs;
    std::int64_t distance;
  };
  const std::vector<Case> cases = {
      {{{D, u"abc"}, {I, u"1234"}, {E, u"xyz"}}, 4},
      {{{E, u"xyz"}, {D, u"abc"}, {I, u"1234"}}, 4},
      {{{D, u"abc"}, {E, u"xyz"}, {I, u"1234"}}, 7},
      {{{D, u"\U0001F600"}, {I, u"\U0001F601"}}, 2},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DiffEngine::levenshtein(make(c.diffs)), c.distance);
}

TEST(DiffEngineTests, CommonOverlap) {
  struct Case {
    std::u16string a, b;
    std::size_t overlap;
  };
  const std::vector<Case> cases = {
      {u"", u"abcd", 0},       {u"abc", u"abcd", 3},   {u"123456", u"abcd", 0},
      {u"123456xxx", u"xxxabcd", 3}, {u"fi", u"\uFB01i", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DiffEngine::commonOverlap(c.a, c.b), c.overlap);
}

// Line mode's limits: 40000 entries while the old text is converted, then the rest of the text
// is one line.
TEST(DiffEngineTests, LineTokensStopGrowingAtTheLimit) {
  std::u16string a;
  for (int i = 0; i < 40010; ++i) {
    for (char c : std::to_string(i)) a += static_cast<char16_t>(c);
    a += u'\n';
  }
  const LineTokens tokens = DiffEngine::linesToChars(a, u"0\nnew\n");
  ASSERT_EQ(tokens.oldTokens.size(), 40000u);
  EXPECT_EQ(tokens.oldTokens.back(), 40000);
  EXPECT_EQ(tokens.lines[40000], u"39999\n40000\n40001\n40002\n40003\n40004\n40005\n40006\n40007\n40008\n40009\n");
  // The new text reuses "0\n" and adds one line.
  EXPECT_EQ(tokens.newTokens, (std::u16string{1, 40001}));
  EXPECT_EQ(tokens.lines.size(), 40002u);
}

TEST(DiffEngineTests, PiecesAreSharedReferences) {
  DiffList diffs = make({{E, u"\x01"}, {I, u"\x02"}});
  const DiffList alias = diffs;
  DiffEngine::expandTokens(diffs, {u"", u"one ", u"two"});
  EXPECT_EQ(alias[0]->text, u"one ");
  EXPECT_EQ(alias[1]->text, u"two");
  EXPECT_EQ(alias[0].get(), diffs[0].get());
}

TEST(DiffEngineTests, SharedEngineHasDefaults) {
  DiffEngine& shared = DiffEngine::shared();
  EXPECT_EQ(&shared, &DiffEngine::shared());
  EXPECT_EQ(shared.diffTimeout, 1.0);
  EXPECT_EQ(shared.diffEditCost, 4);
}

}  // namespace
}  // namespace lx::diff

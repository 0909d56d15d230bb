#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXDiffUtils/DiffToRender.h"
#include "PieceNotation.h"
#include "RenderPasses.h"

namespace lx::diff {
namespace {

using testing::groupIDs;
using testing::pieces;
using testing::similarFlags;
using testing::written;
using Written = std::vector<std::string>;

DiffList rendered(std::u16string_view original, std::u16string_view changed) {
  auto result = diffToRender(DiffEngine::shared(), original, changed);
  EXPECT_TRUE(result.isSuccess());
  return result.value().value_or(DiffList{});
}

TEST(DiffToRenderTest, MergesAReplacementAcrossASpaceIntoOneGroup) {
  const DiffList diffs = rendered(u"He go to school.", u"He goes into school.");
  EXPECT_EQ(written(diffs), (Written{"=He ", "-go to", "+goes into", "= school."}));
  EXPECT_EQ(groupIDs(diffs), (std::vector<std::int64_t>{0, 1, 1, 0}));
  EXPECT_EQ(similarFlags(diffs), (std::vector<bool>{false, false, false, false}));
}

TEST(DiffToRenderTest, EqualTextsGiveOneUngroupedPieceAndEmptyTextsNothing) {
  EXPECT_EQ(written(rendered(u"Same text.", u"Same text.")), (Written{"=Same text."}));
  EXPECT_EQ(groupIDs(rendered(u"Same text.", u"Same text.")), (std::vector<std::int64_t>{0}));
  EXPECT_TRUE(rendered(u"", u"").empty());
  // Canonically equivalent texts are different texts here: the change is shown.
  EXPECT_EQ(written(rendered(u"caf\u00E9", u"cafe\u0301")), (Written{"-~caf\xC3\xA9", "+cafe\xCC\x81"}));
}

TEST(DiffToRenderTest, KeepsBothTextsAndNumbersGroupsAlongTheText) {
  const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
      {u"I recieve the the letter yesterday.", u"I receive the letter yesterday."},
      {u"their going to the park. then home", u"They're going to the park. Then home."},
      {u"Colour me impressed, said he.", u"Color me impressed, he said."},
      {u"\U0001F600 smile \U0001F1EB\U0001F1F7 flag", u"\U0001F44D smiles \U0001F1E9\U0001F1EA flag"},
      {u"caf\u00E9 line\r\nnext line", u"cafe\u0301 line\nnext lines"},
      {u"", u"All new."},
      {u"All gone.", u""},
      {u"a b c d e f", u"a x c y e z"},
  };
  for (const auto& [original, changed] : pairs) {
    SCOPED_TRACE(foundation::toUTF8(original) + " -> " + foundation::toUTF8(changed));
    const DiffList diffs = rendered(original, changed);
    EXPECT_EQ(oldText(diffs), original);
    EXPECT_EQ(newText(diffs), changed);
    std::int64_t last = 0;
    for (const DiffPiecePtr& piece : diffs) {
      if (piece->operation == Operation::equal) {
        EXPECT_EQ(piece->groupID, 0);
      } else {
        EXPECT_GT(piece->groupID, 0);
        EXPECT_GE(piece->groupID, last);
        last = piece->groupID;
      }
    }
  }
}

TEST(DiffToRenderTest, MarksOnlyTheRemovedLetterOfANearMissAndFlagsTheWholeGroupSimilar) {
  const DiffList diffs = rendered(u"The colour is nice.", u"The color is nice.");
  EXPECT_EQ(written(diffs), (Written{"=The ", "-~colo", "+~colo", "-u", "-~r", "+~r", "= is nice."}));
  EXPECT_EQ(groupIDs(diffs), (std::vector<std::int64_t>{0, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(similarFlags(diffs), (std::vector<bool>{false, true, true, true, true, true, false}));
}

TEST(MergeChangeRunsTest, RunsBetweenWordBearingEqualPiecesBecomeOneReplacement) {
  struct Row {
    std::string name;
    std::vector<std::u16string> input;
    Written expected;
  };
  const std::vector<Row> rows = {
      {"NoWordBearingEqualIsOneRun", {u"-a", u"+b", u"= ", u"-c", u"+d"}, {"-a c", "+b d"}},
      {"PunctuationSpacesAndMultiScalarEmojiDoNotSplitRuns",
       {u"=Start long enough text ", u"-a", u"+b", u"=, \U0001F44D\U0001F3FD ", u"-c", u"+d", u"= end of it"},
       {"=Start long enough text ", "-a, \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD c", "+b, \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD d",
        "= end of it"}},
      {"AnApostropheSplitsRuns",
       {u"=Start long enough text ", u"-a", u"+b", u"='", u"-c", u"+d", u"= end of it"},
       {"=Start long enough text ", "-a", "+b", "='", "-c", "+d", "= end of it"}},
      {"PrefixJoinsThePreviousTrailingEqual",
       {u"=One two three four five ", u"-a", u"+b", u"= x", u"=y ", u"-c", u"+d", u"=z six seven eight"},
       {"=One two three four five ", "-a", "+b", "= xy ", "-c", "+d", "=z six seven eight"}},
      {"HiddenRunPassesUnchangedInALightDiff",
       {u"=Start long enough text ", u"-~a", u"+b", u"= ", u"-c", u"+d", u"= end of it"},
       {"=Start long enough text ", "-~a", "+b", "= ", "-c", "+d", "= end of it"}},
      {"HiddenRunIsMergedAndStaysHiddenInAHeavyDiff",
       {u"=x ", u"-~alpha", u"+b", u"= ", u"-gamma", u"+d", u"= z"},
       {"=x ", "-~alpha gamma", "+b d", "= z"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DiffList input = pieces(row.input);
    const DiffList output = detail::mergeChangeRuns(input);
    EXPECT_EQ(written(output), row.expected);
    EXPECT_EQ(oldText(output), oldText(input));
    EXPECT_EQ(newText(output), newText(input));
  }
  EXPECT_TRUE(detail::mergeChangeRuns({}).empty());
}

TEST(MergeChangeRunsTest, WordCharactersAreSingleScalarsOutsideTheDelimiters) {
  EXPECT_TRUE(detail::containsWordCharacter(u"a"));
  EXPECT_TRUE(detail::containsWordCharacter(u"'"));
  EXPECT_TRUE(detail::containsWordCharacter(u"\u2019"));
  EXPECT_TRUE(detail::containsWordCharacter(u"\U0001F600"));
  EXPECT_TRUE(detail::containsWordCharacter(u" 7 "));
  EXPECT_FALSE(detail::containsWordCharacter(u""));
  EXPECT_FALSE(detail::containsWordCharacter(u" .,;!?\u00A0\r\n\u2014"));
  EXPECT_FALSE(detail::containsWordCharacter(u"\U0001F44D\U0001F3FD"));
  EXPECT_FALSE(detail::containsWordCharacter(u"\U0001F1EB\U0001F1F7"));
  EXPECT_FALSE(detail::containsWordCharacter(u"e\u0301"));
}

TEST(SplitSentenceInsertionsTest, AnInsertWithOneSentenceBreakIsSplitAroundAHiddenSpace) {
  struct Row {
    std::vector<std::u16string> input;
    Written expected;
  };
  const std::vector<Row> rows = {
      {{u"+end. Next"}, {"+end.", "+~ ", "+Next"}},
      {{u"+end. "}, {"+end.", "+~ ", "+"}},
      {{u"+~end. Next"}, {"+~end.", "+~ ", "+~Next"}},
      {{u"+one. two. three"}, {"+one. two. three"}},
      {{u"=end. Next", u"-end. Next"}, {"=end. Next", "-end. Next"}},
      {{u"+end.Next"}, {"+end.Next"}},
  };
  for (const Row& row : rows) {
    const DiffList output = detail::splitSentenceInsertions(pieces(row.input));
    EXPECT_EQ(written(output), row.expected);
    for (const DiffPiecePtr& piece : output) {
      EXPECT_EQ(piece->groupID, 0);
      EXPECT_FALSE(piece->isPhoneticallySimilar);
    }
  }
}

TEST(AssignGroupIDsTest, EqualPiecesSeparateNumberedChanges) {
  struct Row {
    std::vector<std::u16string> input;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Row> rows = {
      {{u"-a", u"+b", u"=c", u"-d", u"=e", u"+f"}, {1, 1, 0, 2, 0, 3}},
      {{u"=a", u"-b", u"+c", u"=d", u"+e"}, {0, 1, 1, 0, 2}},
      {{u"=a", u"=b", u"+c"}, {0, 0, 2}},
      {{}, {}},
  };
  for (const Row& row : rows) {
    DiffList list = pieces(row.input);
    EXPECT_EQ(groupIDs(detail::assignGroupIDs(list)), row.expected);
  }
}

TEST(MarkPhoneticallySimilarGroupsTest, FlagsShortChangesAtMostTwoEditsApart) {
  struct Row {
    std::string name;
    std::vector<std::u16string> input;
    std::vector<bool> expected;
  };
  const std::vector<Row> rows = {
      {"ColourAndColor", {u"=The ", u"-colour", u"+color", u"= is"}, {false, true, true, false}},
      {"HiddenPiecesToo", {u"-~hell", u"+~hell", u"-l", u"-~o", u"+~o"}, {true, true, true, true, true}},
      {"OneCharacterIsTooShort", {u"-a", u"+an"}, {false, false}},
      {"InsertOnly", {u"+colour"}, {false}},
      {"CountsThreeApart", {u"-ab", u"+abcde"}, {false, false}},
      {"ThreeEditsApart", {u"-abcde", u"+xyzde"}, {false, false}},
      // Lengths count characters, the distance code units.
      {"OneCharacterWithAMark", {u"-e\u0301", u"+ee"}, {false, false}},
      {"FlagsAreFourCodeUnitsApart", {u"-\U0001F1EB\U0001F1F7!", u"+\U0001F1E9\U0001F1EA!"}, {false, false}},
      {"AccentsAreOneCodeUnitApart", {u"-cafe\u0301s", u"+cafe\u0300s"}, {true, true}},
      {"OverThirtyCharacters",
       {u"-abcdefghijklmnopqrstuvwxyzabcde", u"+abcdefghijklmnopqrstuvwxyzabcdf"}, {false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DiffList list = pieces(row.input);
    detail::assignGroupIDs(list);
    if (row.name == "HiddenPiecesToo") {
      for (const DiffPiecePtr& piece : list) piece->groupID = 4;
    }
    EXPECT_EQ(similarFlags(detail::markPhoneticallySimilarGroups(list)), row.expected);
  }
}

}  // namespace
}  // namespace lx::diff

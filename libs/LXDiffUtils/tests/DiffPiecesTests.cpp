#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXDiffUtils/DiffPieceAnnotations.h"
#include "LXDiffUtils/DiffWithMetadata.h"
#include "LXDiffUtils/GroupedDiffSequence.h"

namespace lx::diff {
namespace {

using foundation::UTF16Offset;

TextRange range(std::int64_t from, std::int64_t to) { return TextRange(UTF16Offset(from), UTF16Offset(to)); }

TEST(DiffPieceAnnotationsTest, NewPiecesReadNoGroupAndNoFlagsAndAnnotationsRoundTrip) {
  DiffPiecePtr plain = makePiece(Operation::insert, u"x");
  EXPECT_EQ(plain->groupID, 0);
  EXPECT_FALSE(plain->hideFromPresentation);
  EXPECT_FALSE(plain->isPhoneticallySimilar);

  DiffPiecePtr annotated = makePiece(Operation::delete_, u"y", true, 7, true);
  EXPECT_EQ(annotated->operation, Operation::delete_);
  EXPECT_EQ(annotated->text, u"y");
  EXPECT_TRUE(annotated->hideFromPresentation);
  EXPECT_EQ(annotated->groupID, 7);
  EXPECT_TRUE(annotated->isPhoneticallySimilar);

  annotated->hideFromPresentation = false;
  annotated->groupID = 0;
  annotated->isPhoneticallySimilar = false;
  EXPECT_EQ(annotated->groupID, 0);
  EXPECT_FALSE(annotated->hideFromPresentation);
  EXPECT_FALSE(annotated->isPhoneticallySimilar);

  // Lists share their pieces: an annotation set through one list is seen through the other.
  DiffList first{plain};
  DiffList second = first;
  second[0]->groupID = 3;
  EXPECT_EQ(first[0]->groupID, 3);
}

TEST(DiffWithMetadataTest, RangesFollowEachPieceInOldAndNewTextInCodeUnits) {
  struct Row {
    Operation operation;
    std::u16string text;
    TextRange inOld;
    TextRange inNew;
  };
  const std::vector<Row> rows = {
      {Operation::equal, u"ab", range(0, 2), range(0, 2)},
      {Operation::delete_, u"c", range(2, 3), range(2, 2)},
      {Operation::insert, u"d", range(3, 3), range(2, 3)},
      {Operation::equal, u"e", range(3, 4), range(3, 4)},
      // Lengths are code units: an astral emoji, a combining mark, CR LF, a flag.
      {Operation::insert, u"\U0001F600", range(4, 4), range(4, 6)},
      {Operation::delete_, u"e\u0301", range(4, 6), range(6, 6)},
      {Operation::equal, u"\r\n", range(6, 8), range(6, 8)},
      {Operation::delete_, u"\U0001F1EB\U0001F1F7", range(8, 12), range(8, 8)},
      {Operation::equal, u"", range(12, 12), range(8, 8)},
  };
  DiffList pieces;
  for (const Row& row : rows) pieces.push_back(makePiece(row.operation, row.text));

  std::size_t index = 0;
  for (const DiffWithMetadata& piece : withMetadata(pieces)) {
    ASSERT_LT(index, rows.size());
    SCOPED_TRACE(index);
    EXPECT_EQ(piece.diff, pieces[index]);  // the piece itself, not a copy
    EXPECT_EQ(piece.rangeInOldText, rows[index].inOld);
    EXPECT_EQ(piece.rangeInNewText, rows[index].inNew);
    EXPECT_EQ(piece.editLength(), UTF16Offset(static_cast<std::int64_t>(rows[index].text.size())));
    ++index;
  }
  EXPECT_EQ(index, rows.size());
}

TEST(DiffWithMetadataTest, EverySequenceWalkStartsAtZeroAndIteratorsWalkAnyPieceSource) {
  const DiffList pieces{makePiece(Operation::delete_, u"abc"), makePiece(Operation::insert, u"de")};
  const DiffWithMetadataSequence sequence(pieces);

  for (int walk = 0; walk < 2; ++walk) {
    DiffWithMetadataSequence::Iterator iterator = sequence.makeIterator();
    EXPECT_EQ(iterator.positionInOldText, UTF16Offset(0));
    ASSERT_TRUE(iterator.next().has_value());
    ASSERT_TRUE(iterator.next().has_value());
    EXPECT_EQ(iterator.positionInOldText, UTF16Offset(3));
    EXPECT_EQ(iterator.positionInNewText, UTF16Offset(2));
    EXPECT_FALSE(iterator.next().has_value());
    EXPECT_FALSE(iterator.next().has_value());
  }

  DiffWithMetadataSequence::Iterator fromPair(pieces.rbegin(), pieces.rend());
  const auto first = fromPair.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->rangeInNewText, range(0, 2));
  EXPECT_EQ(fromPair.next()->rangeInOldText, range(0, 3));

  // A temporary list is kept by the sequence.
  std::size_t count = 0;
  for (const auto& piece : withMetadata(DiffList{makePiece(Operation::equal, u"x")})) {
    EXPECT_EQ(piece.rangeInOldText, range(0, 1));
    ++count;
  }
  EXPECT_EQ(count, 1u);
}

std::vector<std::vector<std::int64_t>> runsOf(const std::vector<std::int64_t>& groups) {
  DiffList pieces;
  for (std::int64_t group : groups) pieces.push_back(makePiece(Operation::insert, u"x", false, group, false));
  std::vector<std::vector<std::int64_t>> runs;
  std::size_t covered = 0;
  for (const auto run : grouped(pieces)) {
    std::vector<std::int64_t> ids;
    for (const DiffPiecePtr& piece : run) {
      EXPECT_EQ(piece, pieces[covered]) << "runs are stretches of the list, in order";
      ++covered;
      ids.push_back(piece->groupID);
    }
    runs.push_back(ids);
  }
  EXPECT_EQ(covered, pieces.size());
  return runs;
}

TEST(GroupedDiffSequenceTest, CutsPiecesIntoRunsOfOneNonZeroGroupAndSingleZeroPieces) {
  using Runs = std::vector<std::vector<std::int64_t>>;
  EXPECT_EQ(runsOf({0, 1, 1, 0, 2, 2, 0}), (Runs{{0}, {1, 1}, {0}, {2, 2}, {0}}));
  EXPECT_EQ(runsOf({5, 7}), (Runs{{5}, {7}}));
  EXPECT_EQ(runsOf({0, 3, 3}), (Runs{{0}, {3, 3}}));
  EXPECT_EQ(runsOf({0, 0}), (Runs{{0}, {0}}));
  EXPECT_EQ(runsOf({4, 4, 0, 4}), (Runs{{4, 4}, {0}, {4}}));
  EXPECT_EQ(runsOf({}), Runs{});
  EXPECT_EQ(runsOf({9}), (Runs{{9}}));
  EXPECT_EQ(runsOf({0}), (Runs{{0}}));
}

TEST(GroupedDiffSequenceTest, IteratorReturnsNothingOnceTheCollectionIsUsedUp) {
  const DiffList pieces{makePiece(Operation::delete_, u"a", false, 1, false),
                        makePiece(Operation::insert, u"b", false, 1, false)};
  auto iterator = grouped(pieces).makeIterator();
  const auto run = iterator.next();
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->size(), 2u);
  EXPECT_EQ(iterator.nextIndex, iterator.endIndex);
  EXPECT_FALSE(iterator.next().has_value());
  EXPECT_FALSE(iterator.next().has_value());
}

}  // namespace
}  // namespace lx::diff

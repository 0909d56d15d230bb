#include "LXFoundation/FoundationExtensions/IndexOffsetCollection.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/StringViews.h"

namespace lx::foundation {
namespace {

template <class C, class T>
void expectOutOfBounds(const Result<T>& result, CollectionIndex<C> index, std::int64_t offset) {
  ASSERT_TRUE(result.isFailure());
  const auto* error = result.error()->template as<CollectionIndexError<C>>();
  ASSERT_NE(error, nullptr) << result.error()->sanitizedDescription();
  EXPECT_EQ(error->index, index);
  EXPECT_EQ(error->offset, offset);
}

Range<UTF16Offset> units(std::int64_t lower, std::int64_t upper) { return {UTF16Offset(lower), UTF16Offset(upper)}; }

TEST(IndexOffsetCollectionTests, safeSteppingStaysInsideAnyCollection) {
  const std::vector<int> numbers{1, 2, 3};
  EXPECT_EQ(safeIndexAfter(numbers, 2).value(), 3);
  expectOutOfBounds<std::vector<int>>(safeIndexAfter(numbers, 3), 3, 1);
  expectOutOfBounds<std::vector<int>>(safeIndexBefore(numbers, 0), 0, -1);

  std::ptrdiff_t position = 3;
  EXPECT_TRUE(safeFormIndexAfter(numbers, position).isFailure());
  EXPECT_EQ(position, 3);  // unchanged by the failure
  EXPECT_TRUE(safeFormIndexBefore(numbers, position).isSuccess());
  EXPECT_EQ(position, 2);
  EXPECT_TRUE(safeFormIndex(numbers, position, -2).isSuccess());
  EXPECT_EQ(position, 0);

  struct Step {
    std::ptrdiff_t from;
    std::int64_t by;
    std::optional<std::ptrdiff_t> expected;
  };
  const Step steps[] = {
      {1, 2, 3}, {1, 3, std::nullopt}, {2, -2, 0}, {2, -3, std::nullopt}, {3, 0, 3},
      {0, std::numeric_limits<std::int64_t>::min(), std::nullopt}, {0, std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const Step& step : steps) {
    const auto result = safeIndex(numbers, step.from, step.by);
    if (step.expected) {
      EXPECT_EQ(result.value(), step.expected) << step.from << " by " << step.by;
    } else {
      expectOutOfBounds<std::vector<int>>(result, step.from, step.by);
    }
  }
  EXPECT_EQ(safeIndex(std::vector<int>{}, 0, 0).value(), 0);
}

TEST(IndexOffsetCollectionTests, typedOffsetsOfAUTF16View) {
  const std::u16string text = u"abc";
  const UTF16View view(text);
  EXPECT_EQ(endOffset(view), UTF16Offset(3));
  EXPECT_EQ(safeIndex(view, UTF16Offset(3)).value(), view.endIndex());

  auto atEnd = safeElementAt(view, UTF16Offset(3));
  ASSERT_TRUE(atEnd.isFailure());
  EXPECT_TRUE(atEnd.error()->matches(OptionalError<char16_t>::unexpectedNilError()));
  expectOutOfBounds<UTF16View>(safeElementAt(view, UTF16Offset(4)), 0, 4);
  expectOutOfBounds<UTF16View>(safeElementAt(view, UTF16Offset(-1)), 0, -1);
  EXPECT_EQ(safeElementAt(view, UTF16Offset(1)).value(), u'b');

  EXPECT_EQ(safeRange(view, units(1, 3)).value()->text(), u"bc");
  expectOutOfBounds<UTF16View>(safeRange(view, units(2, 4)), 0, 4);
  expectOutOfBounds<UTF16View>(safeRange(view, units(-2, 4)), 0, -2);  // the lower bound first
  EXPECT_EQ(subscriptSafe(view, units(2, 4)), std::nullopt);
  EXPECT_EQ(subscriptSafe(view, units(0, 3))->text(), u"abc");

  const auto pieces = safeSplitRange(view, units(1, 2)).value();
  ASSERT_TRUE(pieces.has_value());
  EXPECT_EQ((*pieces)[0].text(), u"a");
  EXPECT_EQ((*pieces)[1].text(), u"b");
  EXPECT_EQ((*pieces)[2].text(), u"c");

  EXPECT_EQ(prefix(view, UTF16Offset(10)).text(), u"abc");
  EXPECT_EQ(suffix(view, UTF16Offset(2)).text(), u"bc");
  EXPECT_EQ(view[UTF16Offset(2)], u'c');
  EXPECT_EQ(view[units(0, 2)].text(), u"ab");
  EXPECT_EQ(index(view, 0, UTF16Offset(2), 1), std::nullopt);  // passes the limit
  EXPECT_EQ(index(view, 0, UTF16Offset(1), 1), 1u);             // reaches it exactly
  EXPECT_EQ(index(view, 2, UTF16Offset(1), 1), 3u);             // a limit behind has no effect
}

TEST(IndexOffsetCollectionTests, subsequenceSearchGivesOffsets) {
  const std::u16string text = u"abcabc";
  const UTF16View view(text);
  EXPECT_EQ(firstOffsetRange(view, std::u16string(u"bc")), units(1, 3));
  EXPECT_EQ(lastOffsetRange(view, std::u16string(u"bc")), units(4, 6));
  EXPECT_EQ(firstOffsetRange(view, std::u16string()), units(0, 0));
  EXPECT_EQ(lastOffsetRange(view, std::u16string()), units(6, 6));
  EXPECT_EQ(firstOffsetRange(view, std::u16string(u"cb")), std::nullopt);

  // A slice counts from its own first element.
  const UTF16View slice = view[units(3, 6)];
  EXPECT_EQ(offset(slice, slice.startIndex()), UTF16Offset(0));
  EXPECT_EQ(firstOffsetRange(slice, std::u16string(u"c")), units(2, 3));
}

TEST(IndexOffsetCollectionTests, characterViewCountsGraphemeClusters) {
  // e + combining acute, a flag (two regional indicators), an emoji ZWJ sequence, CR LF.
  const std::u16string text = u"e\u0301\U0001F1FA\U0001F1F8\U0001F469\u200D\U0001F4BB\r\nz";
  const CharacterView view(text);
  EXPECT_EQ(endOffset(view), CharacterOffset(5));
  EXPECT_EQ(safeElementAt(view, CharacterOffset(0)).value(), Character(U'\u00E9'));  // canonically equal
  EXPECT_EQ(safeElementAt(view, CharacterOffset(3)).value(), Character::crlf());
  EXPECT_EQ(safeIndex(view, CharacterOffset(2)).value(), 6u);
  EXPECT_EQ(offsetRange(view, Range<std::size_t>(2, 6)), Range(CharacterOffset(1), CharacterOffset(2)));
  expectOutOfBounds<CharacterView>(safeIndex(view, CharacterOffset(6)), 0, 6);
  expectOutOfBounds<CharacterView>(safeIndex(view, 2, CharacterOffset(-2)), 2, -2);
  EXPECT_EQ(safeIndex(view, 6, CharacterOffset(-2)).value(), 0u);
  EXPECT_EQ(suffix(view, CharacterOffset(1)).text(), u"z");
  EXPECT_EQ(firstOffsetRange(view, std::vector<Character>{Character::crlf(), Character(U'z')}),
            Range(CharacterOffset(3), CharacterOffset(5)));
  EXPECT_EQ(view[Range(CharacterOffset(1), CharacterOffset(2))].text(), u"\U0001F1FA\U0001F1F8");
}

TEST(IndexOffsetCollectionTests, replaceSubrangeUsesTheViewsPositions) {
  std::u16string text = u"a\U0001F600b";
  replaceSubrange(text, Range(CharacterOffset(1), CharacterOffset(2)), u"-");
  EXPECT_EQ(text, u"a-b");
  replaceSubrange(text, units(0, 1), u"xy");
  EXPECT_EQ(text, u"xy-b");
}

TEST(IndexOffsetCollectionTests, errorDescriptionNamesTypeIndexAndOffsetButNoText) {
  const std::u16string text = u"secret";
  const auto result = safeIndex(UTF16View(text), UTF16Offset(9));
  ASSERT_TRUE(result.isFailure());
  const auto* error = result.error()->as<CollectionIndexError<UTF16View>>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->description(), "CollectionIndexError<String.UTF16View>.indexOutOfBounds(_, 0, 9)");
  EXPECT_EQ(result.error()->sanitizedDescription(),
            "{Domain=LXFoundation.CollectionIndexError, Code=0, Case=indexOutOfBounds}");
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LXServices/DeltaExtensions.h"
#include "LXServices/DeltaRenderUtils.h"

namespace lx::services {
namespace {

using delta::Attributes;
using delta::Delta;
using delta::IndexOffset;
using Attribute = Attributes::Attribute;
using DeltaRenderUtils::ListInfo;
using DeltaRenderUtils::ListType;
using DeltaRenderUtils::RenderInfo;
using DeltaRenderUtils::buildRenderInfo;

constexpr auto ordered = ListType::ordered;
constexpr auto bullet = ListType::bullet;
constexpr auto dashed = ListType::dashed;

// One line of a fixture: a list type or none, and an indent or none.
struct Line {
  Line(std::optional<ListType> type, std::optional<std::int64_t> indent, std::optional<std::int64_t> header = std::nullopt)
      : type(type), indent(indent), header(header) {}
  std::optional<ListType> type;
  std::optional<std::int64_t> indent;
  std::optional<std::int64_t> header;
};

Attributes attributesOf(const Line& line) {
  std::vector<Attribute> attributes;
  if (line.type) attributes.push_back(Attribute::list(*line.type));
  if (line.indent) attributes.push_back(Attribute::indent(*line.indent));
  if (line.header) attributes.push_back(Attribute::header(*line.header));
  return Attributes(attributes);
}

Delta documentOf(const std::vector<Line>& lines) {
  Delta document;
  for (const auto& line : lines) {
    document.insert(u"x");
    document.insert(u"\n", attributesOf(line));
  }
  return document;
}

const DeltaRenderUtils::LineType::ListItem& itemAt(const RenderInfo& info, std::int64_t line) {
  const auto* item = info.lines.at(line).lineType.asListItem();
  EXPECT_NE(item, nullptr) << "line " << line << " is no list item";
  static const DeltaRenderUtils::LineType::ListItem none{std::make_shared<ListInfo>(0, nullptr), 0};
  return item ? *item : none;
}

// The lines of `lines` are list lines; for each: its position, the first line of its list and
// the first line of its parent list (-1 for none).
struct ListCase {
  const char* name;
  std::vector<Line> lines;
  std::vector<std::int64_t> positions;
  std::vector<std::int64_t> listOf;
  std::vector<std::int64_t> parentOf;
};

TEST(DeltaRenderUtilsTests, ListLinesGetPositionsListsAndParents) {
  const ListCase cases[] = {
      {"three ordered", {{ordered, 0}, {ordered, 0}, {ordered, 0}}, {1, 2, 3}, {0, 0, 0}, {-1, -1, -1}},
      {"another type starts a list", {{bullet, 0}, {ordered, 0}}, {1, 1}, {0, 1}, {-1, -1}},
      {"nested and back", {{ordered, 0}, {ordered, 1}, {ordered, 0}}, {1, 1, 2}, {0, 1, 0}, {-1, 0, -1}},
      {"replaced nested list", {{ordered, 0}, {bullet, 1}, {dashed, 1}}, {1, 1, 1}, {0, 1, 2}, {-1, 0, 0}},
      {"shallower other type", {{ordered, 0}, {ordered, 1}, {bullet, 0}}, {1, 1, 1}, {0, 1, 2}, {-1, 0, -1}},
      {"second nested run restarts",
       {{ordered, 0}, {ordered, 1}, {ordered, 1}, {ordered, 0}, {ordered, 1}},
       {1, 1, 2, 2, 1},
       {0, 1, 1, 0, 4},
       {-1, 0, 0, -1, 0}},
      {"missing indent is 0", {{ordered, std::nullopt}, {ordered, 0}}, {1, 2}, {0, 0}, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderInfo info = buildRenderInfo(documentOf(c.lines));
    ASSERT_EQ(info.lines.size(), c.lines.size());
    EXPECT_EQ(info.linesRange, foundation::Range<std::int64_t>(0, static_cast<std::int64_t>(c.lines.size())));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i));
      const auto& item = itemAt(info, static_cast<std::int64_t>(i));
      EXPECT_EQ(item.indexInList, c.positions[i]);
      EXPECT_EQ(item.info.get(), itemAt(info, c.listOf[i]).info.get());
      const auto parent = item.info->parentList();
      EXPECT_EQ(parent.get(), c.parentOf[i] < 0 ? nullptr : itemAt(info, c.parentOf[i]).info.get());
    }
  }
}

TEST(DeltaRenderUtilsTests, ListsAreLiveAndParentsKeepTheirItemTypes) {
  {
    const RenderInfo info = buildRenderInfo(documentOf({{ordered, 0}, {ordered, 0}, {ordered, 0}}));
    EXPECT_EQ(itemAt(info, 0).info->items().count(), 3);  // the first line's list saw the later items
    EXPECT_EQ(itemAt(info, 0).info->type(), ordered);
  }
  {
    // The nested list hangs under the first item, which keeps its own type.
    const RenderInfo info = buildRenderInfo(documentOf({{ordered, 0}, {ordered, 1}, {ordered, 0}}));
    const auto first = itemAt(info, 0).info->items().firstValue();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, ordered);
    EXPECT_EQ(first->nestedList.get(), itemAt(info, 1).info.get());
    EXPECT_EQ(itemAt(info, 0).info->items().count(), 2);
  }
  {
    // The dashed list replaces the bullet list under the first item; the bullet list still names
    // the first list as its parent.
    const RenderInfo info = buildRenderInfo(documentOf({{ordered, 0}, {bullet, 1}, {dashed, 1}}));
    const auto first = itemAt(info, 0).info->items().firstValue();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, ordered);
    EXPECT_EQ(first->nestedList.get(), itemAt(info, 2).info.get());
    EXPECT_EQ(itemAt(info, 1).info->parentList().get(), itemAt(info, 0).info.get());
  }
}

TEST(DeltaRenderUtilsTests, SkippedLevelsHoldTypelessItems) {
  // Ordered at 0, then bullet at 2: an indent-1 list with one item of no type holds the indent-2 list.
  const RenderInfo info = buildRenderInfo(documentOf({{ordered, 0}, {bullet, 2}}));
  const auto& bulletItem = itemAt(info, 1);
  EXPECT_EQ(bulletItem.indexInList, 1);
  EXPECT_EQ(bulletItem.info->indent(), 2);
  const auto levelOne = bulletItem.info->parentList();
  ASSERT_TRUE(levelOne);
  EXPECT_EQ(levelOne->indent(), 1);
  ASSERT_EQ(levelOne->items().count(), 1);
  EXPECT_EQ(levelOne->items().firstValue()->type, std::nullopt);
  EXPECT_EQ(levelOne->items().firstValue()->nestedList.get(), bulletItem.info.get());
  EXPECT_EQ(levelOne->parentList().get(), itemAt(info, 0).info.get());
  EXPECT_EQ(itemAt(info, 0).info->items().firstValue()->type, ordered);

  // After a body line, a deep list line starts a parentless list at its own indent.
  const RenderInfo afterBody = buildRenderInfo(documentOf({{std::nullopt, std::nullopt}, {bullet, 2}}));
  EXPECT_EQ(itemAt(afterBody, 1).info->indent(), 2);
  EXPECT_EQ(itemAt(afterBody, 1).info->parentList(), nullptr);
  EXPECT_EQ(itemAt(afterBody, 1).indexInList, 1);
}

TEST(DeltaRenderUtilsTests, HeadingsAndBodyLines) {
  const RenderInfo info = buildRenderInfo(documentOf({
      {std::nullopt, 3, 2},         // heading level 2, indent 3
      {std::nullopt, 1, 0},         // level 0: body
      {std::nullopt, std::nullopt, -4},  // negative level: body
      {ordered, std::nullopt, 1},   // list wins over header
      {std::nullopt, std::nullopt, 1},
      {ordered, 0},                 // after a heading: a new list
  }));
  ASSERT_EQ(info.lines.size(), 6u);
  ASSERT_NE(info.lines.at(0).lineType.asHeading(), nullptr);
  EXPECT_EQ(info.lines.at(0).lineType.asHeading()->level, 2);
  EXPECT_EQ(info.lines.at(0).indent, 3);
  EXPECT_TRUE(info.lines.at(1).lineType.isBody());
  EXPECT_EQ(info.lines.at(1).indent, 1);
  EXPECT_TRUE(info.lines.at(2).lineType.isBody());
  EXPECT_EQ(itemAt(info, 3).indexInList, 1);
  EXPECT_NE(info.lines.at(4).lineType.asHeading(), nullptr);
  EXPECT_EQ(itemAt(info, 5).indexInList, 1);
  EXPECT_NE(itemAt(info, 5).info.get(), itemAt(info, 3).info.get());
  EXPECT_EQ(info.lines.at(0).attributes, attributesOf({std::nullopt, 3, 2}));
}

TEST(DeltaRenderUtilsTests, PlainAndEmptyDocuments) {
  EXPECT_EQ(buildRenderInfo(Delta()), RenderInfo::empty());
  EXPECT_EQ(RenderInfo::empty().linesRange, foundation::Range<std::int64_t>(0, 0));

  // A walk that yields no line (a change, not a document).
  const RenderInfo noLines = buildRenderInfo(Delta::withRetain(IndexOffset(3)));
  EXPECT_TRUE(noLines.lines.empty());
  EXPECT_EQ(noLines.linesRange, foundation::Range<std::int64_t>(0, 0));

  // One letter and a line feed; then a last line without a break.
  for (const Delta& document : {Delta::withInsert(u"a\n"), Delta::withInsert(u"a")}) {
    const RenderInfo info = buildRenderInfo(document);
    ASSERT_EQ(info.lines.size(), 1u);
    EXPECT_TRUE(info.lines.at(0).lineType.isBody());
    EXPECT_EQ(info.lines.at(0).indent, 0);
    EXPECT_EQ(info.lines.at(0).attributes, Attributes());
    EXPECT_EQ(info.linesRange, foundation::Range<std::int64_t>(0, 1));
  }
}

TEST(DeltaRenderUtilsTests, HostileIndentsAreClamped) {
  // An indent of 10^9 must not build 10^9 lists; a negative one reads as 0.
  const RenderInfo info =
      buildRenderInfo(documentOf({{ordered, 0}, {bullet, 1'000'000'000}, {ordered, -1'000'000'000}, {bullet, 9'000'000'000'000'000'000}}));
  ASSERT_EQ(info.lines.size(), 4u);
  const auto& deep = itemAt(info, 1);
  EXPECT_EQ(deep.info->indent(), DeltaRenderUtils::maxIndent);
  EXPECT_EQ(info.lines.at(1).indent, DeltaRenderUtils::maxIndent);
  std::int64_t depth = 0;
  for (auto list = deep.info; list; list = list->parentList()) ++depth;
  EXPECT_EQ(depth, DeltaRenderUtils::maxIndent + 1);
  EXPECT_EQ(itemAt(info, 2).info.get(), itemAt(info, 0).info.get());  // back to the top list
  EXPECT_EQ(itemAt(info, 2).indexInList, 2);
  EXPECT_EQ(info.lines.at(2).indent, 0);
  EXPECT_EQ(itemAt(info, 3).info->indent(), DeltaRenderUtils::maxIndent);
}

TEST(DeltaRenderUtilsTests, EqualityEndsAndComparesParentsByIdentity) {
  const Delta nested = documentOf({{ordered, 0}, {ordered, 1}, {bullet, 2}, {ordered, 0}});
  const RenderInfo a = buildRenderInfo(nested);
  const RenderInfo b = buildRenderInfo(nested);
  const RenderInfo copy = a;
  EXPECT_EQ(copy, a);
  // Whole trees from separate builds are equal from their roots down...
  EXPECT_EQ(*itemAt(a, 0).info, *itemAt(b, 0).info);
  EXPECT_EQ(a.lines.at(0), b.lines.at(0));
  // ...while a nested list alone compares its parent by identity.
  EXPECT_NE(*itemAt(a, 1).info, *itemAt(b, 1).info);
  EXPECT_NE(*itemAt(a, 0).info, *itemAt(buildRenderInfo(documentOf({{ordered, 0}, {ordered, 1}, {ordered, 2}})), 0).info);
  // Flat documents compare equal as a whole.
  const Delta flat = documentOf({{bullet, 0}, {bullet, 0}, {std::nullopt, std::nullopt, 1}});
  EXPECT_EQ(buildRenderInfo(flat), buildRenderInfo(flat));
  EXPECT_NE(buildRenderInfo(flat), buildRenderInfo(documentOf({{bullet, 0}, {ordered, 0}, {std::nullopt, std::nullopt, 1}})));
}

TEST(DeltaExtensionsTests, ConditionalBuildersAndMeasures) {
  Delta delta;
  retain(delta, false, IndexOffset(2));
  insert(delta, false, u"no");
  EXPECT_TRUE(delta.operations().empty());
  retain(delta, true, IndexOffset(2));
  insert(delta, true, u"ab");
  EXPECT_EQ(delta, Delta::withRetain(IndexOffset(2)).inserting(u"ab"));
  EXPECT_EQ(retaining(delta, false, IndexOffset(1)), delta);
  EXPECT_EQ(inserting(delta, true, u"c"), Delta::withRetain(IndexOffset(2)).inserting(u"abc"));
  EXPECT_EQ(delta, Delta::withRetain(IndexOffset(2)).inserting(u"ab"));  // copies left it alone

  const Attributes bold{Attribute::bold(true)};
  const struct {
    Delta delta;
    std::int64_t cursorStart, deleted, inserted;
  } cases[] = {
      {Delta(), 0, 0, 0},
      {Delta::withRetain(IndexOffset(3)).inserting(u"ab").deleting(IndexOffset(4)), 3, 4, 2},
      {Delta::withRetain(IndexOffset(3), bold), 0, 0, 0},
      {Delta::withInsert(u"a").retaining(IndexOffset(2)), 0, 0, 1},
      {Delta({Delta::Operation::retain(IndexOffset(5), Attributes())}), 5, 0, 0},  // empty attributes count as none
      {Delta::withDelete(IndexOffset(2)).retaining(IndexOffset(1)).deleting(IndexOffset(3)), 0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta.debugDescription());
    EXPECT_EQ(cursorStart(c.delta), IndexOffset(c.cursorStart));
    EXPECT_EQ(deletedLength(c.delta), IndexOffset(c.deleted));
    EXPECT_EQ(insertedLength(c.delta), IndexOffset(c.inserted));
  }
  EXPECT_EQ(invalidRange(), OffsetRange(IndexOffset::notFound(), IndexOffset::notFound()));
}

TEST(DeltaExtensionsTests, EachLineInRangeVisitsLinesThatMeetTheRange) {
  // Lines: "ab" 0..<2, "cd" 3..<5, "ef" 6..<8.
  const Delta document = Delta::withInsert(u"ab\ncd\n").inserting(u"ef");
  const struct {
    std::int64_t lower, upper;
    std::vector<std::int64_t> visited;
  } cases[] = {
      {2, 2, {0}},     // empty range where a line ends
      {3, 3, {1}},     // empty range where a line starts: the line before ends one separator earlier
      {0, 8, {0, 1, 2}},
      {4, 7, {1, 2}},
      {9, 9, {}},
      {0, 0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + "..<" + std::to_string(c.upper));
    std::vector<std::int64_t> visited;
    std::vector<OffsetRange> ranges;
    ASSERT_TRUE(eachLine(document, OffsetRange(IndexOffset(c.lower), IndexOffset(c.upper)), u"\n",
                         [&](std::int64_t index, OffsetRange range, const Delta&, const auto&) {
                           visited.push_back(index);
                           ranges.push_back(range);
                           return true;
                         })
                    .isSuccess());
    EXPECT_EQ(visited, c.visited);
    for (std::size_t i = 0; i < visited.size(); ++i) {
      EXPECT_EQ(ranges[i], OffsetRange(IndexOffset(visited[i] * 3), IndexOffset(visited[i] * 3 + 2)));
    }
  }

  // The body's answer stops the walk; the line content and attributes come along.
  std::vector<std::u16string> texts;
  (void)eachLine(Delta::withInsert(u"ab").inserting(u"\n", Attributes{Attribute::header(1)}).inserting(u"cd\n"),
                 OffsetRange(IndexOffset(0), IndexOffset(10)), u"\n",
                 [&](std::int64_t, OffsetRange, const Delta& line, const std::optional<Attributes>& attributes) {
                   texts.push_back(line.text());
                   EXPECT_EQ(attributes, Attributes{Attribute::header(1)});
                   return false;
                 });
  EXPECT_EQ(texts, std::vector<std::u16string>{u"ab"});
}

}  // namespace
}  // namespace lx::services

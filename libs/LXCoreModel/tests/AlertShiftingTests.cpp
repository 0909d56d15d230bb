#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "AlertTestFixtures.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/HiddenAlert.h"
#include "LXCoreModel/Capi/InformationalAlert.h"
#include "LXCoreModel/Capi/TransformJSON.h"

namespace lx::coremodel {
namespace {

using delta::Delta;
using nlohmann::json;
using Offset = foundation::UTF16Offset;
using Highlight = TransformJSON::Highlight;
using SubAlert = InformationalAlert::SubAlert;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Delta change(const char* opsJSON) {
  const std::string text = std::string(R"({"ops":)") + opsJSON + "}";
  auto decoded = Delta::decode(std::string_view(text));
  EXPECT_TRUE(decoded) << opsJSON;
  return decoded ? decoded.get() : Delta();
}

struct Record {
  Offset begin, end, highlightBegin, highlightEnd;
  TransformJSON transformJSON;
  friend bool operator==(const Record&, const Record&) = default;
};

Record record(std::int64_t lower, std::int64_t upper) {
  return Record{Offset(lower), Offset(upper), Offset(lower), Offset(upper),
                TransformJSON({Offset(lower), Offset(upper)}, {Highlight(Offset(0), Offset(upper - lower))})};
}

// --- the walk

struct Step {
  delta::OperationType type;
  std::int64_t length;
  std::int64_t original;
  std::int64_t transformed;
  friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> walk(const Delta& change, std::int64_t length, std::size_t stopAfter = SIZE_MAX) {
  std::vector<Step> steps;
  enumerateOperations(change, Offset(length), [&](const EnumerateOperationsContext& context) {
    steps.push_back({context.operation.type(), context.operation.length().rawValue(),
                     context.originalPosition.rawValue(), context.transformedPosition.rawValue()});
    return steps.size() < stopAfter;
  });
  return steps;
}

TEST(AlertShiftingTests, TheWalkCountsUTF16UnitsAndRetainsTheRestUpToTheLength) {
  using T = delta::OperationType;
  // An astral emoji counts 2, an embedded image 1, "e" with a combining mark 2, CR LF 2 and a
  // regional-indicator flag 4.
  const Delta mixed = change(R"([{"retain": 3, "attributes": {"bold": true}}, {"insert": "😀"},
      {"insert": {"image": "https://example.com/a.png"}}, {"delete": 2}, {"insert": "e\u0301\r\n🇫🇷"},
      {"retain": 1}])");
  EXPECT_EQ(walk(mixed, 20), (std::vector<Step>{{T::retain, 3, 0, 0},
                                                {T::insert, 2, 3, 3},
                                                {T::insert, 1, 3, 5},
                                                {T::delete_, 2, 3, 6},
                                                {T::insert, 8, 5, 6},
                                                {T::retain, 1, 5, 14},
                                                {T::retain, 14, 6, 15}}));
  // No implicit retain once the change reaches the length; the body can stop the walk.
  EXPECT_EQ(walk(mixed, 6).size(), 6u);
  EXPECT_EQ(walk(mixed, 20, 2).size(), 2u);
  EXPECT_EQ(walk(Delta(), 4), (std::vector<Step>{{T::retain, 4, 0, 0}}));
  EXPECT_TRUE(walk(Delta(), 0).empty());
}

TEST(AlertShiftingTests, TheWalkEndsWherePositionsWouldLeaveTheIntegerRange) {
  using T = delta::OperationType;
  const Delta huge({delta::Operation::retain(Offset(kMax)), delta::Operation::retain(Offset(kMax)),
                    delta::Operation::retain(Offset(1))});
  EXPECT_EQ(walk(huge, kMax), (std::vector<Step>{{T::retain, kMax, 0, 0}, {T::retain, kMax, kMax, kMax}}));
  // Inserts move only the transformed position; a delete only the original one.
  const Delta deleteThenInsert({delta::Operation::delete_(Offset(kMax)), delta::Operation::retain(Offset(1))});
  EXPECT_EQ(walk(deleteThenInsert, kMax), (std::vector<Step>{{T::delete_, kMax, 0, 0}, {T::retain, 1, kMax, 0}}));
}

// --- moving a record

TEST(AlertShiftingTests, AnAlertMovesOnlyWhenOneRetainCoversIt) {
  // The fixture's alert: begin 10, end 17, highlight 11..16, context 10..17.
  const auto decoded = Alert::decode(testing::visibleAlertJSON());
  ASSERT_TRUE(decoded);
  const Alert& alert = decoded.get();
  struct Row {
    const char* ops;
    std::optional<std::int64_t> shift;  // none: the change touched the alert
  };
  const Row rows[] = {
      {R"([])", 0},
      {R"([{"retain": 12, "attributes": {"bold": true}}, {"retain": 30}])", 0},  // formatting only
      {R"([{"retain": 10}, {"insert": "😀"}])", 2},                               // at lower
      {R"([{"retain": 10}, {"insert": {"image": "https://example.com/a.png"}}])", 1},
      {R"([{"insert": "e\u0301\r\n🇫🇷"}])", 8},
      {R"([{"retain": 17}, {"insert": "x"}])", 0},  // at upper
      {R"([{"retain": 12}, {"insert": "x"}])", std::nullopt},
      {R"([{"retain": 7}, {"delete": 3}])", -3},  // ends at lower
      {R"([{"retain": 10}, {"delete": 1}])", std::nullopt},
      {R"([{"retain": 8}, {"delete": 4}])", std::nullopt},
      {R"([{"retain": 16}, {"delete": 4}])", std::nullopt},
      {R"([{"retain": 17}, {"delete": 4}])", 0},  // starts at upper
      {R"([{"retain": 3}, {"insert": "x"}])", 1},  // the rest is retained implicitly
      {R"([{"retain": 2}, {"delete": 3}, {"insert": "ab"}, {"retain": 40}])", -1},
      // Formatting that starts inside the alert splits the covering retain.
      {R"([{"retain": 12}, {"retain": 3, "attributes": {"bold": true}}, {"insert": "x"}])", std::nullopt},
      // Neighbouring retains of the same formatting cover like one: an unmerged list, and a
      // last retain that ends inside the alert followed by the implicit rest.
      {R"([{"insert": "ab"}, {"retain": 12}, {"retain": 8}])", 2},
      {R"([{"insert": "ab"}, {"retain": 12, "attributes": {"bold": true}}, {"retain": 8, "attributes": {"bold": true}}])", 2},
      {R"([{"insert": "ab"}, {"retain": 12}])", 2},
      {R"([{"insert": "ab"}, {"retain": 12, "attributes": {"bold": true}}])", std::nullopt},
  };
  for (const auto& row : rows) {
    const auto moved = transformed(alert, change(row.ops));
    ASSERT_EQ(moved.has_value(), row.shift.has_value()) << row.ops;
    if (!moved) continue;
    const Offset by(*row.shift);
    Alert expected = alert;
    expected.begin += by;
    expected.end += by;
    expected.highlightBegin += by;
    expected.highlightEnd += by;
    expected.transformJSON.context.begin += by;
    expected.transformJSON.context.end += by;
    EXPECT_EQ(*moved, expected) << row.ops;  // highlights, alternatives and the rest unchanged
  }
}

TEST(AlertShiftingTests, HiddenAlertsMoveTheSameWay) {
  // begin 0, end 4: an insert at the start moves it; one inside drops it.
  const auto decoded = HiddenAlert::decode(testing::hiddenAlertJSON());
  ASSERT_TRUE(decoded);
  const auto moved = transformed(decoded.get(), change(R"([{"insert": "ab"}])"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->begin, Offset(2));
  EXPECT_EQ(moved->transformJSON.context.end, Offset(6));
  EXPECT_FALSE(transformed(decoded.get(), change(R"([{"retain": 1}, {"insert": "ab"}])")));
}

TEST(AlertShiftingTests, TheWiderOfTheThreeSpansDecides) {
  // The context reaches beyond begin..end on both sides: a change inside the context but
  // outside begin..end still drops the record.
  Record wide{Offset(10), Offset(12), Offset(10), Offset(12), TransformJSON({Offset(5), Offset(20)}, {})};
  EXPECT_FALSE(transformed(wide, change(R"([{"retain": 6}, {"insert": "x"}])")));
  EXPECT_FALSE(transformed(wide, change(R"([{"retain": 19}, {"delete": 1}])")));
  EXPECT_EQ(transformed(wide, change(R"([{"retain": 5}, {"insert": "x"}])"))->begin, Offset(11));
  // A record whose offsets give no range survives only a change of retains.
  Record reversed{Offset(9), Offset(3), Offset(9), Offset(3), TransformJSON({Offset(9), Offset(3)}, {})};
  EXPECT_EQ(transformed(reversed, change(R"([{"retain": 2, "attributes": {"bold": true}}])")), reversed);
  EXPECT_FALSE(transformed(reversed, change(R"([{"insert": "x"}])")));
}

TEST(AlertShiftingTests, ShiftsThatWouldOverflowAreRefused) {
  // shift() changes nothing and answers false; transformed() gives none.
  Record top = record(kMax - 2, kMax);
  EXPECT_FALSE(shift(top, Offset(3)));
  EXPECT_EQ(top, record(kMax - 2, kMax));
  EXPECT_TRUE(shift(top, Offset(-5)));
  EXPECT_EQ(top, record(kMax - 7, kMax - 5));

  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  Record bottom = record(kMin, kMin + 3);
  EXPECT_FALSE(shift(bottom, Offset(-1)));
  EXPECT_EQ(bottom, record(kMin, kMin + 3));

  const Record high = record(kMax - 1, kMax);
  EXPECT_FALSE(transformed(high, change(R"([{"insert": "ab"}])")));
  EXPECT_EQ(transformed(high, change(R"([{"delete": 1}])")), record(kMax - 2, kMax - 1));
  // A retain whose reach passes the integer range still covers the record.
  const Delta farRetain({delta::Operation::insert(delta::Content::text(u"x")),
                         delta::Operation::retain(Offset(kMax))});
  EXPECT_EQ(transformed(record(5, 9), farRetain), record(6, 10));
}

// Against the text itself: random changes applied to an ASCII document. A record survives
// exactly when no delete reaches into lower..<upper and no insert lands strictly inside it; a
// survivor then spans the same text in the new document.
TEST(AlertShiftingTests, SurvivorsKeepTheirTextInRandomChanges) {
  std::mt19937 random(8201);
  const std::u16string document = u"The quick brown fox jumps over the lazy dog";
  const std::int64_t length = static_cast<std::int64_t>(document.size());
  const std::u16string inserts[] = {u"a", u"😀", u"e\u0301", u"\r\n", u"🇫🇷"};
  int survivors = 0;
  for (int round = 0; round < 2000; ++round) {
    Delta pending;
    std::vector<std::pair<std::int64_t, std::int64_t>> deleted;  // original ranges
    std::vector<std::pair<std::int64_t, std::int64_t>> inserted;  // original position, length
    std::int64_t position = 0;
    while (position < length && pending.operations().size() < 6) {
      const std::int64_t count = std::min<std::int64_t>(length - position, 1 + random() % 6);
      switch (random() % 3) {
        case 0:
          pending.retain(Offset(count));
          position += count;
          break;
        case 1:
          pending.delete_(Offset(count));
          deleted.emplace_back(position, position + count);
          position += count;
          break;
        default: {
          const std::u16string& text = inserts[random() % 5];
          pending.insert(text);
          inserted.emplace_back(position, static_cast<std::int64_t>(text.size()));
        }
      }
    }
    const std::int64_t lower = random() % length;
    const std::int64_t upper = lower + 1 + random() % (length - lower);
    const Record original{Offset(lower), Offset(upper), Offset(lower), Offset(upper),
                          TransformJSON({Offset(lower), Offset(upper)}, {})};

    bool touched = false;
    for (const auto& [from, to] : deleted) touched = touched || (from < upper && to > lower);
    for (const auto& [at, size] : inserted) touched = touched || (at > lower && at < upper);
    const auto moved = transformed(original, pending);
    ASSERT_EQ(moved.has_value(), !touched) << pending.debugDescription() << " " << lower << ".." << upper;
    if (!moved) continue;
    ++survivors;

    std::int64_t expectedShift = 0;
    for (const auto& [at, size] : inserted) expectedShift += at <= lower ? size : 0;
    for (const auto& [from, to] : deleted) expectedShift -= to <= lower ? to - from : 0;
    EXPECT_EQ(moved->begin, Offset(lower + expectedShift));
    const auto after = Delta::withInsert(document).compose(pending);
    ASSERT_TRUE(after);
    const std::u16string text = after->text();
    const auto newLower = moved->begin.rawValue();
    ASSERT_GE(newLower, 0);
    ASSERT_LE(newLower + (upper - lower), static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(text.substr(newLower, upper - lower), document.substr(lower, upper - lower))
        << pending.debugDescription() << " " << lower << ".." << upper;
    EXPECT_EQ(moved->end - moved->begin, Offset(upper - lower));
  }
  EXPECT_GT(survivors, 200);
}

// --- informational cards

TEST(AlertShiftingTests, SubAlertOffsetsDeriveFromTheMainHighlight) {
  using HighlightType = Highlight::HighlightType;
  struct Row {
    const char* name;
    TransformJSON transform;
    std::int64_t highlightBegin;
    std::int64_t highlightEnd;
  };
  const Row rows[] = {
      {"main at the context start", TransformJSON({Offset(100), Offset(120)}, {Highlight(Offset(0), Offset(4))}), 100,
       104},
      // The end is an end offset: begin is not added twice.
      {"main inside the context",
       TransformJSON({Offset(100), Offset(120)},
                     {Highlight(Offset(1), Offset(2), HighlightType::focus()),
                      Highlight(Offset(3), Offset(7), HighlightType::main()), Highlight(Offset(9), Offset(12))}),
       103, 107},
      {"no main highlight",
       TransformJSON({Offset(100), Offset(120)}, {Highlight(Offset(3), Offset(7), HighlightType::unknown("x"))}), 100,
       100},
      {"reversed main highlight", TransformJSON({Offset(100), Offset(120)}, {Highlight(Offset(7), Offset(3))}), 107,
       107},
      {"sums beyond the range stop at its end",
       TransformJSON({Offset(kMax - 5), Offset(kMax)}, {Highlight(Offset(2), Offset(9))}), kMax - 3, kMax},
  };
  for (const auto& row : rows) {
    const SubAlert subAlert(u"text", row.transform);
    EXPECT_EQ(subAlert.begin(), row.transform.context.begin) << row.name;
    EXPECT_EQ(subAlert.end(), row.transform.context.end) << row.name;
    EXPECT_EQ(subAlert.highlightBegin(), Offset(row.highlightBegin)) << row.name;
    EXPECT_EQ(subAlert.highlightEnd(), Offset(row.highlightEnd)) << row.name;
  }
}

TEST(AlertShiftingTests, ShiftingASubAlertMovesOnlyItsContext) {
  const TransformJSON transform({Offset(10), Offset(20)}, {Highlight(Offset(2), Offset(5))});
  SubAlert subAlert(u"words", transform);
  ASSERT_TRUE(shift(subAlert, Offset(7)));
  EXPECT_EQ(subAlert.transformJSON().context, (TransformJSON::Context{Offset(17), Offset(27)}));
  EXPECT_EQ(subAlert.transformJSON().highlights, transform.highlights);
  EXPECT_EQ(subAlert.highlightBegin(), Offset(19));
  EXPECT_EQ(subAlert.highlightEnd(), Offset(22));
  EXPECT_EQ(subAlert.highlightText(), u"words");
}

json cardJSON() {
  return json::parse(R"({
    "id": 7, "rev": 2, "title": "Title", "details": "Details", "examples": "Examples",
    "minicardTitle": "Mini", "explanation": "", "pname": "Style/Sensitivity/SupportUkraine/WarLanguage",
    "cardLayout": {"group": "Sensitivity"}, "categoryHuman": "Sensitive language", "extra_properties": {}
  })");
}

json transformAt(std::int64_t begin, std::int64_t end) {
  return json{{"context", {{"s", begin}, {"e", end}}}, {"highlights", json::array({{{"s", 0}, {"e", end - begin}}})}};
}

InformationalAlert card(const json& message) {
  auto decoded = InformationalAlert::decode(message);
  EXPECT_TRUE(decoded);
  return std::move(decoded).get();
}

TEST(AlertShiftingTests, CardsKeepTheSubAlertsTheChangeLeftAlone) {
  json message = cardJSON();
  message["subalerts"] = json::array({{{"highlightText", "war"}, {"transformJson", transformAt(2, 5)}},
                                      {{"highlightText", "🇺🇦"}, {"transformJson", transformAt(10, 14)}},
                                      {{"highlightText", "war"}, {"transformJson", transformAt(20, 23)}}});
  const InformationalAlert original = card(message);

  // An insert inside the second span drops it; the third moves, the first stays.
  const auto moved = original.transforming(change(R"([{"retain": 11}, {"insert": "😀"}])"));
  ASSERT_TRUE(moved);
  const auto spans = moved->subalerts();
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0], original.subalerts()[0]);
  EXPECT_EQ(spans[1].transformJSON().context, (TransformJSON::Context{Offset(22), Offset(25)}));
  EXPECT_EQ(spans[1].highlightText(), u"war");
  EXPECT_EQ(moved->id(), original.id());

  EXPECT_EQ(original.transforming(change(R"([{"retain": 40, "attributes": {"bold": true}}])")), original);
  EXPECT_FALSE(original.transforming(change(R"([{"delete": 30}])")));
}

TEST(AlertShiftingTests, AnInlinePairComesBackAsAList) {
  json message = cardJSON();
  message["highlightText"] = "war";
  message["transformJson"] = transformAt(4, 7);
  const auto moved = card(message).transforming(change(R"([{"insert": "ab"}])"));
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->highlightText());
  EXPECT_FALSE(moved->transformJSON());
  ASSERT_TRUE(moved->subalertsIfPresent());
  ASSERT_EQ(moved->subalertsIfPresent()->size(), 1u);
  EXPECT_EQ(moved->subalertsIfPresent()->front().transformJSON().context, (TransformJSON::Context{Offset(6), Offset(9)}));
  EXPECT_EQ(moved->subalertsIfPresent()->front().highlightText(), u"war");

  // Without spans (half a pair counts as none) a card never survives, not even formatting.
  json halfPair = cardJSON();
  halfPair["highlightText"] = "war";
  EXPECT_FALSE(card(halfPair).transforming(Delta()));
  EXPECT_FALSE(card(cardJSON()).transforming(change(R"([{"retain": 3}])")));
}

}  // namespace
}  // namespace lx::coremodel

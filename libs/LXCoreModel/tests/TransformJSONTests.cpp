#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/TransformJSON.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using foundation::Range;
using nlohmann::json;
using Highlight = TransformJSON::Highlight;
using HighlightType = TransformJSON::Highlight::HighlightType;
using IndexOffset = TransformJSON::IndexOffset;

const char* const kFullTransform = R"({
  "context": {"s": 10, "e": 24, "extra": 1},
  "highlights": [{"s": 0, "e": 3, "type": "main"}, {"s": 4, "e": 6, "type": "mainline"}, {"s": 7, "e": 9}],
  "alternatives": [
    {"ops": [{"retain": 2}, {"insert": "😀 e\u0301\r\n🇫🇷", "attributes": {"bold": true}}, {"delete": 3}]},
    {"ops": [{"insert": {"image": "https://example.com/a.png"}}]}
  ]})";

TEST(TransformJSONTests, DecodesEveryMemberAndWritesTheSameForm) {
  const auto transform = TransformJSON::decode(json::parse(kFullTransform));
  ASSERT_TRUE(transform) << transform.error()->base().debugDescription();
  const TransformJSON& value = transform.get();
  EXPECT_EQ(value.context.begin, IndexOffset(10));
  EXPECT_EQ(value.context.length(), IndexOffset(14));
  ASSERT_EQ(value.highlights.size(), 3u);
  EXPECT_EQ(value.highlights[0].type, HighlightType::main());
  // An unknown word is kept as sent and is not main.
  EXPECT_EQ(value.highlights[1].type->value(), HighlightType::Case::unknown);
  EXPECT_EQ(value.highlights[1].type->rawValue(), "mainline");
  EXPECT_FALSE(value.highlights[1].isMain());
  EXPECT_FALSE(value.highlights[2].type);
  EXPECT_TRUE(value.highlights[2].isMain());
  ASSERT_TRUE(value.alternatives);
  ASSERT_EQ(value.alternatives->size(), 2u);
  // Astral emoji, a combining mark, CR LF and a flag: the insert counts UTF-16 code units.
  EXPECT_EQ(value.alternatives->at(0).changeLength(), IndexOffset(2 + 1 + 2 + 2 + 4 - 3));
  EXPECT_EQ(value.alternatives->at(1).length(), IndexOffset(1));

  const auto encoded = value.encode();
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded.get()["highlights"][1]["type"], "mainline");
  EXPECT_FALSE(encoded.get()["highlights"][2].contains("type"));
  EXPECT_FALSE(encoded.get()["context"].contains("extra"));
  const auto again = TransformJSON::decode(encoded.get());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.get(), value);
  EXPECT_EQ(std::hash<TransformJSON>{}(again.get()), std::hash<TransformJSON>{}(value));
}

TEST(TransformJSONTests, AbsentOrNullAlternativesAreNoneAndNotWritten) {
  for (const char* text : {R"({"context": {"s": 0, "e": 0}, "highlights": []})",
                           R"({"context": {"s": 0, "e": 0}, "highlights": [], "alternatives": null})"}) {
    const auto transform = TransformJSON::decode(json::parse(text));
    ASSERT_TRUE(transform) << text;
    EXPECT_FALSE(transform.get().alternatives) << text;
    EXPECT_FALSE(transform.get().encode().get().contains("alternatives")) << text;
  }
  // An absent list differs from an empty one.
  TransformJSON absent({IndexOffset(0), IndexOffset(0)}, {});
  TransformJSON empty({IndexOffset(0), IndexOffset(0)}, {}, std::vector<delta::Delta>{});
  EXPECT_NE(absent, empty);
  EXPECT_EQ(empty.encode().get()["alternatives"], json::array());
}

TEST(TransformJSONTests, FailuresNameTheFirstBadMember) {
  using Case = DecodingError::Case;
  struct Row {
    const char* text;
    Case kind;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {R"("transform")", Case::typeMismatch, {}},
      {R"({"highlights": []})", Case::keyNotFound, {}},
      {R"({"context": null, "highlights": []})", Case::valueNotFound, {"context"}},
      {R"({"context": {"s": 0}, "highlights": []})", Case::keyNotFound, {"context"}},
      {R"({"context": {"s": "0", "e": 1}, "highlights": []})", Case::typeMismatch, {"context", "s"}},
      {R"({"context": {"s": 0, "e": 1.5}, "highlights": []})", Case::typeMismatch, {"context", "e"}},
      // Context and highlights both bad: the context decides.
      {R"({"context": {"s": true, "e": 1}, "highlights": 3})", Case::typeMismatch, {"context", "s"}},
      {R"({"context": {"s": 0, "e": 1}})", Case::keyNotFound, {}},
      {R"({"context": {"s": 0, "e": 1}, "highlights": {}})", Case::typeMismatch, {"highlights"}},
      {R"({"context": {"s": 0, "e": 1}, "highlights": [{"s": 0, "e": 1}, {"s": 0, "e": null}]})",
       Case::valueNotFound, {"highlights", "Index 1", "e"}},
      {R"({"context": {"s": 0, "e": 1}, "highlights": [{"s": 0, "e": 1, "type": 7}]})", Case::typeMismatch,
       {"highlights", "Index 0", "type"}},
      {R"({"context": {"s": 0, "e": 1}, "highlights": [], "alternatives": {}})", Case::typeMismatch,
       {"alternatives"}},
      {R"({"context": {"s": 0, "e": 1}, "highlights": [], "alternatives": [{"ops": [{"retain": -1}]}]})",
       Case::dataCorrupted, {"alternatives", "Index 0", "ops", "Index 0", "retain"}},
  };
  for (const auto& row : rows) {
    const auto transform = TransformJSON::decode(json::parse(row.text));
    ASSERT_FALSE(transform) << row.text;
    const auto* error = transform.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr) << row.text;
    EXPECT_EQ(error->value(), row.kind) << row.text;
    EXPECT_EQ(error->context().codingPath, row.path) << row.text;
  }
}

TEST(TransformJSONTests, MainHighlightRangesAreInDocumentOffsets) {
  const TransformJSON transform({IndexOffset(100), IndexOffset(120)},
                                {Highlight(IndexOffset(2), IndexOffset(5)),
                                 Highlight(IndexOffset(0), IndexOffset(1), HighlightType::focus()),
                                 Highlight(IndexOffset(6), IndexOffset(8), HighlightType::main()),
                                 Highlight(IndexOffset(9), IndexOffset(9), HighlightType::enclosing()),
                                 Highlight(IndexOffset(10), IndexOffset(12), HighlightType::unknown("main"))});
  using R = Range<IndexOffset>;
  EXPECT_EQ(transform.makeMainHighlightRanges(), (std::vector<R>{R(IndexOffset(102), IndexOffset(105)),
                                                                 R(IndexOffset(106), IndexOffset(108)),
                                                                 R(IndexOffset(110), IndexOffset(112))}));

  const TransformJSON noMain({IndexOffset(0), IndexOffset(5)},
                             {Highlight(IndexOffset(0), IndexOffset(1), HighlightType::focus())});
  EXPECT_TRUE(noMain.makeMainHighlightRanges().empty());
}

TEST(TransformJSONTests, MainHighlightRangesSkipSpansThatAreNoRange) {
  // A reversed span, and spans whose moved bounds leave the 64-bit range, are skipped
  // instead of stopping the process.
  const TransformJSON transform({IndexOffset(INT64_MAX - 1), IndexOffset(INT64_MAX)},
                                {Highlight(IndexOffset(5), IndexOffset(2)), Highlight(IndexOffset(0), IndexOffset(1)),
                                 Highlight(IndexOffset(1), IndexOffset(2))});
  using R = Range<IndexOffset>;
  EXPECT_EQ(transform.makeMainHighlightRanges(), (std::vector<R>{R(IndexOffset(INT64_MAX - 1), IndexOffset(INT64_MAX))}));

  const auto decoded = TransformJSON::decode(json::parse(
      R"({"context": {"s": -9223372036854775808, "e": 0}, "highlights": [{"s": -1, "e": 0}, {"s": 0, "e": 3}]})"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.get().makeMainHighlightRanges(),
            (std::vector<R>{R(IndexOffset(INT64_MIN), IndexOffset(INT64_MIN + 3))}));
}

TEST(TransformJSONTests, HighlightTypesCompareByTheirText) {
  EXPECT_EQ(HighlightType::fromRawValue("main").value(), HighlightType::Case::main);
  EXPECT_EQ(HighlightType::fromRawValue("focus").value(), HighlightType::Case::focus);
  EXPECT_EQ(HighlightType::fromRawValue("enclosing").value(), HighlightType::Case::enclosing);
  EXPECT_EQ(HighlightType::fromRawValue("Main").value(), HighlightType::Case::unknown);
  EXPECT_EQ(HighlightType::unknown("main"), HighlightType::main());
  EXPECT_EQ(std::hash<HighlightType>{}(HighlightType::unknown("main")), std::hash<HighlightType>{}(HighlightType::main()));
  EXPECT_NE(HighlightType::unknown("Main"), HighlightType::main());

  // Absent type versus present, in equality of highlights.
  EXPECT_NE(Highlight(IndexOffset(0), IndexOffset(1)), Highlight(IndexOffset(0), IndexOffset(1), HighlightType::main()));
  EXPECT_EQ(Highlight(IndexOffset(0), IndexOffset(1), HighlightType::main()),
            Highlight(IndexOffset(0), IndexOffset(1), HighlightType::unknown("main")));
}

// Records that carry a transform meet HavingTransformJSON with stored or derived offsets.
struct StoredRecord {
  IndexOffset begin, end, highlightBegin, highlightEnd;
  TransformJSON transformJSON;
};
struct MissingField {
  IndexOffset begin, end, highlightBegin;
  TransformJSON transformJSON;
};
struct DerivedRecord {
  TransformJSON transformJSON;
};

}  // namespace

template <>
struct HavingTransformJSONAccess<DerivedRecord> {
  static IndexOffset begin(const DerivedRecord& record) { return record.transformJSON.context.begin; }
  static IndexOffset end(const DerivedRecord& record) { return record.transformJSON.context.end; }
  static IndexOffset highlightBegin(const DerivedRecord& record) { return record.transformJSON.context.begin; }
  static IndexOffset highlightEnd(const DerivedRecord& record) { return record.transformJSON.context.end; }
  static const TransformJSON& transformJSON(const DerivedRecord& record) { return record.transformJSON; }
  static void setBegin(DerivedRecord&, IndexOffset) {}
  static void setEnd(DerivedRecord&, IndexOffset) {}
  static void setHighlightBegin(DerivedRecord&, IndexOffset) {}
  static void setHighlightEnd(DerivedRecord&, IndexOffset) {}
  static void setTransformJSON(DerivedRecord& record, TransformJSON value) { record.transformJSON = std::move(value); }
};

namespace {

static_assert(HavingTransformJSON<StoredRecord>);
static_assert(!HavingTransformJSON<MissingField>);
static_assert(HavingTransformJSON<DerivedRecord>);

TEST(TransformJSONTests, HavingTransformJSONReachesStoredFields) {
  StoredRecord record{};
  using Access = HavingTransformJSONAccess<StoredRecord>;
  Access::setHighlightEnd(record, IndexOffset(9));
  Access::setTransformJSON(record, TransformJSON({IndexOffset(1), IndexOffset(4)}, {}));
  EXPECT_EQ(record.highlightEnd, IndexOffset(9));
  EXPECT_EQ(Access::transformJSON(record).context.end, IndexOffset(4));
}

}  // namespace
}  // namespace lx::coremodel

namespace lx::coremodel {
namespace {

TEST(TransformJSONTests, PositionRangeCoversAllThreeSpans) {
  StoredRecord record{IndexOffset(10), IndexOffset(14), IndexOffset(11), IndexOffset(13),
                      TransformJSON({IndexOffset(8), IndexOffset(20)}, {})};
  const auto range = positionRange(record);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->lowerBound, IndexOffset(8));
  EXPECT_EQ(range->upperBound, IndexOffset(20));

  // Offsets that break the ordering give no range instead of stopping the process.
  StoredRecord reversed{IndexOffset(30), IndexOffset(5), IndexOffset(30), IndexOffset(5),
                        TransformJSON({IndexOffset(30), IndexOffset(5)}, {})};
  EXPECT_FALSE(positionRange(reversed));

  DerivedRecord derived{TransformJSON({IndexOffset(2), IndexOffset(4)}, {})};
  EXPECT_EQ(positionRange(derived)->upperBound, IndexOffset(4));
}

}  // namespace
}  // namespace lx::coremodel

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/Logging/MemoryLogSender.h"
#include "LXCoreModel/Capi/AlertAlternatives.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coremodel {
namespace {

using delta::Attributes;
using delta::Delta;
using delta::Operation;
using foundation::Logger;
using foundation::LogLevel;
using Offset = foundation::UTF16Offset;
using Attribute = Attributes::Attribute;

Delta parse(const char* json) { return Delta::decode(nlohmann::json::parse(json)).get(); }

TransformJSON transform(std::int64_t begin, std::int64_t end, std::optional<std::vector<Delta>> alternatives) {
  return TransformJSON({Offset(begin), Offset(end)}, {}, std::move(alternatives));
}

class AlertAlternativesTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
};

// a, an astral emoji, e + combining acute, CR LF, a regional-indicator flag, an image, LF: 13 units.
const char* const kDocument = R"({"ops": [
  {"insert": "a\ud83d\ude00e\u0301\r\n\ud83c\uddeb\ud83c\uddf7"},
  {"insert": {"image": "https://example.com/a.png"}},
  {"insert": "\n"}]})";

TEST_F(AlertAlternativesTest, StrippingRemovesOnlyTheMarkAndKeepsEveryOperation) {
  const Delta marked = parse(R"({"ops": [
    {"insert": "x", "attributes": {"type": "main"}},
    {"insert": "y", "attributes": {"type": "important"}},
    {"insert": "z", "attributes": {"type": "main", "bold": true}},
    {"insert": "w"},
    {"retain": 3, "attributes": {"type": "main"}},
    {"delete": 2, "attributes": {"type": "important"}},
    {"insert": "v", "attributes": {"type": null, "italic": true}}]})");
  const Delta stripped = strippingAlertTypeAttribute(marked);

  const std::vector<Operation> expected = {
      // A set left empty stays present, so it differs from an insert without attributes.
      Operation::insert(delta::Content::text(u"x"), Attributes()),
      // Not merged with its neighbour although their attributes became equal.
      Operation::insert(delta::Content::text(u"y"), Attributes()),
      Operation::insert(delta::Content::text(u"z"), Attributes{Attribute::bold(true)}),
      Operation::insert(delta::Content::text(u"w")),
      Operation::retain(Offset(3), Attributes()),
      Operation::delete_(Offset(2), Attributes()),
      Operation::insert(delta::Content::text(u"v"), Attributes{Attribute::italic(true)}),
  };
  EXPECT_EQ(stripped.operations(), expected);
  EXPECT_NE(stripped.operations()[0], Operation::insert(delta::Content::text(u"x")));
  // The input is left alone.
  EXPECT_EQ(marked.operations()[0].attributes()->alertTransformJSONType(),
            Attributes::AlertTransformJSONType::main);
}

TEST_F(AlertAlternativesTest, AlertDeltaPlacesTheStrippedAlternativeAtTheContext) {
  const Delta alternative = parse(R"({"ops": [{"retain": 3}, {"delete": 1}, {"insert": "x", "attributes": {"type": "main"}}]})");

  // Context at 0: the stripped alternative itself.
  EXPECT_EQ(alertDelta(transform(0, 4, std::vector{alternative}), 0), strippingAlertTypeAttribute(alternative));

  // Context at 10: the leading retain merges with the prefix.
  const auto placed = alertDelta(transform(10, 14, std::vector{alternative}), 0);
  ASSERT_TRUE(placed.has_value());
  const std::vector<Operation> expected = {Operation::retain(Offset(13)), Operation::delete_(Offset(1)),
                                           Operation::insert(delta::Content::text(u"x"), Attributes())};
  EXPECT_EQ(placed->operations(), expected);
}

TEST_F(AlertAlternativesTest, NoSuchAlternativeGivesNoneAndLeavesTheDocumentAlone) {
  const Delta document = parse(kDocument);
  const Delta alternative = parse(R"({"ops": [{"delete": 1}]})");
  struct Case {
    const char* name;
    std::optional<std::vector<Delta>> alternatives;
    std::int64_t index;
  };
  const Case cases[] = {
      {"negative", std::vector{alternative, alternative}, -1},
      {"equal to the count", std::vector{alternative, alternative}, 2},
      {"far beyond", std::vector{alternative}, INT64_MAX},
      {"no alternatives", std::nullopt, 0},
      {"empty alternatives", std::vector<Delta>{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TransformJSON t = transform(1, 3, c.alternatives);
    EXPECT_EQ(alertDelta(t, c.index), std::nullopt);
    EXPECT_EQ(applyingAlert(document, t, c.index), document);
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(AlertAlternativesTest, ApplyingEqualsComposingWithTheAlertDelta) {
  const Delta document = parse(kDocument);
  ASSERT_EQ(document.length(), Offset(13));
  struct Case {
    const char* name;
    std::int64_t begin;
    std::int64_t end;
    const char* alternative;
    std::u16string text;
  };
  const Case cases[] = {
      // Replaces the emoji (two units) with another.
      {"emoji", 1, 3, R"({"ops": [{"delete": 2}, {"insert": "\ud83d\ude42", "attributes": {"type": "main"}}]})",
       u"a\U0001F642e\u0301\r\n\U0001F1EB\U0001F1F7\n"},
      // Drops the combining mark only.
      {"combining mark", 3, 5, R"({"ops": [{"retain": 1}, {"delete": 1, "attributes": {"type": "main"}}]})",
       u"a\U0001F600e\r\n\U0001F1EB\U0001F1F7\n"},
      // Replaces CR LF by a space.
      {"CR LF", 5, 7, R"({"ops": [{"insert": " "}, {"delete": 2}]})", u"a\U0001F600e\u0301 \U0001F1EB\U0001F1F7\n"},
      // Deletes the flag and the image behind it.
      {"flag and embed", 7, 12, R"({"ops": [{"delete": 5}]})", u"a\U0001F600e\u0301\r\n\n"},
      // Inserts at the very end of the document.
      {"at the end", 13, 13, R"({"ops": [{"insert": "!"}]})", u"a\U0001F600e\u0301\r\n\U0001F1EB\U0001F1F7\n!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TransformJSON t = transform(c.begin, c.end, std::vector{parse(R"({"ops": [{"insert": "unused"}]})"), parse(c.alternative)});
    const Delta applied = applyingAlert(document, t, 1);
    EXPECT_EQ(applied, *document.compose(*alertDelta(t, 1)));
    EXPECT_EQ(applied.text(), c.text);
    for (const auto& operation : applied.operations()) {
      EXPECT_TRUE(operation.isInsert());
      if (operation.attributes()) {
        EXPECT_FALSE(operation.attributes()->alertTransformJSONType().has_value());
      }
    }
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(AlertAlternativesTest, AStaleAlertLeavesTheDocumentUnchangedAndIsReported) {
  const Delta document = parse(R"({"ops": [{"insert": "abc\n"}]})");
  struct Case {
    const char* name;
    std::int64_t begin;
    std::int64_t end;
    const char* alternative;
  };
  const Case cases[] = {
      // Without the check, this composes to the insert of "a" followed by a delete of 3.
      {"context past the end", 5, 8, R"({"ops": [{"delete": 3}]})"},
      {"context ends past the end", 2, 5, R"({"ops": [{"insert": "x"}]})"},
      {"change reaches past the end", 1, 2, R"({"ops": [{"retain": 1}, {"delete": 5}]})"},
      {"negative begin", -2, 1, R"({"ops": [{"delete": 1}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TransformJSON t = transform(c.begin, c.end, std::vector{parse(c.alternative)});
    EXPECT_EQ(applyingAlert(document, t, 0), document);
  }
  const auto entries = recorder_->texts();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], "CAPI: Alert alternative not applied: context outside the document; context 5..<8, document length 4");
  EXPECT_EQ(entries[2],
            "CAPI: Alert alternative not applied: change reaches past the document's end; context 1..<2, document length 4");

  // A context that ends exactly at the document's end is applied.
  const TransformJSON fits = transform(2, 4, std::vector{parse(R"({"ops": [{"delete": 2}, {"insert": "Z\n"}]})")});
  EXPECT_EQ(applyingAlert(document, fits, 0).text(), u"abZ\n");
}

}  // namespace
}  // namespace lx::coremodel

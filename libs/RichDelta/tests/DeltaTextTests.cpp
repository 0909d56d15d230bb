#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/Typed/DeltaText.h"
#include "RichDelta/Typed/DeltaTextBuilder.h"

namespace lx::delta {
namespace {

using nlohmann::json;
using Attribute = Attributes::Attribute;
using Chunk = DeltaText::Chunk;
using Builder = DeltaText::Builder;
using Strategy = Builder::LineAttributesStrategy;

const Attributes kBold{Attribute::bold(true)};
const Attributes kHeader{Attribute::header(1)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
DeltaTraitsStandard::EmbeddedObject picture() {
  return DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString("https://a.example/p.png"));
}
Chunk text(std::u16string value, std::optional<Attributes> attributes = std::nullopt) {
  return Chunk(Content::text(std::move(value)), std::move(attributes));
}
Operation ins(Content content, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(std::move(content), std::move(attributes));
}
bool isConversionError(const std::optional<foundation::Error>& error) {
  return error && error->matches(DeltaTextConversionError(DeltaTextConversionError::invalidOperation));
}

TEST(DeltaTextTest, ViewsADocumentAsOneChunkPerInsert) {
  const auto empty = DeltaText::make(Delta());
  ASSERT_TRUE(empty.isSuccess());
  EXPECT_TRUE(empty.get().chunks().empty());
  EXPECT_EQ(empty.get().text(), u"");
  EXPECT_TRUE(empty.get().isEmpty());
  EXPECT_TRUE(DeltaText().isEmpty());

  // Taken as it stands: an empty map, an empty insert and equal neighbours are kept apart.
  const Delta document(std::vector<Operation>{ins(Content::text(u"ab"), kBold), ins(Content::object(picture())),
                                              ins(Content::text(u"c"), Attributes{}), ins(Content::text(u"")),
                                              ins(Content::text(u"\U0001F600\r\n"))});
  const auto converted = DeltaText::make(document);
  ASSERT_TRUE(converted.isSuccess());
  const DeltaText& view = converted.get();
  EXPECT_EQ(view.delta(), document);
  EXPECT_EQ(view.chunks(), (std::vector<Chunk>{text(u"ab", kBold), Chunk(Content::object(picture())), text(u"c"),
                                               text(u""), text(u"\U0001F600\r\n")}));
  EXPECT_EQ(view.chunks()[2].attributes, std::nullopt);
  EXPECT_EQ(view.text(), u"ab\uFFFCc\U0001F600\r\n");
  EXPECT_FALSE(view.isEmpty());
}

TEST(DeltaTextTest, ChangesAreNotDocuments) {
  const std::vector<Delta> changes = {
      Delta().inserting(u"a").retaining(n(1)).inserting(u"b", kBold),
      Delta::withDelete(n(2)),
      Delta::withRetain(n(3), kBold),
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.debugDescription());
    EXPECT_TRUE(isConversionError(DeltaText::make(change).error()));
  }
  EXPECT_EQ(DeltaTextConversionError(), DeltaTextConversionError(DeltaTextConversionError::invalidOperation));
  EXPECT_EQ(std::hash<DeltaTextConversionError>()(DeltaTextConversionError()), std::hash<DeltaTextConversionError>()({}));
}

TEST(DeltaTextTest, JSONIsTheDeltaJSON) {
  const Delta document = Delta().inserting(u"Hi \U0001F600", kBold).inserting(Content::object(picture()));
  const DeltaText view = DeltaText::make(document).get();
  EXPECT_EQ(view.encode().get(), document.encode().get());
  const auto decoded = DeltaText::decode(view.encode().get());
  ASSERT_TRUE(decoded.isSuccess());
  EXPECT_EQ(decoded.get(), view);

  EXPECT_TRUE(isConversionError(DeltaText::decode(std::string_view(R"({"ops":[{"insert":"a"},{"retain":1}]})")).error()));
  // Input that is no delta at all fails as decoding, not as conversion.
  for (const char* bad : {R"({"ops":[{"insert":"a"},{"bogus":1}]})", R"({"ops":null})", "[1,", R"({"ops":[{"delete":-1}]})"}) {
    SCOPED_TRACE(bad);
    const auto result = DeltaText::decode(std::string_view(bad));
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error()->is<foundation::DecodingError>());
  }
}

TEST(DeltaTextTest, FirstAndLastCharactersAreWholeCharacters) {
  struct Case {
    Chunk chunk;
    std::optional<std::u16string> first;
    std::optional<std::u16string> last;
  };
  const std::vector<Case> cases = {
      {text(u"abc"), u"a", u"c"},
      {text(u"e\u0301xo\u0308"), u"e\u0301", u"o\u0308"},
      {text(u"\U0001F600 ok \U0001F469\u200D\U0001F4BB"), u"\U0001F600", u"\U0001F469\u200D\U0001F4BB"},
      {text(u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"), u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA"},
      {text(u"line\r\n"), u"l", u"\r\n"},
      {Chunk(Content::object(picture()), kBold), u"\uFFFC", u"\uFFFC"},
      {text(u""), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk.content.debugDescription());
    const auto first = c.chunk.firstCharacter();
    const auto last = c.chunk.lastCharacter();
    ASSERT_EQ(first.has_value(), c.first.has_value());
    ASSERT_EQ(last.has_value(), c.last.has_value());
    if (first) {
      EXPECT_EQ(first->utf16(), *c.first);
    }
    if (last) {
      EXPECT_EQ(last->utf16(), *c.last);
    }
  }
}

// --- Builder -------------------------------------------------------------------------------

TEST(DeltaTextBuilderTest, LineFeedsGetTheStrategysAttributes) {
  struct Append {
    std::u16string text;
    std::optional<Attributes> attributes;
  };
  struct Case {
    const char* name;
    Strategy strategy;
    std::optional<Attributes> lineAttributes;
    std::vector<Append> appends;
    std::vector<Chunk> chunks;
    Strategy strategyAfter;
  };
  const std::vector<Case> cases = {
      {"none keeps line feeds inside", Strategy::none, kHeader, {{u"x\ny", kBold}, {u"", kBold}},
       {text(u"x\ny", kBold)}, Strategy::none},
      {"none keeps appends apart", Strategy::none, {}, {{u"a", {}}, {u"b", {}}}, {text(u"a"), text(u"b")},
       Strategy::none},
      {"apply", Strategy::apply, kHeader, {{u"x\ny", kBold}},
       {text(u"x", kBold), text(u"\n", kHeader), text(u"y", kBold)}, Strategy::apply},
      {"apply, line feeds only", Strategy::apply, kHeader, {{u"\n\n", kBold}},
       {text(u"\n", kHeader), text(u"\n", kHeader)}, Strategy::apply},
      {"apply, CR stays with the text", Strategy::apply, kHeader, {{u"a\r\nb", {}}},
       {text(u"a\r"), text(u"\n", kHeader), text(u"b")}, Strategy::apply},
      {"apply, empty line attributes", Strategy::apply, Attributes{}, {{u"a\n", kBold}},
       {text(u"a", kBold), text(u"\n")}, Strategy::apply},
      {"empty", Strategy::empty, kHeader, {{u"one\ntwo", kBold}},
       {text(u"one", kBold), text(u"\n"), text(u"two", kBold)}, Strategy::empty},
      {"applyOnce, within one call and later", Strategy::applyOnce, kHeader, {{u"\n\n", {}}, {u"\U0001F600\n", {}}},
       {text(u"\n", kHeader), text(u"\n"), text(u"\U0001F600"), text(u"\n")}, Strategy::empty},
      {"applyOnce waits for a line feed", Strategy::applyOnce, kHeader, {{u"ab", {}}, {u"", {}}},
       {text(u"ab")}, Strategy::applyOnce},
      {"empty text adds nothing", Strategy::apply, kHeader, {{u"", kBold}}, {}, Strategy::apply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Builder builder;
    builder.setLineAttributesStrategy(c.strategy).setLineAttributes(c.lineAttributes);
    for (const auto& append : c.appends) builder.append(append.text, append.attributes);
    EXPECT_EQ(builder.chunks(), c.chunks);
    EXPECT_EQ(builder.lineAttributesStrategy(), c.strategyAfter);
    EXPECT_EQ(builder.lineAttributes(), c.lineAttributes);
  }
}

TEST(DeltaTextBuilderTest, AppendsOfContentsChunksAndObjects) {
  Builder builder;
  builder.setLineAttributesStrategy(Strategy::applyOnce).setLineAttributes(kHeader);
  builder.append(Content::text(u"a"), Attributes{})  // empty map: no attributes
      .append(picture(), kBold)
      .append(text(u""))  // an empty text chunk adds nothing
      .append(text(u"b\nc", kBold));  // a text chunk follows the line-feed rule
  Chunk objectWithEmptyMap(Content::object(picture()));
  objectWithEmptyMap.attributes = Attributes{};
  builder.append(objectWithEmptyMap);  // an object's chunk is added unchanged
  builder.append(std::vector<Chunk>{text(u"\n"), text(u"d")});
  EXPECT_EQ(builder.chunks(), (std::vector<Chunk>{text(u"a"), Chunk(Content::object(picture()), kBold), text(u"b", kBold),
                                                  text(u"\n", kHeader), text(u"c", kBold), objectWithEmptyMap,
                                                  text(u"\n"), text(u"d")}));
  EXPECT_EQ(builder.chunks()[5].attributes, Attributes{});
  EXPECT_EQ(builder.lineAttributesStrategy(), Strategy::empty);
}

TEST(DeltaTextBuilderTest, BuildingMergesNeighboursAndLeavesTheBuilderAlone) {
  Builder plain;
  plain.append(u"a").append(u"b");
  EXPECT_EQ(plain.chunks().size(), 2u);
  const DeltaText built = plain.build();
  EXPECT_EQ(built.chunks(), std::vector<Chunk>{text(u"ab")});
  EXPECT_EQ(built.delta(), Delta::withInsert(u"ab"));
  EXPECT_EQ(plain.chunks().size(), 2u);

  Builder lines;
  lines.setLineAttributesStrategy(Strategy::apply)
      .setLineAttributes(kHeader)
      .append(u"Title\n", kBold)
      .append(u"body\n")
      .append(picture())
      .append(u"end");
  const Delta expected = Delta()
                             .inserting(u"Title", kBold)
                             .inserting(u"\n", kHeader)
                             .inserting(u"body")
                             .inserting(u"\n", kHeader)
                             .inserting(Content::object(picture()))
                             .inserting(u"end");
  EXPECT_EQ(lines.buildDelta(), expected);
  EXPECT_EQ(lines.build(), DeltaText::make(expected).get());
  EXPECT_EQ(lines.build().text(), u"Title\nbody\n\uFFFCend");
}

TEST(DeltaTextBuilderTest, StartsFromAnExistingText) {
  const Delta document(std::vector<Operation>{ins(Content::text(u"x"), kBold), ins(Content::text(u""))});
  const DeltaText existing = DeltaText::make(document).get();
  Builder builder(existing);
  EXPECT_EQ(builder.lineAttributesStrategy(), Strategy::none);
  EXPECT_EQ(builder.lineAttributes(), std::nullopt);
  builder.append(u"y", kBold).append(u"z");
  EXPECT_EQ(builder.chunks(), (std::vector<Chunk>{text(u"x", kBold), text(u""), text(u"y", kBold), text(u"z")}));
  // Building pushes every chunk; the empty insert stays and keeps its neighbours apart.
  EXPECT_EQ(builder.build().chunks(), (std::vector<Chunk>{text(u"x", kBold), text(u""), text(u"y", kBold), text(u"z")}));
  EXPECT_EQ(existing.chunks().size(), 2u);
}

}  // namespace
}  // namespace lx::delta

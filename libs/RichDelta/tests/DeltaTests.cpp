#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using nlohmann::json;
using Attribute = Attributes::Attribute;

const Attributes kBold{Attribute::bold(true)};
const Attributes kItalic{Attribute::italic(true)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Content image(const char* url) {
  return Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url)));
}

TEST(DeltaTest, BuildingKeepsTheCanonicalForm) {
  struct Case {
    const char* name;
    Delta built;
    std::vector<Operation> expected;
  };
  const std::vector<Case> cases = {
      {"equal attributes merge", Delta().inserting(u"a", kBold).inserting(u"b", kBold), {ins(u"ab", kBold)}},
      {"different attributes stay", Delta().inserting(u"a", kBold).inserting(u"b", kItalic),
       {ins(u"a", kBold), ins(u"b", kItalic)}},
      {"empty map is absent", Delta().inserting(u"a").inserting(u"b", Attributes{}), {ins(u"ab")}},
      {"empty runs dropped",
       Delta().inserting(u"").deleting(n(0)).retaining(n(-2)).deleting(n(-1)).retaining(n(0)), {}},
      {"deletes merge without attributes", Delta().deleting(n(2), kBold).deleting(n(3), kItalic),
       {Operation::delete_(n(5))}},
      {"retains merge", Delta().retaining(n(2), kBold).retaining(n(3), kBold), {Operation::retain(n(5), kBold)}},
      {"retains with different attributes", Delta().retaining(n(2)).retaining(n(3), kBold),
       {Operation::retain(n(2)), Operation::retain(n(3), kBold)}},
      {"insert goes before a delete and merges", Delta().inserting(u"a").deleting(n(1)).inserting(u"b"),
       {ins(u"ab"), Operation::delete_(n(1))}},
      {"insert before a lone delete", Delta().deleting(n(1)).inserting(u"x"), {ins(u"x"), Operation::delete_(n(1))}},
      {"insert between retain and delete", Delta().retaining(n(1)).deleting(n(1)).inserting(u"x"),
       {Operation::retain(n(1)), ins(u"x"), Operation::delete_(n(1))}},
      {"objects never merge",
       Delta().inserting(image("https://a.example/1")).inserting(image("https://a.example/1")).inserting(u"t"),
       {Operation::insert(image("https://a.example/1")), Operation::insert(image("https://a.example/1")), ins(u"t")}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built.operations(), c.expected) << c.name;

  Delta pushed = Delta::withRetain(n(2));
  pushed.push(Operation::retain(n(3), Attributes{}));
  EXPECT_EQ(pushed.operations().size(), 2u) << "an empty map differs from absent attributes in push";
}

TEST(DeltaTest, HugeCountsStaySeparateInsteadOfOverflowing) {
  const IndexOffset max = IndexOffset::max();
  Delta retains = Delta::withRetain(max).retaining(n(1));
  EXPECT_EQ(retains.operations(), (std::vector<Operation>{Operation::retain(max), Operation::retain(n(1))}));
  Delta deletes = Delta::withDelete(max).deleting(n(5));
  EXPECT_EQ(deletes.operations().size(), 2u);
}

TEST(DeltaTest, ConcatMergesOnlyTheFirstOperation) {
  Delta other(std::vector<Operation>{ins(u"b"), Operation::retain(n(1)), Operation::retain(n(1))});
  Delta joined = Delta::withInsert(u"a").concat(other);
  EXPECT_EQ(joined.operations(),
            (std::vector<Operation>{ins(u"ab"), Operation::retain(n(1)), Operation::retain(n(1))}));
  EXPECT_EQ(Delta::withInsert(u"a").concat(Delta()), Delta::withInsert(u"a"));
}

TEST(DeltaTest, ChopRemovesOneTrailingPlainRetain) {
  EXPECT_EQ(Delta::withInsert(u"a").retaining(n(3)).chop(), Delta::withInsert(u"a"));
  Delta emptyMap(std::vector<Operation>{ins(u"a"), Operation::retain(n(3), Attributes{})});
  EXPECT_EQ(emptyMap.chop(), Delta::withInsert(u"a"));
  Delta formatted = Delta::withRetain(n(2), kBold);
  EXPECT_EQ(formatted.chop(), formatted);
  Delta both(std::vector<Operation>{Operation::retain(n(2), kBold), Operation::retain(n(1)), Operation::retain(n(1))});
  EXPECT_EQ(both.chop().operations().size(), 2u);
}

TEST(DeltaTest, Measures) {
  Delta change = Delta::withInsert(u"ab").retaining(n(3)).deleting(n(2));
  EXPECT_EQ(change.length(), n(7));
  EXPECT_EQ(change.changeLength(), n(0));
  Delta document = Delta::withInsert(u"a").inserting(image("https://a.example/p")).inserting(u"b\U0001F600");
  EXPECT_EQ(document.length(), n(5));
  EXPECT_EQ(document.text(), u"ab\U0001F600");
  EXPECT_EQ(emptyDocumentDelta().operations(), (std::vector<Operation>{ins(u"\n")}));
  EXPECT_EQ(emptyDocumentDelta().length(), n(1));
  EXPECT_TRUE(Delta().isEmpty());
}

TEST(DeltaTest, JSONRoundTripKeepsTheListAsDecoded) {
  auto decoded = Delta::decode(json::parse(R"({"ops":[{"retain":0},{"insert":"a"},{"insert":"b"}],"x":1})")).get();
  EXPECT_EQ(decoded.operations(), (std::vector<Operation>{Operation::retain(n(0)), ins(u"a"), ins(u"b")}));
  EXPECT_EQ(Delta().encode().get(), (json{{"ops", json::array()}}));

  Delta delta = Delta::withInsert(u"x\u00e9", kBold).inserting(image("https://a.example/p")).deleting(n(2));
  EXPECT_EQ(Delta::decode(delta.encode().get()).get(), delta);
  EXPECT_EQ(Delta::withInsert(u"a", kBold).debugDescription(), R"({"ops":[{"attributes":{"bold":true},"insert":"a"}]})");
}

TEST(DeltaTest, JSONDecodingFailures) {
  using C = foundation::DecodingError::Case;
  struct Case {
    const char* text;
    C expected;
    std::vector<std::string> path;
  };
  const std::vector<Case> cases = {
      {R"({})", C::keyNotFound, {}},
      {R"({"ops":null})", C::valueNotFound, {"ops"}},
      {R"({"ops":{}})", C::typeMismatch, {"ops"}},
      {R"([])", C::typeMismatch, {}},
      {R"({"ops":[{"insert":"a"},{}]})", C::dataCorrupted, {"ops", "Index 1"}},
      {R"({"ops":[{"retain":9223372036854775807},{"retain":1}]})", C::dataCorrupted, {"ops", "Index 1"}},
      {R"({"ops":[)", C::dataCorrupted, {}},
  };
  for (const auto& c : cases) {
    auto result = Delta::decode(std::string_view(c.text));
    ASSERT_TRUE(result.isFailure()) << c.text;
    const auto* error = result.error()->as<foundation::DecodingError>();
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_EQ(error->value(), c.expected) << c.text;
    EXPECT_EQ(error->context().codingPath, c.path) << c.text;
  }
}

TEST(DeltaTest, JSONTextLimitsRefuseHostileInput) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto nested = Delta::decode(std::string_view(deep));
  ASSERT_TRUE(nested.isFailure());
  EXPECT_NE((*nested.error())->debugDescription().find("nested deeper"), std::string::npos);

  // Brackets inside strings do not count as nesting.
  const std::string bracketText = R"({"ops":[{"insert":")" + std::string(100, '[') + R"("}]})";
  EXPECT_TRUE(Delta::decode(std::string_view(bracketText)).isSuccess());

  const std::string big = R"({"ops":[{"insert":")" + std::string(2000, 'a') + R"("}]})";
  auto tooBig = Delta::decode(std::string_view(big), JSONInputLimits{.maxBytes = 1000, .maxDepth = 32});
  ASSERT_TRUE(tooBig.isFailure());
  EXPECT_NE((*tooBig.error())->debugDescription().find("larger than"), std::string::npos);
  EXPECT_TRUE(Delta::decode(std::string_view(big)).isSuccess());
}

TEST(DeltaTest, EqualityAndHashing) {
  EXPECT_EQ(Delta::withInsert(u"ab"), Delta::withInsert(u"a").inserting(u"b"));
  EXPECT_NE(Delta::withInsert(u"ab"), Delta(std::vector<Operation>{ins(u"a"), ins(u"b")}));
  EXPECT_EQ(std::hash<Delta>()(Delta::withInsert(u"ab", kBold)), std::hash<Delta>()(Delta::withInsert(u"ab", kBold)));
}

}  // namespace
}  // namespace lx::delta

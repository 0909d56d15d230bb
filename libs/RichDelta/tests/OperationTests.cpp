#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using nlohmann::json;
using Attribute = Attributes::Attribute;
using Image = DeltaTraitsStandard::EmbeddedObject;

Content image(const char* url) { return Content::object(Image::image(*platform::foundation::URL::fromString(url))); }

// The data-corruption message of a failed decoding, or "" for another failure.
std::string corruptionMessage(const foundation::Result<Operation>& result) {
  if (result.isSuccess()) return "<success>";
  const auto* error = result.error()->as<foundation::DecodingError>();
  if (!error || error->value() != foundation::DecodingError::Case::dataCorrupted) return "";
  return error->context().debugDescription;
}

TEST(OperationTest, LengthsCountUTF16Units) {
  EXPECT_EQ(Operation::insert(Content::text(u"\U0001F600")).length(), IndexOffset(2));
  const Operation picture = Operation::insert(image("https://a.example/p.png"));
  EXPECT_EQ(picture.length(), IndexOffset(1));
  EXPECT_EQ(picture.content()->diffTextRepresentation(), u"\uFFFC");
  EXPECT_EQ(Operation::retain(IndexOffset(7)).length(), IndexOffset(7));
  EXPECT_EQ(Operation::delete_(IndexOffset(3)).type(), OperationType::delete_);
}

TEST(OperationTest, DecodingErrorsHaveTheirExactTexts) {
  struct Case {
    json input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {json{{"retain", 1}, {"insert", "a"}}, "Ambiguous operation type"},
      {json{{"attributes", {{"bold", true}}}}, "Operation type is not specified"},
      {json::object(), "Operation type is not specified"},
      {json{{"insert", {{"image", "https://a.example/i"}, {"video", "https://a.example/v"}}}},
       "Ambiguous embedded object's kind"},
      {json{{"insert", json::object()}}, "Cannot identify embedded object's kind"},
      {json{{"insert", {{"gif", "https://a.example/g"}}}}, "Cannot identify embedded object's kind"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(corruptionMessage(Operation::decode(c.input, {"ops", "Index 4"})), c.message) << c.input.dump();
  }
  auto ambiguous = Operation::decode(cases[0].input, {"ops", "Index 4"});
  EXPECT_EQ(ambiguous.error()->as<foundation::DecodingError>()->context().codingPath,
            (std::vector<std::string>{"ops", "Index 4"}));
}

TEST(OperationTest, DecodingFailsOnWrongValues) {
  using C = foundation::DecodingError::Case;
  struct Case {
    json input;
    C expected;
  };
  const std::vector<Case> cases = {
      {json{{"insert", 5}}, C::typeMismatch},                         // the embedded object's error
      {json{{"insert", {{"image", 5}}}}, C::typeMismatch},
      {json{{"insert", {{"image", "not a url"}}}}, C::dataCorrupted},
      {json{{"delete", "3"}}, C::typeMismatch},
      {json{{"retain", 1.5}}, C::typeMismatch},
      {json{{"retain", nullptr}}, C::valueNotFound},
      {json{{"retain", -1}}, C::dataCorrupted},                       // negative counts are refused
      {json{{"delete", std::uint64_t{1} << 63}}, C::dataCorrupted},  // beyond the signed range
      {json{{"attributes", {{"list", "square"}}}}, C::dataCorrupted},  // attributes before the type
      {json::array(), C::typeMismatch},
  };
  for (const auto& c : cases) {
    auto result = Operation::decode(c.input);
    ASSERT_TRUE(result.isFailure()) << c.input.dump();
    const auto* error = result.error()->as<foundation::DecodingError>();
    ASSERT_NE(error, nullptr) << c.input.dump();
    EXPECT_EQ(error->value(), c.expected) << c.input.dump();
  }
  EXPECT_EQ(corruptionMessage(Operation::decode(json{{"attributes", {{"list", "square"}}}})),
            "Cannot initialize ListType from invalid String value");
}

TEST(OperationTest, JSONRoundTripsAndDropsUnknownKeys) {
  const std::vector<Operation> operations = {
      Operation::insert(Content::text(u"h\u00e9\U0001F600\n")),
      Operation::insert(Content::text(u"b"), Attributes{Attribute::bold(true)}),
      Operation::insert(image("https://a.example/p.png"), Attributes{}),
      Operation::insert(Content::object(Image::video(*platform::foundation::URL::fromString("https://a.example/v")))),
      Operation::delete_(IndexOffset(2), Attributes{Attribute::italic(std::nullopt)}),
      Operation::retain(IndexOffset(0)),
      Operation::retain(IndexOffset(5), Attributes{Attribute::header(1)}),
  };
  for (const auto& operation : operations) {
    const json encoded = operation.encode().get();
    EXPECT_EQ(Operation::decode(encoded).get(), operation) << encoded.dump();
  }
  EXPECT_EQ(operations[4].encode().get(), (json{{"delete", 2}, {"attributes", {{"italic", nullptr}}}}));
  EXPECT_EQ(operations[2].encode().get(), (json{{"insert", {{"image", "https://a.example/p.png"}}}, {"attributes", json::object()}}));

  auto extra = Operation::decode(json{{"insert", "a"}, {"color", "red"}}).get();
  EXPECT_EQ(extra, Operation::insert(Content::text(u"a")));
  EXPECT_EQ(extra.encode().get(), (json{{"insert", "a"}}));
  auto nullAttributes = Operation::decode(json{{"insert", "a"}, {"attributes", nullptr}}).get();
  EXPECT_FALSE(nullAttributes.attributes().has_value());
}

TEST(OperationTest, TextWithUnpairedSurrogateFailsToEncode) {
  const Operation broken = Operation::insert(Content::text(std::u16string(1, char16_t(0xD83D))));
  auto encoded = broken.encode();
  ASSERT_TRUE(encoded.isFailure());
  EXPECT_NE(encoded.error()->as<foundation::EncodingError>(), nullptr);
}

TEST(OperationTest, EqualityKeepsAbsentAndEmptyAttributesApartAndComparesCodeUnits) {
  EXPECT_NE(Operation::insert(Content::text(u"a")), Operation::insert(Content::text(u"a"), Attributes{}));
  EXPECT_EQ(Operation::insert(Content::text(u"a"), Attributes{Attribute::bold(true)}),
            Operation::insert(Content::text(u"a"), Attributes{Attribute::bold(true)}));
  // A decomposed and a precomposed letter have different lengths, so they differ.
  const Operation decomposed = Operation::insert(Content::text(u"e\u0301"));
  const Operation precomposed = Operation::insert(Content::text(u"\u00e9"));
  EXPECT_NE(decomposed.length(), precomposed.length());
  EXPECT_NE(decomposed, precomposed);
  EXPECT_NE(Operation::retain(IndexOffset(1)), Operation::delete_(IndexOffset(1)));
  EXPECT_EQ(std::hash<Operation>()(Operation::retain(IndexOffset(4), Attributes{Attribute::bold(true)})),
            std::hash<Operation>()(Operation::retain(IndexOffset(4), Attributes{Attribute::bold(true)})));
}

TEST(OperationTest, DebugTexts) {
  EXPECT_EQ(Operation::delete_(IndexOffset(3)).debugDescription(), "delete 3");
  EXPECT_EQ(Operation::delete_(IndexOffset(3), Attributes{Attribute::bold(true)}).debugDescription(),
            "delete 3 | [Attributes: bold: true]");
  EXPECT_EQ(Operation::retain(IndexOffset(5)).debugDescription(), "retain 5 | nil");
  EXPECT_EQ(Operation::insert(Content::text(u"a\"b\\\n")).debugDescription(), "{ insert: \"a\\\"b\\\\\\n\" | nil }");
  EXPECT_EQ(Operation::insert(image("https://a.example/p.png")).debugDescription(),
            "{ insert: https://a.example/p.png | nil }");
}

}  // namespace
}  // namespace lx::delta

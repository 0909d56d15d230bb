#include <unordered_set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/Attributes.h"

namespace lx::delta {
namespace {

using nlohmann::json;
using Attribute = Attributes::Attribute;
using Key = Attributes::AttributeKey;

foundation::DecodingError decodingError(const foundation::Result<Attributes>& result) {
  EXPECT_TRUE(result.isFailure());
  const auto* error = result.error()->as<foundation::DecodingError>();
  EXPECT_NE(error, nullptr);
  return *error;
}

TEST(AttributesTest, DecodesLenientlyAndKeepsNullEntries) {
  struct Case {
    const char* name;
    json input;
    Attributes expected;
  };
  const std::vector<Case> cases = {
      {"bold null stays an entry", json{{"bold", nullptr}}, Attributes{Attribute::bold(std::nullopt)}},
      {"empty list is no entry", json{{"list", ""}}, Attributes{}},
      {"null list", json{{"list", nullptr}}, Attributes{Attribute::list(std::nullopt)}},
      {"list bullet", json{{"list", "bullet"}}, Attributes{Attribute::list(Attributes::ListType::bullet)}},
      {"header text", json{{"header", "2"}}, Attributes{Attribute::header(2)}},
      {"header signed text", json{{"indent", "-3"}}, Attributes{Attribute::indent(-3)}},
      {"header non-number text", json{{"header", "h2"}}, Attributes{Attribute::header(std::nullopt)}},
      {"header empty text", json{{"header", ""}}, Attributes{Attribute::header(std::nullopt)}},
      {"unknown members ignored", json{{"color", "red"}, {"bold", true}}, Attributes{Attribute::bold(true)}},
      {"type important", json{{"type", "important"}},
       Attributes{Attribute::alertTransformJSONType(Attributes::AlertTransformJSONType::important)}},
      {"code-block key", json{{"code-block", false}}, Attributes{Attribute::codeBlock(false)}},
      {"link", json{{"link", "https://a.example/x"}}, Attributes{Attribute::link("https://a.example/x")}},
  };
  for (const auto& c : cases) {
    auto decoded = Attributes::decode(c.input);
    ASSERT_TRUE(decoded.isSuccess()) << c.name;
    EXPECT_EQ(decoded.get(), c.expected) << c.name;
  }
}

TEST(AttributesTest, NullEntryIsNotEmptyAndEncodesNullAgain) {
  auto set = Attributes::decode(json{{"bold", nullptr}}).get();
  EXPECT_FALSE(set.bold().has_value());
  EXPECT_FALSE(set.isBold());
  EXPECT_FALSE(set.isEmpty());
  EXPECT_NE(set, Attributes{});
  EXPECT_EQ(set.encode(), (json{{"bold", nullptr}}));
}

TEST(AttributesTest, DecodingFailuresCarryTheMemberPath) {
  struct Case {
    json input;
    foundation::DecodingError::Case expected;
    std::string key;
  };
  const std::vector<Case> cases = {
      {json{{"list", "square"}}, foundation::DecodingError::Case::dataCorrupted, "list"},
      {json{{"list", 3}}, foundation::DecodingError::Case::typeMismatch, "list"},
      {json{{"header", true}}, foundation::DecodingError::Case::typeMismatch, "header"},
      {json{{"bold", "true"}}, foundation::DecodingError::Case::typeMismatch, "bold"},
      {json{{"link", 1}}, foundation::DecodingError::Case::typeMismatch, "link"},
      {json{{"type", "minor"}}, foundation::DecodingError::Case::dataCorrupted, "type"},
      {json{{"type", false}}, foundation::DecodingError::Case::typeMismatch, "type"},
  };
  for (const auto& c : cases) {
    auto error = decodingError(Attributes::decode(c.input, {"ops", "Index 0", "attributes"}));
    EXPECT_EQ(error.value(), c.expected) << c.input.dump();
    EXPECT_EQ(error.context().codingPath, (std::vector<std::string>{"ops", "Index 0", "attributes", c.key}))
        << c.input.dump();
  }
  EXPECT_EQ(decodingError(Attributes::decode(json::array())).value(), foundation::DecodingError::Case::typeMismatch);
}

TEST(AttributesTest, EncodingRoundTripsEveryKind) {
  auto set = Attributes::make({.header = 1,
                               .bold = true,
                               .italic = false,
                               .underline = true,
                               .code = true,
                               .codeBlock = true,
                               .link = "https://a.example",
                               .list = Attributes::ListType::ordered,
                               .indent = 2,
                               .knowledgeHubTerm = true,
                               .alertTransformJSONType = Attributes::AlertTransformJSONType::main});
  EXPECT_EQ(set.count(), 11u);
  const json encoded = set.encode();
  EXPECT_EQ(encoded.at("code-block"), true);
  EXPECT_EQ(encoded.at("type"), "main");
  EXPECT_EQ(encoded.at("list"), "ordered");
  EXPECT_EQ(Attributes::decode(encoded).get(), set);
  Attributes withNull{Attribute::bold(std::nullopt), Attribute::list(Attributes::ListType::bullet)};
  EXPECT_EQ(withNull.encode(), (json{{"bold", nullptr}, {"list", "bullet"}}));
}

TEST(AttributesTest, ConstructionGettersAndWriters) {
  EXPECT_EQ((Attributes{Attribute::bold(true), Attribute::bold(false)}).bold(), false);
  EXPECT_EQ(Attributes::make({}), Attributes{});
  EXPECT_EQ(Attributes::make({}).debugDescription(), "[Attributes: Empty]");
  EXPECT_EQ(Attributes{Attribute::bold(true)}.debugDescription(), "[Attributes: bold: true]");
  EXPECT_EQ((Attributes{Attribute::link(std::nullopt), Attribute::header(3)}).debugDescription(),
            "[Attributes: header: 3, link: nil]");

  Attributes set{Attribute::bold(true),
                 Attribute::alertTransformJSONType(Attributes::AlertTransformJSONType::main)};
  set.setAlertTransformJSONType(std::nullopt);
  EXPECT_EQ(set, Attributes{Attribute::bold(true)});
  set.setAlertTransformJSONType(std::nullopt);
  EXPECT_EQ(set, Attributes{Attribute::bold(true)});

  // The keyed writer stores what it is given; typed getters check the kind.
  set.set(Key::italic, Attribute::bold(true));
  EXPECT_EQ(set.italic(), std::nullopt);
  EXPECT_EQ(set[Key::italic], Attribute::bold(true));
  set.modify(Key::italic, [](std::optional<Attribute>& attribute) { attribute.reset(); });
  EXPECT_FALSE(set[Key::italic].has_value());

  EXPECT_TRUE(Attribute::list(std::nullopt).isLineAttribute());
  EXPECT_TRUE(Attribute::indent(1).isLineAttribute());
  EXPECT_FALSE(Attribute::alertTransformJSONType(Attributes::AlertTransformJSONType::important).isLineAttribute());
}

TEST(AttributesTest, KeysMatchExactly) {
  EXPECT_EQ(attributeKeyFromRawValue("code-block"), Key::codeBlock);
  EXPECT_EQ(attributeKeyFromRawValue("type"), Key::alertTransformJSONType);
  EXPECT_EQ(attributeKeyFromRawValue("codeBlock"), std::nullopt);
  EXPECT_EQ(attributeKeyFromRawValue("Bold"), std::nullopt);
  EXPECT_EQ(listTypeFromRawValue("dashed"), Attributes::ListType::dashed);
  EXPECT_EQ(listTypeFromRawValue(" bullet"), std::nullopt);
  ASSERT_EQ(allAttributeKeys().size(), 11u);
  EXPECT_EQ(allAttributeKeys().front(), Key::header);
  EXPECT_EQ(allAttributeKeys().back(), Key::alertTransformJSONType);
}

TEST(AttributesTest, EqualityAndHashIgnoreOrder) {
  Attributes a{Attribute::bold(true), Attribute::link("x"), Attribute::header(std::nullopt)};
  Attributes b{Attribute::header(std::nullopt), Attribute::link("x"), Attribute::bold(true)};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Attributes>()(a), std::hash<Attributes>()(b));
  EXPECT_NE(Attributes{Attribute::bold(std::nullopt)}, Attributes{Attribute::bold(false)});
  std::unordered_set<Attributes> set{a, b, Attributes{}};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace lx::delta

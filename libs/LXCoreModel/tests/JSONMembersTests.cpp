#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "JSONMembers.h"
#include "LXCoreModel/WritingIntent.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coremodel::detail {
namespace {

using foundation::DecodingError;
using foundation::Error;
using foundation::Result;
using foundation::UTF16Offset;
using nlohmann::json;

// A small record tree in the shape of the service's records.
struct Inner {
  std::string name;
  std::optional<std::int64_t> rank;

  static Result<Inner> decode(const json& value) {
    const auto members = LX_TRY(ObjectMembers::make(value));
    Inner inner;
    inner.name = LX_TRY(members.required<std::string>("name"));
    inner.rank = LX_TRY(members.optional<std::int64_t>("rank"));
    return inner;
  }
  friend bool operator==(const Inner&, const Inner&) = default;
};

struct Outer {
  UTF16Offset begin;
  std::vector<Inner> items;
  std::optional<Inner> extra;
  std::optional<std::vector<Inner>> embedded;
  std::optional<bool> flag;
  std::optional<std::int64_t> priority;

  static Result<Outer> decode(const json& value) {
    const auto members = LX_TRY(ObjectMembers::make(value));
    Outer outer;
    outer.begin = LX_TRY(members.required<UTF16Offset>("begin"));
    outer.items = LX_TRY(members.required<std::vector<Inner>>("items"));
    outer.extra = LX_TRY(members.optional<Inner>("extra"));
    outer.embedded = LX_TRY(members.optionalEmbedded<std::vector<Inner>>("embedded"));
    outer.flag = LX_TRY(members.decodeBool("flag"));
    outer.priority = LX_TRY(members.decodeIntIfPresent("priority"));
    return outer;
  }
};

struct Failure {
  DecodingError::Case kind;
  std::vector<std::string> path;
};

std::optional<Failure> failureOf(const Result<Outer>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* decoding = result.error()->as<DecodingError>();
  if (decoding == nullptr) return std::nullopt;
  return Failure{decoding->value(), decoding->context().codingPath};
}

TEST(JSONMembersTests, ReadsRequiredAndOptionalMembersOfNestedRecords) {
  const auto outer = Outer::decode(json::parse(R"({
      "begin": 7, "items": [{"name": "a", "rank": 2}, {"name": "b", "rank": null}],
      "extra": null, "embedded": "[{\"name\": \"c\"}]", "flag": "true", "priority": "-12",
      "unknown": {"ignored": true}})"));
  ASSERT_TRUE(outer) << outer.error()->base().debugDescription();
  EXPECT_EQ(outer.get().begin, UTF16Offset(7));
  EXPECT_EQ(outer.get().items, (std::vector<Inner>{{"a", 2}, {"b", std::nullopt}}));
  EXPECT_FALSE(outer.get().extra);
  EXPECT_EQ(outer.get().embedded, (std::vector<Inner>{{"c", std::nullopt}}));
  EXPECT_EQ(outer.get().flag, true);
  EXPECT_EQ(outer.get().priority, -12);
}

TEST(JSONMembersTests, FailuresNameTheFirstFailingMemberWithItsPath) {
  using Case = DecodingError::Case;
  struct Row {
    const char* text;
    Case kind;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {R"([])", Case::typeMismatch, {}},
      {R"({"items": []})", Case::keyNotFound, {}},
      {R"({"begin": null, "items": []})", Case::valueNotFound, {"begin"}},
      {R"({"begin": "3", "items": []})", Case::typeMismatch, {"begin"}},
      // Floats and integers beyond the signed 64-bit range are no offsets.
      {R"({"begin": 3.0, "items": []})", Case::typeMismatch, {"begin"}},
      {R"({"begin": 9223372036854775808, "items": []})", Case::typeMismatch, {"begin"}},
      {R"({"begin": 1e300, "items": []})", Case::typeMismatch, {"begin"}},
      // Both "begin" and "items" are bad: the first in field order decides.
      {R"({"items": 4, "begin": true})", Case::typeMismatch, {"begin"}},
      {R"({"begin": 0, "items": [{"name": "a"}, {"rank": 1}]})", Case::keyNotFound, {"items", "Index 1"}},
      {R"({"begin": 0, "items": [{"name": "a"}, null]})", Case::valueNotFound, {"items", "Index 1"}},
      {R"({"begin": 0, "items": [{"name": "a", "rank": 1.5}]})", Case::typeMismatch, {"items", "Index 0", "rank"}},
      {R"({"begin": 0, "items": [], "extra": {"name": 5}})", Case::typeMismatch, {"extra", "name"}},
      // An embedded text: not a string, not JSON, or JSON of the wrong shape.
      {R"({"begin": 0, "items": [], "embedded": []})", Case::typeMismatch, {"embedded"}},
      {R"({"begin": 0, "items": [], "embedded": "[{"})", Case::dataCorrupted, {"embedded"}},
      {R"({"begin": 0, "items": [], "embedded": "[{\"name\": 1}]"})", Case::typeMismatch,
       {"embedded", "Index 0", "name"}},
      // Lenient readers: an object is neither a flag nor a number.
      {R"({"begin": 0, "items": [], "flag": {}})", Case::typeMismatch, {"flag"}},
      {R"({"begin": 0, "items": [], "priority": []})", Case::typeMismatch, {"priority"}},
  };
  for (const auto& row : rows) {
    const auto failure = failureOf(Outer::decode(json::parse(row.text)));
    ASSERT_TRUE(failure) << row.text;
    EXPECT_EQ(failure->kind, row.kind) << row.text;
    EXPECT_EQ(failure->path, row.path) << row.text;
  }
}

TEST(JSONMembersTests, LenientReadersFollowTheFoundationRules) {
  struct Row {
    const char* text;
    std::optional<bool> flag;
    std::optional<std::int64_t> priority;
  };
  const Row rows[] = {
      {R"({})", std::nullopt, std::nullopt},
      {R"({"flag": null, "priority": null})", std::nullopt, std::nullopt},
      {R"({"flag": false, "priority": 3})", false, 3},
      {R"({"flag": "false", "priority": "+3"})", false, 3},
      {R"({"flag": "TRUE", "priority": ""})", std::nullopt, std::nullopt},
      {R"({"flag": "yes", "priority": "12a"})", std::nullopt, std::nullopt},
      {R"({"priority": "9223372036854775808"})", std::nullopt, std::nullopt},
      {R"({"priority": "-9223372036854775808"})", std::nullopt, INT64_MIN},
  };
  for (const auto& row : rows) {
    auto object = json::parse(row.text);
    object["begin"] = 0;
    object["items"] = json::array();
    const auto outer = Outer::decode(object);
    ASSERT_TRUE(outer) << row.text;
    EXPECT_EQ(outer.get().flag, row.flag) << row.text;
    EXPECT_EQ(outer.get().priority, row.priority) << row.text;
  }
}

TEST(JSONMembersTests, NullRequiredMembersNameTheExpectedType) {
  const json object = {{"value", nullptr}};
  const auto members = ObjectMembers::make(object).get();
  const auto subject = [](const auto& result) -> std::string {
    const auto* decoding = result.error()->template as<DecodingError>();
    if (decoding == nullptr || decoding->value() != DecodingError::Case::valueNotFound) return "?";
    EXPECT_EQ(decoding->context().codingPath, std::vector<std::string>{"value"});
    return decoding->subject();
  };
  EXPECT_EQ(subject(members.required<std::string>("value")), "String");
  EXPECT_EQ(subject(members.required<UTF16Offset>("value")), "Int");
  EXPECT_EQ(subject(members.required<std::vector<std::string>>("value")), "Array<String>");
  EXPECT_EQ(subject(members.required<Inner>("value")), foundation::typeName<Inner>());
  EXPECT_EQ(subject(members.required("value", &Inner::decode)), "Value");
  EXPECT_EQ(subject(members.requiredEmbedded<std::vector<Inner>>("value")), "String");
}

TEST(JSONMembersTests, ListsTheKeysPresentNullIncluded) {
  const json object = json::parse(R"({"b": null, "a": 1, "c": {"d": 2}})");
  const auto members = ObjectMembers::make(object);
  ASSERT_TRUE(members);
  EXPECT_EQ(members.get().keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(members.get().contains("b"));
  EXPECT_FALSE(members.get().contains("d"));
}

TEST(JSONMembersTests, OutsideTextStaysWithinTheLimits) {
  const delta::JSONInputLimits limits{64, 4};
  EXPECT_TRUE(decodeJSONText<Inner>(R"({"name": "x"})", limits));

  const auto dataCorrupted = [](const Result<Inner>& result) {
    if (result.isSuccess()) return false;
    const auto* decoding = result.error()->as<DecodingError>();
    return decoding != nullptr && decoding->value() == DecodingError::Case::dataCorrupted;
  };
  EXPECT_TRUE(dataCorrupted(decodeJSONText<Inner>(R"({"name": ")" + std::string(80, 'x') + R"("})", limits)));
  EXPECT_TRUE(dataCorrupted(decodeJSONText<Inner>(R"({"name": "x", "n": [[[[1]]]]})", limits)));
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(decodeJSONText<Inner>(R"({"name": "[[[[[[[["})", limits));
  // Hostile text: not JSON, truncated, invalid UTF-8, a lone surrogate escape, empty.
  for (const std::string& text : {std::string("{"), std::string(R"({"name": "a)"), std::string("{\"name\": \"\xff\"}"),
                                 std::string(R"({"name": "\ud800"})"), std::string()}) {
    EXPECT_TRUE(dataCorrupted(decodeJSONText<Inner>(text))) << text;
  }
}

TEST(JSONMembersTests, EmbeddedTextsAreLimitedToo) {
  // A string holding deeply nested JSON fails cleanly instead of recursing.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto outer = Outer::decode(json{{"begin", 0}, {"items", json::array()}, {"embedded", deep}});
  const auto failure = failureOf(outer);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, DecodingError::Case::dataCorrupted);
  EXPECT_EQ(failure->path, std::vector<std::string>{"embedded"});
}

TEST(JSONMembersTests, TypesWithOnlyFromJSONKeepTheirOwnErrors) {
  // WritingIntent decodes through its from_json; its dataCorrupted error gets the member's key.
  const json object = {{"intent", "assignment_writing"}};
  const auto members = ObjectMembers::make(object);
  ASSERT_TRUE(members);
  const auto intent = members.get().optional<WritingIntent>("intent");
  ASSERT_FALSE(intent);
  const auto* decoding = intent.error()->as<DecodingError>();
  ASSERT_NE(decoding, nullptr);
  EXPECT_EQ(decoding->value(), DecodingError::Case::dataCorrupted);
  EXPECT_EQ(decoding->context().codingPath, std::vector<std::string>{"intent"});
}

}  // namespace
}  // namespace lx::coremodel::detail

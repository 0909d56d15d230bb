#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/Snippets.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using Hierarchy = Snippet::SnippetHierarchy;

const char* const fullList = R"({
  "isEnabled": true,
  "snippets": [
    {"id": "s1", "name": "Sign-off", "content": "Best,\nAda",
     "contentDelta": {"ops": [{"insert": "Best,", "attributes": {"bold": true}}, {"insert": "\nAda"}]},
     "hierarchy": "GLOBAL"},
    {"id": "s2", "name": "Thanks", "content": "Thanks!", "contentDelta": {"ops": [{"insert": "Thanks!"}]},
     "hierarchy": "PERSONAL", "extra": 1}
  ],
  "institutionName": "Acme",
  "institutionLogo": "https://example.com/logo.png",
  "userShortcuts": {"snippetsTrigger": ";;", "createSnippetTrigger": ";+"}
})";

std::size_t hash(const SnippetsList& list) { return std::hash<SnippetsList>{}(list); }

TEST(SnippetsTests, FullListReadsEveryFieldAndWritesItBack) {
  const json input = json::parse(fullList);
  const SnippetsList list = SnippetsList::decode(input).get();

  EXPECT_TRUE(list.isEnabled);
  ASSERT_TRUE(list.snippets);
  ASSERT_EQ(list.snippets->size(), 2u);
  const Snippet& first = (*list.snippets)[0];
  EXPECT_EQ(first.id, "s1");
  EXPECT_EQ(first.content, "Best,\nAda");
  EXPECT_EQ(first.hierarchy, Hierarchy::global);
  ASSERT_EQ(first.contentDelta.operations().size(), 2u);
  EXPECT_EQ((*list.snippets)[1].hierarchy, Hierarchy::personal);
  EXPECT_EQ(list.institutionName, "Acme");
  EXPECT_EQ(list.userShortcuts, UserShortcuts(";;", ";+"));

  // Everything but the unknown key comes back; a second read is an equal value.
  json expected = input;
  expected["snippets"][1].erase("extra");
  const json written = list.encode().get();
  EXPECT_EQ(written, expected);
  const SnippetsList again = SnippetsList::decode(written).get();
  EXPECT_EQ(again, list);
  EXPECT_EQ(hash(again), hash(list));
}

TEST(SnippetsTests, OptionalMembersAreAbsentWhenMissingOrNullAndNotWritten) {
  for (const char* text : {R"({"isEnabled": false})",
                           R"({"isEnabled": false, "snippets": null, "institutionName": null,
                               "institutionLogo": null, "userShortcuts": null})"}) {
    const SnippetsList list = SnippetsList::decode(json::parse(text)).get();
    EXPECT_EQ(list, SnippetsList(false)) << text;
    EXPECT_EQ(list.encode().get(), json::parse(R"({"isEnabled": false})")) << text;
  }
}

TEST(SnippetsTests, EmptyShortcutsDifferFromAbsentShortcuts) {
  const SnippetsList empty = SnippetsList::decode(json::parse(R"({"isEnabled": true, "userShortcuts": {}})")).get();
  ASSERT_TRUE(empty.userShortcuts);
  EXPECT_EQ(*empty.userShortcuts, UserShortcuts());
  const SnippetsList absent(true);
  EXPECT_NE(empty, absent);
  EXPECT_NE(hash(empty), hash(absent));
  EXPECT_EQ(empty.encode().get(), json::parse(R"({"isEnabled": true, "userShortcuts": {}})"));

  // A trigger in one slot is not the same trigger in the other.
  EXPECT_NE(UserShortcuts(";;", std::nullopt), UserShortcuts(std::nullopt, ";;"));
  EXPECT_NE(std::hash<UserShortcuts>{}(UserShortcuts(";;", std::nullopt)),
            std::hash<UserShortcuts>{}(UserShortcuts(std::nullopt, ";;")));
}

TEST(SnippetsTests, HierarchyIsClosedAndCaseSensitive) {
  EXPECT_EQ(snippetHierarchyFromRawValue("GLOBAL"), Hierarchy::global);
  EXPECT_EQ(snippetHierarchyFromRawValue("PERSONAL"), Hierarchy::personal);
  EXPECT_EQ(snippetHierarchyFromRawValue("personal"), std::nullopt);
  EXPECT_EQ(snippetHierarchyFromRawValue(""), std::nullopt);
  EXPECT_EQ(rawValue(Hierarchy::global), "GLOBAL");
  EXPECT_EQ(rawValue(Hierarchy::personal), "PERSONAL");
}

// Each row replaces one member of the first snippet of fullList (or removes it: null value
// with `remove`) and names the failure of the whole list.
TEST(SnippetsTests, OneBadSnippetFailsTheWholeListWithThePathToIt) {
  const struct {
    const char* key;
    json value;
    bool remove;
    DecodingError::Case kind;
    std::vector<std::string> path;
  } rows[] = {
      {"hierarchy", "personal", false, DecodingError::Case::dataCorrupted, {"snippets", "Index 0", "hierarchy"}},
      {"hierarchy", 1, false, DecodingError::Case::typeMismatch, {"snippets", "Index 0", "hierarchy"}},
      {"hierarchy", nullptr, false, DecodingError::Case::valueNotFound, {"snippets", "Index 0", "hierarchy"}},
      {"content", nullptr, true, DecodingError::Case::keyNotFound, {"snippets", "Index 0"}},
      {"name", 7, false, DecodingError::Case::typeMismatch, {"snippets", "Index 0", "name"}},
      {"contentDelta", "Thanks!", false, DecodingError::Case::typeMismatch, {"snippets", "Index 0", "contentDelta"}},
  };
  for (const auto& row : rows) {
    json input = json::parse(fullList);
    if (row.remove) {
      input["snippets"][0].erase(row.key);
    } else {
      input["snippets"][0][row.key] = row.value;
    }
    const auto result = SnippetsList::decode(input);
    ASSERT_TRUE(result.isFailure()) << row.key;
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr) << row.key;
    EXPECT_EQ(error->value(), row.kind) << row.key;
    EXPECT_EQ(error->context().codingPath, row.path) << row.key;
  }
}

TEST(SnippetsTests, ListLevelFailures) {
  const struct {
    const char* text;
    DecodingError::Case kind;
  } rows[] = {
      {R"({})", DecodingError::Case::keyNotFound},
      {R"({"isEnabled": "true"})", DecodingError::Case::typeMismatch},
      {R"({"isEnabled": true, "snippets": {}})", DecodingError::Case::typeMismatch},
      {R"({"isEnabled": true, "userShortcuts": {"snippetsTrigger": 3}})", DecodingError::Case::typeMismatch},
      {R"([])", DecodingError::Case::typeMismatch},
  };
  for (const auto& row : rows) {
    const auto result = SnippetsList::decode(json::parse(row.text));
    ASSERT_TRUE(result.isFailure()) << row.text;
    ASSERT_TRUE(result.error()->is<DecodingError>()) << row.text;
    EXPECT_EQ(result.error()->as<DecodingError>()->value(), row.kind) << row.text;
  }
}

TEST(SnippetsTests, AMalformedDeltaFailsWithTheDeltasOwnError) {
  json input = json::parse(fullList);
  input["snippets"][1]["contentDelta"] = json::parse(R"({"ops": [{"retain": -2}]})");
  EXPECT_TRUE(SnippetsList::decode(input).isFailure());
}

TEST(SnippetsTests, SnippetsDifferingInAnyFieldAreUnequal) {
  delta::Delta text;
  text.insert(delta::Delta::Content::text(u"Hi"));
  delta::Delta bold;
  bold.insert(delta::Delta::Content::text(u"Hi"), delta::Attributes{delta::Attributes::Attribute::bold(true)});
  const Snippet base("a", "n", "Hi", text, Hierarchy::global);
  const Snippet variants[] = {
      Snippet("b", "n", "Hi", text, Hierarchy::global), Snippet("a", "m", "Hi", text, Hierarchy::global),
      Snippet("a", "n", "Ho", text, Hierarchy::global), Snippet("a", "n", "Hi", bold, Hierarchy::global),
      Snippet("a", "n", "Hi", text, Hierarchy::personal)};
  for (const auto& variant : variants) {
    EXPECT_NE(variant, base);
    EXPECT_NE(std::hash<Snippet>{}(variant), std::hash<Snippet>{}(base));
  }
  EXPECT_EQ(std::hash<Snippet>{}(Snippet("a", "n", "Hi", text, Hierarchy::global)), std::hash<Snippet>{}(base));
}

TEST(SnippetsTests, WritingFailsForTextJSONCannotCarry) {
  delta::Delta broken;
  broken.insert(delta::Delta::Content::text(std::u16string(1, u'\xD800')));
  const SnippetsList list(true, std::vector<Snippet>{Snippet("a", "n", "", broken, Hierarchy::personal)});
  EXPECT_TRUE(list.encode().isFailure());
}

}  // namespace
}  // namespace lx::coremodel

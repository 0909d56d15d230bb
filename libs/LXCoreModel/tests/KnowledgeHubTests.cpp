#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/KnowledgeHub.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using platform::foundation::URL;
using Path = std::vector<std::string>;

URL url(const char* text) { return *URL::fromString(text); }

template <class Record>
void expectFailure(const char* text, DecodingError::Case expected, const Path& path) {
  const auto decoded = Record::decode(json::parse(text));
  ASSERT_FALSE(decoded) << text;
  const auto* error = decoded.error()->template as<DecodingError>();
  ASSERT_NE(error, nullptr) << text;
  EXPECT_EQ(error->value(), expected) << text;
  EXPECT_EQ(error->context().codingPath, path) << text;
}

// Related materials and communication methods share their shape and rules.
template <class Record>
class KnowledgeHubLinkTests : public ::testing::Test {};
using LinkRecords = ::testing::Types<KnowledgeHubRelatedMaterial, KnowledgeHubCommunicationMethod>;
TYPED_TEST_SUITE(KnowledgeHubLinkTests, LinkRecords);

TYPED_TEST(KnowledgeHubLinkTests, Decodes) {
  struct Case {
    const char* text;
    std::optional<URL> icon;
    std::string title;
    std::string link;
  };
  const Case cases[] = {
      {R"({"title":"Style","link":"https://hub.example/style"})", std::nullopt, "Style", "https://hub.example/style"},
      {R"({"iconUrl":null,"title":"Style","link":"x"})", std::nullopt, "Style", "x"},
      {R"({"iconUrl":"https://cdn.example/i.png","title":"","link":""})", url("https://cdn.example/i.png"), "", ""},
      // Any scheme and relative references are URLs here; "link" is never parsed.
      {R"({"iconUrl":"icons/a%20b.svg","title":"\ud83d\udc4b\u00e9","link":"not a url","IconUrl":3})",
       url("icons/a%20b.svg"), "\U0001F44B\u00e9", "not a url"},
      {R"({"iconUrl":"mailto:pat@example.com","title":"Mail","link":"mailto:pat@example.com"})",
       url("mailto:pat@example.com"), "Mail", "mailto:pat@example.com"},
  };
  for (const auto& c : cases) {
    const auto decoded = TypeParam::decode(json::parse(c.text));
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(decoded.value()->iconURL, c.icon) << c.text;
    EXPECT_EQ(decoded.value()->title, c.title) << c.text;
    EXPECT_EQ(decoded.value()->link, c.link) << c.text;
  }
}

TYPED_TEST(KnowledgeHubLinkTests, FailsOnTheFirstBadMember) {
  using Case = DecodingError::Case;
  expectFailure<TypeParam>(R"("title")", Case::typeMismatch, {});
  expectFailure<TypeParam>(R"({"title":"t"})", Case::keyNotFound, {});
  expectFailure<TypeParam>(R"({"title":null,"link":"l"})", Case::valueNotFound, {"title"});
  expectFailure<TypeParam>(R"({"title":"t","link":7})", Case::typeMismatch, {"link"});
  expectFailure<TypeParam>(R"({"iconUrl":"","title":"t","link":"l"})", Case::dataCorrupted, {"iconUrl"});
  expectFailure<TypeParam>(R"({"iconUrl":"https://a b","title":"t","link":"l"})", Case::dataCorrupted,
                           {"iconUrl"});
  expectFailure<TypeParam>(R"({"iconUrl":"%zz","title":"t","link":"l"})", Case::dataCorrupted, {"iconUrl"});
  expectFailure<TypeParam>(R"({"iconUrl":1,"title":"t","link":"l"})", Case::typeMismatch, {"iconUrl"});
  // The icon is read before the missing title.
  expectFailure<TypeParam>(R"({"iconUrl":"","link":"l"})", Case::dataCorrupted, {"iconUrl"});
}

TYPED_TEST(KnowledgeHubLinkTests, AbsentIconDiffersFromPresent) {
  TypeParam plain{std::nullopt, "t", "l"};
  TypeParam withIcon{url("https://cdn.example/i.png"), "t", "l"};
  EXPECT_NE(plain, withIcon);
  EXPECT_NE(std::hash<TypeParam>()(plain), std::hash<TypeParam>()(withIcon));
  EXPECT_EQ(withIcon, (TypeParam{url("https://cdn.example/i.png"), "t", "l"}));
  EXPECT_EQ(std::hash<TypeParam>()(withIcon), std::hash<TypeParam>()(TypeParam{url("https://cdn.example/i.png"), "t", "l"}));
  EXPECT_NE(plain, (TypeParam{std::nullopt, "l", "t"}));
  EXPECT_NE(std::hash<TypeParam>()(plain), std::hash<TypeParam>()(TypeParam{std::nullopt, "l", "t"}));
}

TEST(KnowledgeHubPointPersonTests, Decodes) {
  const auto person = KnowledgeHubPointPerson::decode(json::parse(R"({
      "firstName": "Ren\u00e9e", "lastName": "O'Neil", "jobTitle": null, "avatarUrl": "https://cdn.example/a.jpg",
      "communicationMethods": [
        {"title": "Chat", "link": "chat://renee"},
        {"iconUrl": "https://cdn.example/mail.svg", "title": "Mail", "link": "mailto:renee@example.com"}
      ]})"));
  ASSERT_TRUE(person);
  const KnowledgeHubPointPerson expected{
      "Ren\u00e9e",
      "O'Neil",
      std::nullopt,
      url("https://cdn.example/a.jpg"),
      {{std::nullopt, "Chat", "chat://renee"},
       {url("https://cdn.example/mail.svg"), "Mail", "mailto:renee@example.com"}},
  };
  EXPECT_EQ(*person.value(), expected);

  const auto minimal =
      KnowledgeHubPointPerson::decode(json::parse(R"({"firstName":"","lastName":"","communicationMethods":[]})"));
  ASSERT_TRUE(minimal);
  EXPECT_EQ(*minimal.value(), (KnowledgeHubPointPerson{"", "", std::nullopt, std::nullopt, {}}));
}

TEST(KnowledgeHubPointPersonTests, FailsOnTheFirstBadMember) {
  using Case = DecodingError::Case;
  using Person = KnowledgeHubPointPerson;
  expectFailure<Person>(R"([])", Case::typeMismatch, {});
  expectFailure<Person>(R"({"firstName":"A","communicationMethods":[]})", Case::keyNotFound, {});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B"})", Case::keyNotFound, {});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","communicationMethods":null})", Case::valueNotFound,
                        {"communicationMethods"});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","communicationMethods":"[]"})", Case::typeMismatch,
                        {"communicationMethods"});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","jobTitle":1,"communicationMethods":[]})",
                        Case::typeMismatch, {"jobTitle"});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","avatarUrl":"","communicationMethods":[]})",
                        Case::dataCorrupted, {"avatarUrl"});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","communicationMethods":[{"title":"t","link":"l"},{"title":"t"}]})",
                        Case::keyNotFound, {"communicationMethods", "Index 1"});
  expectFailure<Person>(R"({"firstName":"A","lastName":"B","communicationMethods":[{"title":"t","link":"l"},"x"]})",
                        Case::typeMismatch, {"communicationMethods", "Index 1"});
  // "lastName" is read before the bad method list.
  expectFailure<Person>(R"({"firstName":"A","communicationMethods":3})", Case::keyNotFound, {});
}

TEST(KnowledgeHubPointPersonTests, EqualityAndHashingCoverEveryField) {
  const KnowledgeHubPointPerson base{"A", "B", std::nullopt, std::nullopt, {}};
  auto variant = [&](auto change) {
    KnowledgeHubPointPerson person = base;
    change(person);
    return person;
  };
  const std::vector<KnowledgeHubPointPerson> distinct = {
      base,
      variant([](auto& p) { p.firstName = "a"; }),
      variant([](auto& p) { p.lastName = "b"; }),
      variant([](auto& p) { p.jobTitle = ""; }),
      variant([](auto& p) { p.avatarURL = url("https://a.example"); }),
      variant([](auto& p) { p.communicationMethods = {{std::nullopt, "", ""}}; }),
      variant([](auto& p) { p.communicationMethods = {{std::nullopt, "", ""}, {std::nullopt, "", ""}}; }),
  };
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    for (std::size_t j = 0; j < distinct.size(); ++j) {
      EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " " << j;
      if (i != j) {
        EXPECT_NE(std::hash<KnowledgeHubPointPerson>()(distinct[i]), std::hash<KnowledgeHubPointPerson>()(distinct[j]))
            << i << " " << j;
      }
    }
  }
}

TEST(HighlightRenderedTests, RawValuesAreExact) {
  EXPECT_EQ(highlightRenderedFromRawValue("local"), HighlightRendered::local);
  EXPECT_EQ(highlightRenderedFromRawValue("always"), HighlightRendered::always);
  for (const char* other : {"Local", "ALWAYS", "", "always ", "never"}) {
    EXPECT_FALSE(highlightRenderedFromRawValue(other)) << other;
  }
  EXPECT_EQ(rawValue(HighlightRendered::local), "local");
  EXPECT_EQ(rawValue(HighlightRendered::always), "always");
}

}  // namespace
}  // namespace lx::coremodel

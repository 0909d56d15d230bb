#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/SomeAlert.h"

namespace lx::coremodel {
namespace {

using nlohmann::json;

// One message that decodes as each of the three kinds.
json message(std::int64_t id) {
  json value = json::parse(R"({
    "rev": 1, "begin": 3, "end": 7, "highlightBegin": 3, "highlightEnd": 7,
    "transformJson": {"context": {"s": 3, "e": 7}, "highlights": [{"s": 0, "e": 4, "type": "main"}]},
    "text": "teh ", "highlightText": "teh", "group": "Spelling", "title": "Fix", "details": "", "examples": "",
    "explanation": "", "replacements": ["the"], "free": true, "extra_properties": {"priority": "2"},
    "cardLayout": {"group": "Spelling"}, "pname": "Spelling/Misspelled/General", "category": "Misspelled",
    "categoryHuman": "Spelling", "minicardTitle": "teh", "hidden": true
  })");
  value["id"] = id;
  return value;
}

SomeAlert visible(std::int64_t id) { return SomeAlert(Alert::decode(message(id)).get()); }
SomeAlert hidden(std::int64_t id) { return SomeAlert(HiddenAlert::decode(message(id)).get()); }
SomeAlert informational(std::int64_t id) { return SomeAlert(InformationalAlert::decode(message(id)).get()); }

std::size_t hash(const SomeAlert& alert) { return std::hash<SomeAlert>{}(alert); }

TEST(SomeAlertTest, IDAndKindComeFromTheRecord) {
  const struct {
    SomeAlert alert;
    SomeAlert::Kind kind;
  } cases[] = {{visible(11), SomeAlert::Kind::alert},
               {hidden(12), SomeAlert::Kind::hiddenAlert},
               {informational(13), SomeAlert::Kind::informationalAlert}};
  std::int64_t expectedID = 11;
  for (const auto& c : cases) {
    EXPECT_EQ(c.alert.id(), expectedID++);
    EXPECT_EQ(c.alert.kind(), c.kind);
    EXPECT_EQ(c.alert.alert() != nullptr, c.kind == SomeAlert::Kind::alert);
    EXPECT_EQ(c.alert.hiddenAlert() != nullptr, c.kind == SomeAlert::Kind::hiddenAlert);
    EXPECT_EQ(c.alert.informationalAlert() != nullptr, c.kind == SomeAlert::Kind::informationalAlert);
  }
}

TEST(SomeAlertTest, EqualOnlyForTheSameKindAndEqualRecords) {
  const SomeAlert kinds[] = {visible(5), hidden(5), informational(5)};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(kinds[i].id(), kinds[j].id());
      EXPECT_EQ(kinds[i] == kinds[j], i == j) << i << " " << j;
      if (i != j) {
        EXPECT_NE(hash(kinds[i]), hash(kinds[j])) << i << " " << j;
      }
    }
  }
  // Equal records in the same case: equal values and hashes; a copy owns an equal record.
  const SomeAlert copy = kinds[1];
  EXPECT_EQ(copy, hidden(5));
  EXPECT_EQ(hash(copy), hash(hidden(5)));
  EXPECT_EQ(hash(visible(5)), hash(visible(5)));

  // Same case, records that differ only in id.
  EXPECT_NE(visible(5), visible(6));
  EXPECT_NE(hash(visible(5)), hash(visible(6)));
}

}  // namespace
}  // namespace lx::coremodel

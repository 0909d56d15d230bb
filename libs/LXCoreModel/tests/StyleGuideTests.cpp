#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/StyleGuide.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using platform::foundation::Date;

json guideJSON(const std::string& createdAt = "2024-03-01T10:00:00.000+0000",
               const std::string& updatedAt = "2024-03-01T12:00:00.000+0200") {
  return json{{"id", "sg1"},
              {"name", "House style"},
              {"numberOfVocraRules", 12},
              {"aggregateViews", 340},
              {"percentAccepted", 0.25},
              {"isActivated", true},
              {"isDefault", false},
              {"isAllowedDomainsEnabled", true},
              {"createdAt", createdAt},
              {"updatedAt", updatedAt},
              {"unknown", "ignored"}};
}

json ruleJSON(std::vector<std::string> sources, std::optional<std::string> target, std::string description) {
  json rule{{"id", "r"},     {"styleGuide", "sg1"}, {"description", description}, {"sources", sources},
            {"hasTarget", target.has_value()}, {"sample", false}, {"accepted", 1}, {"ignored", 2}, {"looked", 3}};
  if (target) rule["target"] = *target;
  return rule;
}

StyleGuideRule rule(std::vector<std::string> sources, std::optional<std::string> target = std::nullopt,
                    std::string description = "d") {
  return StyleGuideRule("r", "sg1", std::move(description), std::move(sources), target.has_value(), std::move(target),
                        false, 0, 0, 0);
}

TEST(StyleGuideTests, SharedDecoderReadsTheServiceDatesAcrossZoneOffsets) {
  const JSONDecoder decoder = StyleGuide::decoder();
  const StyleGuide guide = StyleGuide::decode(guideJSON(), decoder).get();
  EXPECT_EQ(guide.id, "sg1");
  EXPECT_EQ(guide.numberOfVocraRules, 12);
  EXPECT_EQ(guide.aggregateViews, 340);
  EXPECT_EQ(guide.percentAccepted, 0.25f);
  EXPECT_TRUE(guide.isActivated);
  EXPECT_FALSE(guide.isDefault);
  EXPECT_TRUE(guide.isAllowedDomainsEnabled);
  // 10:00 at +0000 and 12:00 at +0200 are one moment: 2024-03-01T10:00:00Z.
  EXPECT_EQ(guide.createdAt, Date::fromTimeIntervalSince1970(1709287200));
  EXPECT_EQ(guide.updatedAt, guide.createdAt);

  // Milliseconds are kept; the formatter writes UTC with a +0000 offset.
  const StyleGuide withMillis =
      StyleGuide::decode(guideJSON("2024-03-01T10:00:00.250+0000"), decoder).get();
  EXPECT_DOUBLE_EQ(withMillis.createdAt.timeIntervalSince1970(), 1709287200.25);
  EXPECT_EQ(StyleGuide::dateFormatter().string(withMillis.createdAt), "2024-03-01T10:00:00.250+0000");
}

TEST(StyleGuideTests, WritesWithTheEncodersDateRuleAndReadsBack) {
  const JSONDecoder decoder = StyleGuide::decoder();
  const StyleGuideList list = StyleGuideList::decode(json{{"styleGuides", {guideJSON()}}}, decoder).get();

  // With the service's rule the texts come back in UTC.
  const json written = list.encode(decoder.dateDecodingStrategy);
  EXPECT_EQ(written["styleGuides"][0]["updatedAt"], "2024-03-01T10:00:00.000+0000");
  EXPECT_EQ(written["styleGuides"][0]["percentAccepted"].dump(), "0.25");
  EXPECT_FALSE(written["styleGuides"][0].contains("unknown"));
  EXPECT_EQ(StyleGuideList::decode(written, decoder).get(), list);

  // With the default rule dates are seconds since 2001-01-01, and only that rule reads them.
  const json plain = list.encode();
  EXPECT_DOUBLE_EQ(plain["styleGuides"][0]["createdAt"].get<double>(), 1709287200.0 - 978307200.0);
  EXPECT_EQ(StyleGuideList::decode(plain).get(), list);
  EXPECT_TRUE(StyleGuideList::decode(plain, decoder).isFailure());
  EXPECT_TRUE(StyleGuideList::decode(written).isFailure());

  // A float is written with its shortest text.
  StyleGuide tenth = list.styleGuides[0];
  tenth.percentAccepted = 0.1f;
  EXPECT_EQ(tenth.encode()["percentAccepted"].dump(), "0.1");
}

TEST(StyleGuideTests, BadGuidesFailTheWholeList) {
  const auto changed = [](const char* key, json value) {
    json guide = guideJSON();
    if (value.is_discarded()) {
      guide.erase(key);
    } else {
      guide[key] = std::move(value);
    }
    return json{{"styleGuides", {guideJSON(), guide}}};
  };
  const json removed(json::value_t::discarded);
  const struct {
    json input;
    DecodingError::Case kind;
    std::vector<std::string> path;
  } rows[] = {
      {changed("createdAt", "2024-03-01T10:00:00Z"), DecodingError::Case::dataCorrupted,
       {"styleGuides", "Index 1", "createdAt"}},
      {changed("updatedAt", "2024-03-01"), DecodingError::Case::dataCorrupted, {"styleGuides", "Index 1", "updatedAt"}},
      {changed("createdAt", 730000000), DecodingError::Case::typeMismatch, {"styleGuides", "Index 1", "createdAt"}},
      {changed("name", removed), DecodingError::Case::keyNotFound, {"styleGuides", "Index 1"}},
      {changed("isDefault", "false"), DecodingError::Case::typeMismatch, {"styleGuides", "Index 1", "isDefault"}},
      {changed("aggregateViews", 3.5), DecodingError::Case::typeMismatch, {"styleGuides", "Index 1", "aggregateViews"}},
      {changed("percentAccepted", 1e300), DecodingError::Case::dataCorrupted,
       {"styleGuides", "Index 1", "percentAccepted"}},
      {changed("percentAccepted", nullptr), DecodingError::Case::valueNotFound,
       {"styleGuides", "Index 1", "percentAccepted"}},
      {json{{"styleGuides", {guideJSON(), nullptr}}}, DecodingError::Case::valueNotFound, {"styleGuides", "Index 1"}},
      {json{{"styleGuides", guideJSON()}}, DecodingError::Case::typeMismatch, {"styleGuides"}},
      {json::object(), DecodingError::Case::keyNotFound, {}},
  };
  const JSONDecoder decoder = StyleGuide::decoder();
  for (const auto& row : rows) {
    const auto result = StyleGuideList::decode(row.input, decoder);
    ASSERT_TRUE(result.isFailure()) << row.input.dump();
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr) << row.input.dump();
    EXPECT_EQ(error->value(), row.kind) << row.input.dump();
    EXPECT_EQ(error->context().codingPath, row.path) << row.input.dump();
  }
}

TEST(StyleGuideTests, SharedDecoderCanBeReplaced) {
  const JSONDecoder original = StyleGuide::decoder();
  ASSERT_EQ(original.dateDecodingStrategy.formatter().get(), &StyleGuide::dateFormatter());

  StyleGuide::setDecoder(JSONDecoder{});
  EXPECT_EQ(StyleGuide::decoder().dateDecodingStrategy.formatter(), nullptr);
  StyleGuide::setDecoder(original);
  EXPECT_EQ(StyleGuide::decoder().dateDecodingStrategy.formatter().get(), &StyleGuide::dateFormatter());

  // Readers on other threads see a whole decoder, never a torn one.
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([] {
      for (int j = 0; j < 200; ++j) {
        const auto formatter = StyleGuide::decoder().dateDecodingStrategy.formatter();
        EXPECT_TRUE(formatter == nullptr || formatter.get() == &StyleGuide::dateFormatter());
      }
    });
  }
  for (int j = 0; j < 200; ++j) StyleGuide::setDecoder(j % 2 == 0 ? JSONDecoder{} : original);
  for (auto& reader : readers) reader.join();
  StyleGuide::setDecoder(original);
}

TEST(StyleGuideTests, RuleReadsAndWritesTargetOnlyWhenPresent) {
  const json withTarget = ruleJSON({"utilize"}, "use", "Plain words");
  const StyleGuideRule read = StyleGuideRule::decode(withTarget).get();
  EXPECT_EQ(read.styleGuideID, "sg1");
  EXPECT_EQ(read.sources, std::vector<std::string>{"utilize"});
  EXPECT_EQ(read.target, "use");
  EXPECT_EQ(read.looked, 3);
  EXPECT_EQ(json(read), withTarget);

  json noTarget = ruleJSON({"b"}, std::nullopt, "x");
  noTarget["hasTarget"] = true;  // written back as read, even without a target
  const StyleGuideRule untargeted = StyleGuideRule::decode(noTarget).get();
  EXPECT_EQ(untargeted.target, std::nullopt);
  const json written = untargeted;
  EXPECT_FALSE(written.contains("target"));
  EXPECT_EQ(written["hasTarget"], true);

  noTarget["target"] = nullptr;
  EXPECT_EQ(StyleGuideRule::decode(noTarget).get(), untargeted);

  const struct {
    const char* key;
    json value;
    DecodingError::Case kind;
  } rows[] = {
      {"sources", json::array({"a", 1}), DecodingError::Case::typeMismatch},
      {"sample", "no", DecodingError::Case::typeMismatch},
      {"target", 5, DecodingError::Case::typeMismatch},
      {"styleGuide", nullptr, DecodingError::Case::valueNotFound},
  };
  const auto list = StyleGuideRule::decodeList(json::array({withTarget, noTarget}));
  ASSERT_TRUE(list.isSuccess());
  EXPECT_EQ(list.get().size(), 2u);
  const auto badList = StyleGuideRule::decodeList(json::array({withTarget, json::object()}));
  ASSERT_TRUE(badList.isFailure());
  EXPECT_EQ(badList.error()->as<DecodingError>()->context().codingPath, std::vector<std::string>{"Index 1"});

  for (const auto& row : rows) {
    json input = withTarget;
    input[row.key] = row.value;
    const auto result = StyleGuideRule::decode(input);
    ASSERT_TRUE(result.isFailure()) << row.key;
    EXPECT_EQ(result.error()->as<DecodingError>()->value(), row.kind) << row.key;
  }
}

TEST(StyleGuideTests, RulesSortByTheirKey) {
  EXPECT_EQ(rule({"b", "a"}).sortingKey(), "b");
  EXPECT_EQ(rule({}, "t").sortingKey(), "t");
  EXPECT_EQ(rule({}, std::nullopt, "description").sortingKey(), "description");
  EXPECT_EQ(rule({""}, "t").sortingKey(), "");  // an empty first source still counts

  std::vector<StyleGuideRule> rules{rule({"Zeta"}), rule({}, std::nullopt, "alpha"), rule({}, "Beta")};
  std::ranges::sort(rules);
  std::vector<std::string> keys;
  for (const auto& each : rules) keys.push_back(each.sortingKey());
  EXPECT_EQ(keys, (std::vector<std::string>{"Beta", "Zeta", "alpha"}));

  // Equal keys: neither less nor greater, though the rules differ.
  const StyleGuideRule a = rule({"same"}, "x");
  const StyleGuideRule b = rule({"same"}, "y");
  EXPECT_NE(a, b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a >= b);
  EXPECT_TRUE(rule({"a"}) < rule({"b"}));
  EXPECT_TRUE(rule({"b"}) >= rule({"a"}));
}

}  // namespace
}  // namespace lx::coremodel

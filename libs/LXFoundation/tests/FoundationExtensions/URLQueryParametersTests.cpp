#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"

namespace lx::foundation {
namespace {

using platform::foundation::URLQueryItem;
using Items = std::vector<URLQueryItem>;
using Values = std::vector<std::optional<std::string>>;

TEST(URLQueryParametersTest, SingleValueFormsKeepTheOrder) {
  URLQueryParameters parameters(Items{{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(parameters["a"], "1");
  EXPECT_EQ(parameters["z"], std::nullopt);
  parameters.set("a", "3");
  EXPECT_EQ(parameters.items, (Items{{"a", "3"}, {"b", "2"}}));
  parameters.set("c", "9");
  EXPECT_EQ(parameters.items, (Items{{"a", "3"}, {"b", "2"}, {"c", "9"}}));
  parameters.set("a", std::nullopt);
  EXPECT_EQ(parameters.items, (Items{{"b", "2"}, {"c", "9"}}));
  parameters.setValue("8", "c");
  EXPECT_EQ(parameters.items, (Items{{"b", "2"}, {"c", "8"}}));
  EXPECT_EQ(URLQueryParameters(Items{{"flag", std::nullopt}})["flag"], std::nullopt);
}

TEST(URLQueryParametersTest, RepeatedNames) {
  URLQueryParameters parameters(Items{{"a", std::nullopt}, {"a", "1"}, {"b", std::nullopt}, {"a", "2"}});
  EXPECT_EQ(parameters.allValues("a"), (Values{std::nullopt, "1", "2"}));
  EXPECT_EQ(parameters.allValues("z"), Values{});
  parameters.removeValues("a");
  EXPECT_EQ(parameters.items, (Items{{"b", std::nullopt}}));

  URLQueryParameters added(Items{{"a", "1"}});
  added.addValue("2", "a");
  EXPECT_EQ(added.items, (Items{{"a", "1"}, {"a", "2"}}));
}

TEST(URLQueryParametersTest, NamesCompareCaseSensitivelyAndByCanonicalEquivalence) {
  URLQueryParameters parameters(Items{{"caf\u00e9", "1"}, {"Key", "2"}});
  EXPECT_EQ(parameters["cafe\u0301"], "1");
  EXPECT_EQ(parameters["key"], std::nullopt);
  parameters.removeValues("cafe\u0301");
  EXPECT_EQ(parameters.items, (Items{{"Key", "2"}}));
}

TEST(URLQueryParametersTest, AddItemsFromAQueryText) {
  URLQueryParameters parameters;
  EXPECT_TRUE(parameters.isEmpty());
  parameters.addItems("a=1&b=2");
  EXPECT_EQ(parameters.items, (Items{{"a", "1"}, {"b", "2"}}));
  parameters.addItems("");
  EXPECT_EQ(parameters.items.size(), 2u);
  parameters.addItems("c=%41+b&d");
  EXPECT_EQ(parameters.items, (Items{{"a", "1"}, {"b", "2"}, {"c", "%41+b"}, {"d", std::nullopt}}));
  EXPECT_FALSE(parameters.isEmpty());
}

TEST(URLQueryParametersTest, CampaignProperties) {
  URLQueryParameters parameters;
  parameters.setUtmSource("app");
  parameters.setUtmMedium("menu");
  parameters.setUtmCampaign("spring");
  parameters.setUtmContent("button");
  EXPECT_EQ(parameters.items, (Items{{"utm_source", "app"}, {"utm_medium", "menu"}, {"utm_campaign", "spring"},
                                     {"utm_content", "button"}}));
  EXPECT_EQ(parameters.utmCampaign(), "spring");
  parameters.setUtmMedium(std::nullopt);
  EXPECT_EQ(parameters.utmMedium(), std::nullopt);
  EXPECT_EQ(parameters.items.size(), 3u);
  EXPECT_EQ(URLQueryParameters::KnownParameters::accessToken, "accessToken");
}

}  // namespace
}  // namespace lx::foundation

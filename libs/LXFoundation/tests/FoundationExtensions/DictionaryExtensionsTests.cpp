#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/DictionaryExtensions.h"

namespace lx::foundation {
namespace {

using Counts = std::map<std::string, int>;

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(DictionaryExtensionsTest, FromPairsTheLaterPairWins) {
  const std::vector<std::pair<std::string, int>> pairs{{"a", 1}, {"b", 3}, {"a", 2}};
  EXPECT_EQ(dictionaryFromPairs<Counts>(pairs), (Counts{{"a", 2}, {"b", 3}}));
  EXPECT_EQ((dictionaryFromPairs<std::unordered_map<std::string, int>>(pairs).at("a")), 2);
}

TEST(DictionaryExtensionsTest, MapKeysUnique) {
  const Counts counts{{"A", 1}, {"b", 2}};
  EXPECT_EQ(mapKeysUnique(counts, lowercased), (Counts{{"a", 1}, {"b", 2}}));
  const auto lengths = mapKeysUnique(std::unordered_map<std::string, int>{{"abc", 1}},
                                     [](const std::string& key) { return key.size(); });
  EXPECT_EQ(lengths.at(3), 1);

  // A failing transform: its first failure, no partial dictionary.
  const auto failed = mapKeysUnique(counts, [](const std::string& key) -> Result<std::string> {
    if (key == "b") return GenericError("bad key");
    return key;
  });
  ASSERT_TRUE(failed.isFailure());
  EXPECT_EQ(failed.error()->as<GenericError>()->message, "bad key");
  EXPECT_THROW((void)mapKeysUnique(counts, [](const std::string&) -> std::string { throw std::runtime_error("no"); }),
               std::runtime_error);

  const auto compacted = compactMapKeysUnique(Counts{{"keep", 1}, {"drop", 2}}, [](const std::string& key) {
    return key == "drop" ? std::nullopt : std::optional<std::string>(key + "!");
  });
  EXPECT_EQ(compacted, (Counts{{"keep!", 1}}));
}

TEST(DictionaryExtensionsDeathTest, DuplicateKeysStopTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Counts counts{{"A", 1}, {"a", 2}};
  EXPECT_DEATH((void)mapKeysUnique(counts, lowercased), "Duplicate values for key: 'a'");
  EXPECT_DEATH((void)compactMapKeysUnique(counts, [](const std::string& key) { return std::optional(lowercased(key)); }),
               "Duplicate values for key: 'a'");
}

TEST(DictionaryExtensionsTest, CompactKeysAndValues) {
  const std::map<std::optional<std::string>, int> keyed{{std::nullopt, 0}, {"1", 1}};
  EXPECT_EQ(compactKeys(keyed), (Counts{{"1", 1}}));
  const std::map<std::string, std::optional<int>> valued{{"a", std::nullopt}, {"b", 2}};
  EXPECT_EQ(compactValues(valued), (Counts{{"b", 2}}));
}

TEST(DictionaryExtensionsTest, MergeKeepsOrOverwrites) {
  const Counts mine{{"x", 1}, {"only-mine", 3}};
  const Counts theirs{{"x", 2}, {"only-theirs", 4}};
  EXPECT_EQ(merging(mine, theirs, true), (Counts{{"x", 2}, {"only-mine", 3}, {"only-theirs", 4}}));
  EXPECT_EQ(merging(mine, theirs, false), (Counts{{"x", 1}, {"only-mine", 3}, {"only-theirs", 4}}));
  Counts changed = mine;
  merge(changed, theirs, true);
  EXPECT_EQ(changed, merging(mine, theirs, true));
}

TEST(DictionaryExtensionsTest, AllKeys) {
  const Counts counts{{"a", 1}, {"b", 2}, {"c", 1}};
  EXPECT_EQ(allKeys(counts, 1), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(allKeys(counts, [](int value) { return value > 1; }), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(allKeys(counts, 7).empty());
}

TEST(DictionaryExtensionsTest, TypedReadsNeverConvertTexts) {
  const std::map<std::string, std::any> info{
      {"two", 2},
      {"zero", 0.0},
      {"pointNine", 2.9},
      {"negative", -2.9},
      {"flag", true},
      {"big", std::numeric_limits<std::uint64_t>::max()},
      {"nan", std::numeric_limits<double>::quiet_NaN()},
      {"text", std::string("true")},
      {"one", std::string("1")},
      {"literal", "https://example.com/a"},
      {"url", std::string("https://example.com")},
      {"badURL", std::string("not a url")},
      {"rect", platform::foundation::CGRectMake(1, 2, 3, 4)},
  };
  EXPECT_EQ(cgRect(info, "rect"), platform::foundation::CGRectMake(1, 2, 3, 4));
  EXPECT_EQ(cgRect(info, "two"), std::nullopt);
  EXPECT_EQ(bool_(info, "rect"), std::nullopt);
  EXPECT_EQ(bool_(info, "two"), true);
  EXPECT_EQ(bool_(info, "zero"), false);
  EXPECT_EQ(bool_(info, "flag"), true);
  EXPECT_EQ(bool_(info, "text"), std::nullopt);
  EXPECT_EQ(bool_(info, "missing"), std::nullopt);
  EXPECT_EQ(int_(info, "pointNine"), 2);
  EXPECT_EQ(int_(info, "negative"), -2);
  EXPECT_EQ(int_(info, "flag"), 1);
  EXPECT_EQ(int_(info, "one"), std::nullopt);
  EXPECT_EQ(int_(info, "big"), std::nullopt);
  EXPECT_EQ(int_(info, "nan"), std::nullopt);
  EXPECT_EQ(double_(info, "two"), 2.0);
  EXPECT_EQ(double_(info, "one"), std::nullopt);
  EXPECT_EQ(string(info, "text"), "true");
  EXPECT_EQ(string(info, "literal"), "https://example.com/a");
  EXPECT_EQ(string(info, "two"), std::nullopt);
  EXPECT_EQ(stringURL(info, "url")->absoluteString(), "https://example.com");
  EXPECT_EQ(stringURL(info, "badURL"), std::nullopt);
  EXPECT_EQ(stringURL(info, "two"), std::nullopt);
  EXPECT_EQ(get<int>(info, "two"), 2);
  EXPECT_EQ(get<long>(info, "two"), std::nullopt);
  EXPECT_EQ(get<std::string>(info, "missing"), std::nullopt);
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "LXUtils/Statistics/MockStatisticsStorage.h"
#include "LXUtils/Statistics/NumericStatistics.h"
#include "LXUtils/Statistics/StatisticsStorage.h"

namespace lx::utils {
namespace {

struct Totals {
  std::int64_t count = 0;
  double seconds = 0;
  friend bool operator==(const Totals&, const Totals&) = default;
};

void to_json(nlohmann::json& json, const Totals& totals) {
  json = {{"count", totals.count}, {"seconds", totals.seconds}};
}
void from_json(const nlohmann::json& json, Totals& totals) {
  totals.count = json.at("count").get<std::int64_t>();
  totals.seconds = json.at("seconds").get<double>();
}

const StatisticsStorageKey<Totals> totalsKey("totals.json");

class StatisticsStorageTest : public ::testing::Test {
 protected:
  MockStatisticsStorage storage;
};

TEST(StatisticsStorageKeyTest, KeysAreEqualAndHashAlikeByFileName) {
  const StatisticsStorageKey<int> a("a.json");
  EXPECT_EQ(a, StatisticsStorageKey<int>("a.json"));
  EXPECT_NE(a, StatisticsStorageKey<int>("b.json"));
  EXPECT_EQ(std::hash<StatisticsStorageKey<int>>()(a), std::hash<std::string>()("a.json"));
  std::unordered_set<StatisticsStorageKey<int>> keys{a, StatisticsStorageKey<int>("a.json")};
  EXPECT_EQ(keys.size(), 1u);
}

TEST_F(StatisticsStorageTest, LoadsWhatWasSavedAndTheDefaultOtherwise) {
  EXPECT_EQ(storage.load(totalsKey, Totals{1, 1}), (Totals{1, 1}));
  EXPECT_EQ(storage.load(totalsKey), std::nullopt);

  storage.save(Totals{3, 1.5}, totalsKey);
  EXPECT_EQ(storage.load(totalsKey, Totals{}), (Totals{3, 1.5}));
  EXPECT_EQ(storage.load(totalsKey), (Totals{3, 1.5}));

  storage.save(Totals{4, 2}, totalsKey);
  EXPECT_EQ(storage.load(totalsKey, Totals{}), (Totals{4, 2}));

  storage.remove(totalsKey);
  storage.remove(totalsKey);  // nothing to remove
  EXPECT_EQ(storage.load(totalsKey, Totals{}), Totals{});
  storage.barrier();
  storage.refresh();
}

TEST_F(StatisticsStorageTest, KeysOfOtherTypesWithTheSameNameShareTheEntry) {
  const StatisticsStorageKey<std::string> textKey("totals.json");
  const StatisticsStorageKey<std::vector<int>> listKey("totals.json");
  storage.save(Totals{2, 1}, totalsKey);
  // Stored JSON that does not decode as the asked type gives the default.
  EXPECT_EQ(storage.load(textKey, "none"), "none");
  EXPECT_EQ(storage.load(listKey), std::nullopt);

  storage.save("text", textKey);
  EXPECT_EQ(storage.load(totalsKey, Totals{9, 9}), (Totals{9, 9}));
  EXPECT_EQ(storage.load(textKey, ""), "text");

  storage.remove(listKey);
  EXPECT_EQ(storage.load(textKey, "gone"), "gone");
}

TEST_F(StatisticsStorageTest, AValueThatCannotBeEncodedRemovesTheEntry) {
  const StatisticsStorageKey<double> numberKey("number.json");
  storage.save(1.5, numberKey);
  storage.save(std::numeric_limits<double>::quiet_NaN(), numberKey);
  EXPECT_EQ(storage.load(numberKey, -1.0), -1.0);

  storage.save(Totals{1, 1}, totalsKey);
  storage.save(Totals{1, std::numeric_limits<double>::infinity()}, totalsKey);
  EXPECT_EQ(storage.load(totalsKey), std::nullopt);

  const StatisticsStorageKey<std::string> textKey("text.json");
  storage.save("ok", textKey);
  storage.save("\xff\xfe", textKey);  // not UTF-8
  EXPECT_EQ(storage.load(textKey), std::nullopt);
}

TEST_F(StatisticsStorageTest, ASummaryWithNaNIsNeverStored) {
  const StatisticsStorageKey<NumericStatistics<double>> summaryKey("pings.json");
  storage.save(*NumericStatistics<double>::make(std::vector<double>{10, 20}), summaryKey);
  ASSERT_TRUE(storage.load(summaryKey));
  EXPECT_EQ(storage.load(summaryKey)->average(), 15);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  storage.save(*NumericStatistics<double>::make(std::vector<double>{nan}), summaryKey);
  EXPECT_FALSE(storage.load(summaryKey));
}

TEST_F(StatisticsStorageTest, ModifyStartsFromTheStoredValueOrTheInitialOne) {
  int calls = 0;
  storage.modify(totalsKey, Totals{10, 0}, [&](Totals& totals) {
    ++calls;
    EXPECT_EQ(totals, (Totals{10, 0}));
    totals.count += 1;
  });
  EXPECT_EQ(storage.load(totalsKey), (Totals{11, 0}));

  storage.modify(totalsKey, Totals{}, [](Totals& totals) { totals.seconds = 2.5; });
  EXPECT_EQ(storage.load(totalsKey), (Totals{11, 2.5}));

  // An entry that does not decode counts as none.
  storage.save("text", StatisticsStorageKey<std::string>("totals.json"));
  storage.modify(totalsKey, Totals{5, 5}, [&](Totals&) { ++calls; });
  EXPECT_EQ(storage.load(totalsKey), (Totals{5, 5}));
  EXPECT_EQ(calls, 2);

  // A result that cannot be encoded removes the entry.
  storage.modify(totalsKey, Totals{}, [](Totals& totals) { totals.seconds = std::numeric_limits<double>::infinity(); });
  EXPECT_EQ(storage.load(totalsKey), std::nullopt);
}

TEST_F(StatisticsStorageTest, ModifyRunsTheCallbackWithoutHoldingTheLock) {
  const StatisticsStorageKey<int> otherKey("other.json");
  storage.modify(totalsKey, Totals{}, [&](Totals& totals) {
    storage.save(7, otherKey);  // would deadlock under the lock
    totals.count = storage.load(otherKey, 0);
  });
  EXPECT_EQ(storage.load(totalsKey)->count, 7);
}

TEST_F(StatisticsStorageTest, KeysOfOptionalValuesLoadNoneByDefault) {
  const StatisticsStorageKey<std::optional<Totals>> optionalKey("optional.json");
  EXPECT_EQ(storage.load(optionalKey), std::nullopt);

  storage.modify(optionalKey, [](std::optional<Totals>& totals) {
    EXPECT_FALSE(totals);
    totals = Totals{1, 1};
  });
  EXPECT_EQ(storage.load(optionalKey), (Totals{1, 1}));
  EXPECT_EQ(storage.load(totalsKey, Totals{}), Totals{});  // another name

  storage.save(std::nullopt, optionalKey);  // stored as null
  EXPECT_EQ(storage.load(optionalKey), std::nullopt);
  EXPECT_EQ(storage.load(optionalKey, Totals{2, 2}), std::nullopt);
}

TEST_F(StatisticsStorageTest, UseFromManyThreadsKeepsEveryEntryWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      const StatisticsStorageKey<std::int64_t> own("thread" + std::to_string(t));
      for (std::int64_t i = 1; i <= 300; ++i) {
        storage.modify(own, 0, [](std::int64_t& value) { value += 1; });
        storage.save(Totals{i, 0}, totalsKey);
        (void)storage.load(totalsKey, Totals{});
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(storage.load(StatisticsStorageKey<std::int64_t>("thread" + std::to_string(t)), 0), 300);
  }
  EXPECT_EQ(storage.load(totalsKey)->count, 300);
}

}  // namespace
}  // namespace lx::utils

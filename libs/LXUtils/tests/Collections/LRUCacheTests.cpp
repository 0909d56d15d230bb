#include "LXUtils/Collections/LRUCache.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lx::utils {
namespace {

TEST(LRUCacheTest, ReadingMarksAKeyAsMostRecentlyUsed) {
  LRUCache<std::string, int> cache(2);
  cache.save("A", 1);
  cache.save("B", 2);
  EXPECT_EQ(cache["A"], 1);
  cache.save("C", 3);  // B is the least recently used
  EXPECT_EQ(cache["B"], std::nullopt);
  EXPECT_EQ(cache.count(), 2);

  // A was read before C was saved, so A is now the least recently used.
  cache.save("D", 4);
  EXPECT_EQ(cache["A"], std::nullopt);
  EXPECT_EQ(cache["C"], 3);
  EXPECT_EQ(cache["D"], 4);
}

TEST(LRUCacheTest, SavingAPresentKeyReplacesWithoutEvicting) {
  LRUCache<std::string, int> cache(2);
  cache.save("A", 1);
  cache.save("B", 2);
  cache.save("A", 10);  // full, but A is present: nothing goes, A becomes the most recent
  EXPECT_EQ(cache.count(), 2);
  cache.save("C", 3);
  EXPECT_EQ(cache["B"], std::nullopt);
  EXPECT_EQ(cache["A"], 10);
  EXPECT_EQ(cache["C"], 3);
}

TEST(LRUCacheTest, MissesChangeNothing) {
  LRUCache<std::string, int> cache(2);
  cache.save("A", 1);
  cache.save("B", 2);
  EXPECT_EQ(cache["X"], std::nullopt);
  EXPECT_EQ(cache.removeValue("X"), std::nullopt);
  cache.save("C", 3);  // A is still the least recently used
  EXPECT_EQ(cache["A"], std::nullopt);
  EXPECT_EQ(cache["B"], 2);
}

TEST(LRUCacheTest, CapacityOneKeepsOnlyTheLastKey) {
  LRUCache<int, std::string> cache(1);
  for (int key = 0; key < 5; ++key) cache.save(key, std::to_string(key));
  EXPECT_EQ(cache.count(), 1);
  EXPECT_EQ(cache[4], "4");
  EXPECT_EQ(cache[3], std::nullopt);
}

TEST(LRUCacheTest, RemovalsFreeRoomAndForgetTheKeysPlace) {
  LRUCache<std::string, int> cache(2);
  cache.save("A", 1);
  cache.save("B", 2);
  EXPECT_EQ(cache.removeValue("A"), 1);
  EXPECT_EQ(cache.count(), 1);
  cache.save("C", 3);  // not full any more: nothing evicted
  EXPECT_EQ(cache["B"], 2);
  cache.save("A", 4);  // A comes back as a new key; C is the least recently used now
  EXPECT_EQ(cache["C"], std::nullopt);

  cache.removeAll(true);
  EXPECT_EQ(cache.count(), 0);
  EXPECT_EQ(cache["A"], std::nullopt);
  cache.save("E", 5);
  cache.save("F", 6);
  cache.save("G", 7);
  EXPECT_EQ(cache["E"], std::nullopt);
  cache.removeAll(false);
  EXPECT_EQ(cache.count(), 0);
  cache.save("H", 8);
  EXPECT_EQ(cache["H"], 8);
}

// Against a plain model: a vector of keys in recency order, searched linearly.
TEST(LRUCacheTest, MatchesAListModelOverRandomOperations) {
  constexpr int kCapacity = 7;
  LRUCache<int, int> cache(kCapacity);
  std::vector<int> order;
  std::map<int, int> values;
  auto touch = [&](int key) {
    std::erase(order, key);
    order.push_back(key);
  };
  std::mt19937 random(42);
  for (int step = 0; step < 20000; ++step) {
    const int key = static_cast<int>(random() % 12);
    switch (random() % 3) {
      case 0: {
        const std::optional<int> expected =
            values.contains(key) ? std::optional<int>(values[key]) : std::nullopt;
        if (expected) touch(key);
        ASSERT_EQ(cache[key], expected) << "step " << step;
        break;
      }
      case 1:
        if (!values.contains(key) && static_cast<int>(values.size()) == kCapacity) {
          values.erase(order.front());
          order.erase(order.begin());
        }
        values[key] = step;
        touch(key);
        cache.save(key, step);
        break;
      default: {
        const std::optional<int> expected =
            values.contains(key) ? std::optional<int>(values[key]) : std::nullopt;
        values.erase(key);
        std::erase(order, key);
        ASSERT_EQ(cache.removeValue(key), expected) << "step " << step;
      }
    }
    ASSERT_EQ(cache.count(), static_cast<std::int64_t>(values.size()));
  }
}

TEST(LRUCacheDeathTest, ACapacityBelowOneStops) {
  EXPECT_DEATH((LRUCache<int, int>(0)), "LRUCache capacity must be positive");
  EXPECT_DEATH((LRUCache<int, int>(-3)), "LRUCache capacity must be positive");
}

}  // namespace
}  // namespace lx::utils

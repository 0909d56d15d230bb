#include "LXFoundation/FoundationExtensions/SortedInsertion.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lx::foundation {
namespace {

TEST(SortedInsertionTest, FindFirstOnPartitionedCollections) {
  const auto atLeastFive = [](int x) { return x >= 5; };
  EXPECT_EQ(findFirst(std::vector{1, 3, 5, 5, 7}, atLeastFive), 2);
  EXPECT_EQ(findFirst(std::vector<int>{}, atLeastFive), 0);
  EXPECT_EQ(findFirst(std::vector{5, 6, 7}, atLeastFive), 0);
  EXPECT_EQ(findFirst(std::vector{1, 2, 3}, atLeastFive), 3);
  EXPECT_EQ(findFirst(std::vector{1}, atLeastFive), 1);
  EXPECT_EQ(findFirst(std::vector{9}, atLeastFive), 0);

  std::vector<int> many(1024);
  for (int i = 0; i < 1024; ++i) many[static_cast<std::size_t>(i)] = i;
  for (int target : {0, 1, 511, 512, 1000, 1023, 1024}) {
    int calls = 0;
    EXPECT_EQ(findFirst(many, [&](int x) { return ++calls, x >= target; }), target);
    EXPECT_LE(calls, 11) << target;
  }
}

TEST(SortedInsertionTest, ValuesGoAfterEqualElements) {
  EXPECT_EQ(insertionIndex(std::vector{1, 5, 5, 7}, 5, std::less<>()), 3);
  std::vector<int> empty;
  EXPECT_EQ(insert(empty, 0, std::less<>()), 0);
  EXPECT_EQ(empty, std::vector{0});

  // Equal keys keep their insertion order.
  using Item = std::pair<int, std::string>;
  std::deque<Item> items;
  const auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
  for (const Item& item : {Item{2, "a"}, Item{1, "b"}, Item{2, "c"}, Item{0, "d"}, Item{2, "e"}}) {
    insert(items, item, byKey);
  }
  EXPECT_EQ(items, (std::deque<Item>{{0, "d"}, {1, "b"}, {2, "a"}, {2, "c"}, {2, "e"}}));
}

}  // namespace
}  // namespace lx::foundation

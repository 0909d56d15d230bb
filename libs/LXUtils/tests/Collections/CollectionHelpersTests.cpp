#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

#include "LXUtils/Collections/ConcatenatedCollection.h"
#include "LXUtils/Collections/RepeatedElementCollection.h"
#include "LXUtils/Collections/SortedArrayMultimap.h"

namespace lx::utils {
namespace {

using Nested = std::vector<std::vector<int>>;

static_assert(std::ranges::random_access_range<const ConcatenatedCollection<Nested>>);
static_assert(std::ranges::forward_range<const RepeatedElementCollection<int>>);

template <std::ranges::range R>
auto toVector(const R& range) {
  return std::vector<std::ranges::range_value_t<R>>(std::ranges::begin(range), std::ranges::end(range));
}

TEST(ConcatenatedCollectionTest, JoinsInnerCollectionsInOrder) {
  struct Case {
    Nested subcollections;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{{1, 2}, {}, {3}}, {1, 2, 3}},
      {{{}, {}}, {}},
      {{}, {}},
      {{{}, {4, 5, 6}, {7}, {}}, {4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    const ConcatenatedCollection<Nested> joined(c.subcollections);
    EXPECT_EQ(joined.startIndex(), 0);
    EXPECT_EQ(joined.endIndex(), static_cast<std::int64_t>(c.expected.size()));
    EXPECT_EQ(joined.isEmpty(), c.expected.empty());
    EXPECT_EQ(toVector(joined), c.expected);
    for (std::int64_t p = 0; p < joined.endIndex(); ++p) EXPECT_EQ(joined[p], c.expected[static_cast<std::size_t>(p)]);
  }
}

TEST(ConcatenatedCollectionTest, RandomAccessAndChangesRebuildThePositions) {
  ConcatenatedCollection<Nested> joined(Nested{{1, 2}, {}, {3}});
  const auto begin = joined.begin();
  EXPECT_EQ(joined.end() - begin, 3);
  EXPECT_EQ(begin[2], 3);
  EXPECT_EQ(*(joined.end() - 2), 2);
  EXPECT_EQ(toVector(std::views::reverse(joined)), (std::vector<int>{3, 2, 1}));

  joined.setSubcollections(Nested{{4}});
  EXPECT_EQ(toVector(joined), std::vector<int>{4});

  joined.modifySubcollections([](Nested& outer) {
    outer.push_back({5, 6});
    outer[0].clear();
  });
  EXPECT_EQ(toVector(joined), (std::vector<int>{5, 6}));

  // A copy is a value of its own.
  ConcatenatedCollection<Nested> copy = joined;
  joined.setSubcollections(Nested{});
  EXPECT_EQ(toVector(copy), (std::vector<int>{5, 6}));
  EXPECT_TRUE(joined.isEmpty());

  const ConcatenatedCollection<std::vector<std::string>> letters(std::vector<std::string>{"ab", "", "c"});
  EXPECT_EQ(std::string(letters.begin(), letters.end()), "abc");
}

TEST(ConcatenatedCollectionDeathTest, ReadingOutsideStops) {
  const ConcatenatedCollection<Nested> joined(Nested{{1}, {2}});
  EXPECT_DEATH((void)joined[2], "Index out of range");
  EXPECT_DEATH((void)joined[-1], "Index out of range");
}

TEST(RepeatedElementCollectionTest, RepeatsOneElement) {
  const RepeatedElementCollection<std::string> none("x", -5);
  EXPECT_EQ(none.count(), 0);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(none.begin() == none.end());

  const RepeatedElementCollection<std::string> three("x", 3);
  EXPECT_EQ(three.count(), 3);
  EXPECT_EQ(three.endIndex(), 3);
  EXPECT_EQ(toVector(three), (std::vector<std::string>{"x", "x", "x"}));
  EXPECT_EQ(three[10], "x");
  EXPECT_EQ(std::ranges::distance(three), 3);
  EXPECT_EQ(three.indexAfter(2), 3);

  const RepeatedElementCollection<int> zero(7, 0);
  EXPECT_TRUE(zero.isEmpty());
}

TEST(RepeatedElementCollectionDeathTest, SteppingFromTheEndStops) {
  const RepeatedElementCollection<int> three(1, 3);
  EXPECT_DEATH((void)three.indexAfter(3), "RepeatedElementCollection index after the end");
  EXPECT_DEATH(
      {
        auto it = three.end();
        ++it;
      },
      "RepeatedElementCollection index after the end");
}

TEST(SortedArrayMultimapTest, KeepsKeysSortedAndValuesInInsertionOrder) {
  SortedArrayMultimap<std::string, int> multimap;
  EXPECT_TRUE(multimap.isEmpty());
  multimap.insert(1, "b");
  EXPECT_FALSE(multimap.isEmpty());
  multimap.insert(2, "a");
  multimap.insert(3, "b");
  multimap.insert(4, "c");

  const auto b = multimap.values("b");
  EXPECT_EQ(toVector(b), (std::vector<int>{1, 3}));
  EXPECT_EQ(b.startIndex(), 1);
  EXPECT_EQ(b.endIndex(), 3);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 3);

  EXPECT_EQ(toVector(multimap.values("a")), std::vector<int>{2});
  EXPECT_EQ(multimap.values("a").startIndex(), 0);
  EXPECT_EQ(toVector(multimap.values("c")), std::vector<int>{4});
  EXPECT_EQ(multimap.values("c").startIndex(), 3);

  const auto d = multimap.values("d");
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(d.startIndex(), 4);
  const auto early = multimap.values("0");
  EXPECT_TRUE(early.isEmpty());
  EXPECT_EQ(early.startIndex(), 0);

  // A copy is a value of its own.
  SortedArrayMultimap<std::string, int> copy = multimap;
  multimap.insert(5, "b");
  EXPECT_EQ(toVector(multimap.values("b")), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(toVector(copy.values("b")), (std::vector<int>{1, 3}));
}

TEST(SortedArrayMultimapTest, ManyKeysAgreeWithAStableSort) {
  SortedArrayMultimap<int, int> multimap;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < 500; ++i) {
    const int key = (i * 37) % 23;
    multimap.insert(i, key);
    pairs.emplace_back(key, i);
  }
  std::ranges::stable_sort(pairs, {}, &std::pair<int, int>::first);
  for (int key = -1; key <= 23; ++key) {
    std::vector<int> expected;
    for (const auto& [k, v] : pairs) {
      if (k == key) expected.push_back(v);
    }
    EXPECT_EQ(toVector(multimap.values(key)), expected) << "key " << key;
  }
}

TEST(SortedArrayMultimapDeathTest, ReadingOutsideTheSliceStops) {
  SortedArrayMultimap<std::string, int> multimap;
  multimap.insert(1, "a");
  multimap.insert(2, "b");
  const auto b = multimap.values("b");
  EXPECT_DEATH((void)b[0], "Index out of range");
}

}  // namespace
}  // namespace lx::utils

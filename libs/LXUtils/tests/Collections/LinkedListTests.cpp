#include "LXUtils/Collections/LinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

namespace lx::utils {
namespace {

static_assert(std::ranges::bidirectional_range<const LinkedList<int>>);

template <class E>
std::vector<E> values(const LinkedList<E>& list) {
  return std::vector<E>(list.begin(), list.end());
}

TEST(LinkedListTest, BuildsIteratesAndDescribes) {
  LinkedList<int> list(std::vector<int>{1, 2, 3});
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.description(), "[1 ->2 ->3 ->]");
  EXPECT_EQ(list.firstValue(), 1);
  EXPECT_EQ(list.lastValue(), 3);

  LinkedList<int> empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.description(), "[]");
  EXPECT_EQ(empty.firstValue(), std::nullopt);
  EXPECT_EQ(empty.lastValue(), std::nullopt);

  const LinkedList<std::string> words{"a", "b"};
  EXPECT_EQ(words.description(), "[a ->b ->]");
}

TEST(LinkedListTest, PositionalAccessFromEitherEnd) {
  LinkedList<int> list{0, 1, 2, 3, 4, 5, 6};
  for (std::int64_t at = 0; at < list.count(); ++at) EXPECT_EQ(list[at], at);
  EXPECT_EQ(list[-1], std::nullopt);
  EXPECT_EQ(list[list.count()], std::nullopt);
}

TEST(LinkedListTest, InsertionAtEveryKindOfPosition) {
  struct Case {
    std::int64_t at;
    bool inserted;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {-1, false, {1, 2, 3}},   {0, true, {9, 1, 2, 3}},    {1, true, {1, 9, 2, 3}},
      {2, true, {1, 2, 9, 3}},  {3, true, {1, 2, 3, 9}},    {100, true, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    LinkedList<int> list{1, 2, 3};
    EXPECT_EQ(list.insert(9, c.at), c.inserted) << "at " << c.at;
    EXPECT_EQ(values(list), c.expected) << "at " << c.at;
    EXPECT_EQ(list.count(), static_cast<std::int64_t>(c.expected.size()));
    EXPECT_EQ(list.firstValue(), c.expected.front());
    EXPECT_EQ(list.lastValue(), c.expected.back());
    // The back links agree with the forward ones.
    std::vector<int> backwards;
    for (auto index = list.endIndex(); index != list.startIndex();) {
      index = list.indexBefore(index);
      backwards.push_back(list[index]);
    }
    EXPECT_EQ(backwards, std::vector<int>(c.expected.rbegin(), c.expected.rend())) << "at " << c.at;
  }

  LinkedList<int> empty;
  EXPECT_TRUE(empty.insert(5, 0));
  EXPECT_EQ(empty.firstValue(), 5);
  EXPECT_EQ(empty.lastValue(), 5);
}

TEST(LinkedListTest, RemovalKeepsEndsAndLinksConsistent) {
  struct Case {
    std::int64_t at;
    std::optional<int> removed;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {-1, std::nullopt, {1, 2, 3}}, {3, std::nullopt, {1, 2, 3}}, {0, 1, {2, 3}},
      {1, 2, {1, 3}},                {2, 3, {1, 2}},
  };
  for (const Case& c : cases) {
    LinkedList<int> list{1, 2, 3};
    EXPECT_EQ(list.removeValue(c.at), c.removed) << "at " << c.at;
    EXPECT_EQ(values(list), c.expected) << "at " << c.at;
    EXPECT_EQ(list.firstValue(), c.expected.front());
    EXPECT_EQ(list.lastValue(), c.expected.back());
    std::vector<int> backwards;
    for (auto it = list.end(); it != list.begin();) backwards.push_back(*--it);
    EXPECT_EQ(backwards, std::vector<int>(c.expected.rbegin(), c.expected.rend())) << "at " << c.at;
  }

  LinkedList<int> one{7};
  EXPECT_EQ(one.removeValue(0), 7);
  EXPECT_TRUE(one.isEmpty());
  EXPECT_EQ(one.firstValue(), std::nullopt);
  EXPECT_EQ(one.lastValue(), std::nullopt);
  one.append(8);
  EXPECT_EQ(values(one), std::vector<int>{8});
}

TEST(LinkedListTest, EqualityComparesValuesInOrder) {
  EXPECT_TRUE((LinkedList<int>{1, 2, 3} == LinkedList<int>{1, 2, 3}));
  EXPECT_FALSE((LinkedList<int>{1, 2, 3} == LinkedList<int>{3, 2, 1}));
  EXPECT_FALSE((LinkedList<int>{1, 2} == LinkedList<int>{1, 2, 3}));
  EXPECT_TRUE((LinkedList<int>() == LinkedList<int>()));
}

TEST(LinkedListTest, TheSpecIteratorStaysFinishedAfterTheLastValue) {
  LinkedList<int> list{1, 2};
  auto iterator = list.makeIterator();
  EXPECT_EQ(iterator.next(), 1);
  EXPECT_EQ(iterator.next(), 2);
  list.append(3);
  EXPECT_EQ(iterator.next(), std::nullopt);

  auto fresh = list.makeIterator();
  std::vector<int> seen;
  while (auto value = fresh.next()) seen.push_back(*value);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  LinkedList<int> empty;
  auto none = empty.makeIterator();
  EXPECT_EQ(none.next(), std::nullopt);
}

TEST(LinkedListTest, Indices) {
  LinkedList<int> empty;
  EXPECT_TRUE(empty.startIndex() == empty.endIndex());

  LinkedList<int> list{10, 20, 30};
  const auto last = list.indexBefore(list.endIndex());
  EXPECT_EQ(last.offset(), 2);
  EXPECT_EQ(list[last], 30);
  EXPECT_TRUE(list.startIndex() < last);
  EXPECT_TRUE(list.indexAfter(last) == list.endIndex());
  EXPECT_EQ(std::ranges::distance(list), 3);
  EXPECT_EQ(*std::ranges::find(list, 20), 20);
  EXPECT_EQ(std::ranges::find(list, 20).index().offset(), 1);
}

// Counts the live elements, so that a test sees which nodes were released.
struct Tracked {
  explicit Tracked(std::shared_ptr<int> live) : live(std::move(live)) { ++*this->live; }
  Tracked(const Tracked& other) : live(other.live) { ++*live; }
  ~Tracked() { --*live; }
  std::shared_ptr<int> live;
};

TEST(LinkedListTest, ReleasingAMillionNodesNeedsNoDeepStack) {
  auto live = std::make_shared<int>(0);
  {
    auto list = std::make_unique<LinkedList<Tracked>>();
    for (int i = 0; i < 1'000'000; ++i) list->append(Tracked(live));
    EXPECT_EQ(*live, 1'000'000);
  }
  EXPECT_EQ(*live, 0);
}

TEST(LinkedListTest, AnIndexKeepsTheNodesItReachesAlive) {
  auto live = std::make_shared<int>(0);
  std::optional<LinkedList<Tracked>::Index> kept;
  {
    LinkedList<Tracked> list;
    for (int i = 0; i < 1000; ++i) list.append(Tracked(live));
    kept = list.indexAfter(list.startIndex());
  }
  // The index holds the first node, and with it the chain after it.
  EXPECT_EQ(*live, 1000);
  kept.reset();
  EXPECT_EQ(*live, 0);
}

TEST(LinkedListTest, ReleasingARemovedFirstNodeStopsAtTheNodesTheListStillHolds) {
  auto live = std::make_shared<int>(0);
  LinkedList<Tracked> list;
  for (int i = 0; i < 3; ++i) list.append(Tracked(live));
  std::optional<LinkedList<Tracked>::Index> kept = list.startIndex();
  ASSERT_TRUE(list.removeValue(0).has_value());
  EXPECT_EQ(*live, 3);  // the index still holds the removed node
  kept.reset();
  EXPECT_EQ(*live, 2);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(std::ranges::distance(list), 2);
}

TEST(LinkedListTest, ARemovedNodeKeepsItsValueForAnIndexThatHoldsIt) {
  LinkedList<int> list{1, 2, 3};
  const auto second = list.indexAfter(list.startIndex());
  EXPECT_EQ(list.removeValue(1), 2);
  EXPECT_EQ(list[second], 2);
  EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
}

TEST(LinkedListDeathTest, IndexMisuseStops) {
  LinkedList<int> list{1, 2};
  LinkedList<int> other{1, 2};
  EXPECT_DEATH((void)list[other.startIndex()], "LinkedList index of another list");
  EXPECT_DEATH((void)list.indexAfter(other.startIndex()), "LinkedList index of another list");
  EXPECT_DEATH((void)(list.startIndex() == other.startIndex()), "LinkedList indices of different lists");
  EXPECT_DEATH((void)list.indexAfter(list.endIndex()), "LinkedList index after the end");
  EXPECT_DEATH((void)list.indexBefore(list.startIndex()), "LinkedList index before the start");
  EXPECT_DEATH((void)list[list.endIndex()], "Unexpected Nil Node");

  // An index kept across a change of the first node belongs to the old list shape.
  const auto start = list.startIndex();
  ASSERT_TRUE(list.insert(0, 0));
  EXPECT_DEATH((void)list[start], "LinkedList index of another list");
}

}  // namespace
}  // namespace lx::utils

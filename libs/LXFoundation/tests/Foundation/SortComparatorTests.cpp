#include "LXFoundation/Foundation/SortComparator.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace lx::foundation {
namespace {

using enum ComparisonResult;

struct Person {
  std::string first;
  std::string last;
  std::optional<int> age;
  bool isAdmin = false;
  [[nodiscard]] const std::string& lastName() const { return last; }
  [[nodiscard]] std::size_t nameLength() const noexcept { return first.size() + last.size(); }
};

std::vector<std::string> firstNames(const std::vector<Person>& people) {
  std::vector<std::string> names;
  for (const Person& p : people) names.push_back(p.first);
  return names;
}

TEST(SortComparatorTest, CompareOptionalPutsMissingFirstThenLastWhenReversed) {
  struct Case {
    std::optional<int> a;
    std::optional<int> b;
    ComparisonResult forward;
  };
  for (const Case& c : {Case{std::nullopt, 3, orderedAscending}, Case{3, std::nullopt, orderedDescending},
                        Case{std::nullopt, std::nullopt, orderedSame}, Case{2, 3, orderedAscending}}) {
    DefaultSortComparator<int> comparator;
    EXPECT_EQ(compareOptional(comparator, c.a, c.b), c.forward);
    comparator.setOrder(SortOrder::reverse);
    EXPECT_EQ(compareOptional(comparator, c.a, c.b), reversed(c.forward));
  }
}

TEST(SortComparatorTest, DefaultComparatorOrdersValuesAndBooleans) {
  DefaultSortComparator<int> numbers;
  EXPECT_EQ(numbers.compare(1, 2), orderedAscending);
  EXPECT_EQ(numbers.compare(2, 1), orderedDescending);
  EXPECT_EQ(numbers.compare(2, 2), orderedSame);
  SortOrder order = numbers.order();
  toggle(order);
  numbers.setOrder(order);
  EXPECT_EQ(numbers.compare(1, 2), orderedDescending);
  toggle(order);
  EXPECT_EQ(order, SortOrder::forward);

  const DefaultSortComparator<bool> flags;
  EXPECT_EQ(flags.compare(false, true), orderedAscending);
  EXPECT_EQ(flags.compare(true, false), orderedDescending);
  EXPECT_EQ(flags.compare(true, true), orderedSame);

  const auto before = areInIncreasingOrder(DefaultSortComparator<int>(SortOrder::reverse));
  EXPECT_TRUE(before(3, 1));
  EXPECT_FALSE(before(1, 3));
  EXPECT_FALSE(before(1, 1));
}

TEST(SortComparatorTest, KeyPathComparatorsReadMembersAndGetters) {
  const std::vector<Person> people{{"ann", "z", 30, true}, {"bob", "y", std::nullopt, false},
                                   {"cid", "x", 20, true}, {"dan", "w", std::nullopt, false}};
  EXPECT_EQ(firstNames(sorted(people, KeyPathComparator<Person>(&Person::age, SortOrder::reverse))),
            (std::vector<std::string>{"ann", "cid", "bob", "dan"}));  // missing last in reverse
  EXPECT_EQ(firstNames(sorted(people, KeyPathComparator<Person>(&Person::age))),
            (std::vector<std::string>{"bob", "dan", "cid", "ann"}));
  EXPECT_EQ(firstNames(sorted(people, KeyPathComparator<Person>(&Person::isAdmin))),
            (std::vector<std::string>{"bob", "dan", "ann", "cid"}));  // false before true
  EXPECT_EQ(firstNames(sorted(people, KeyPathComparator<Person>(&Person::lastName))),
            (std::vector<std::string>{"dan", "cid", "bob", "ann"}));
  EXPECT_EQ(KeyPathComparator<Person>(&Person::nameLength).compare(people[0], people[1]), orderedSame);
}

TEST(SortComparatorTest, KeyPathComparatorEqualityIgnoresTheInnerComparator) {
  const KeyPathComparator<Person> byFirst(&Person::first);
  EXPECT_EQ(byFirst, KeyPathComparator<Person>(&Person::first));
  EXPECT_EQ(byFirst.hashValue(), KeyPathComparator<Person>(&Person::first).hashValue());
  EXPECT_NE(byFirst, KeyPathComparator<Person>(&Person::first, SortOrder::reverse));
  EXPECT_NE(byFirst, KeyPathComparator<Person>(&Person::last));
  EXPECT_NE(KeyPathComparator<Person>(&Person::lastName), KeyPathComparator<Person>(&Person::last));
  KeyPathComparator<Person> changed = byFirst;
  changed.setOrder(SortOrder::reverse);
  EXPECT_EQ(byFirst.order(), SortOrder::forward);
}

TEST(SortComparatorTest, ComposedComparatorBreaksTiesInListOrder) {
  const std::vector<Person> people{{"bea", "smith", 1}, {"al", "jones", 2}, {"al", "smith", 3}, {"cy", "jones", 4}};
  ComposedComparator<KeyPathComparator<Person>> byName{KeyPathComparator<Person>(&Person::last),
                                                       KeyPathComparator<Person>(&Person::first)};
  EXPECT_EQ(byName.order(), SortOrder::forward);
  const auto ordered = sorted(people, byName);
  EXPECT_EQ(firstNames(ordered), (std::vector<std::string>{"al", "cy", "al", "bea"}));
  EXPECT_EQ(ordered[2].last, "smith");
  byName.setOrder(SortOrder::reverse);  // reverses both keys
  EXPECT_EQ(firstNames(sorted(people, byName)), (std::vector<std::string>{"bea", "al", "cy", "al"}));
  EXPECT_EQ(byName.compare(people[1], people[1]), orderedSame);

  // A sequence of comparators sorts with a forward chain of them.
  EXPECT_EQ(firstNames(sorted(people, std::vector{KeyPathComparator<Person>(&Person::last),
                                                  KeyPathComparator<Person>(&Person::first, SortOrder::reverse)})),
            (std::vector<std::string>{"cy", "al", "bea", "al"}));
}

TEST(SortComparatorDeathTest, EmptyComposedComparatorStops) {
  const ComposedComparator<DefaultSortComparator<int>> empty(std::vector<DefaultSortComparator<int>>{});
  EXPECT_DEATH((void)empty.compare(1, 2), "ComposedComparator has no comparators");
}

TEST(SortComparatorTest, IsSortedWithAPredicateOrAComparator) {
  const auto less = [](int a, int b) { return a < b; };
  EXPECT_TRUE(isSortedWith(std::vector{1, 2, 2, 3}, less));
  EXPECT_FALSE(isSortedWith(std::vector{2, 1}, less));
  EXPECT_TRUE(isSortedWith(std::vector<int>{}, less));
  EXPECT_TRUE(isSortedWith(std::vector{4}, less));
  EXPECT_TRUE(isSorted(std::vector{3, 3, 1}, DefaultSortComparator<int>(SortOrder::reverse)));
  EXPECT_FALSE(isSorted(std::vector{1, 3}, DefaultSortComparator<int>(SortOrder::reverse)));

  int calls = 0;
  EXPECT_THROW((void)isSortedWith(std::vector{1, 2, 3},
                                  [&](int, int) -> bool {
                                    if (++calls == 2) throw std::runtime_error("stop");
                                    return false;
                                  }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);
}

TEST(AnyHashableSortComparatorTest, EqualityByConcreteTypeAndValue) {
  using Any = AnyHashableSortComparator<Person>;
  const Any byFirst = KeyPathComparator<Person>(&Person::first);
  const Any alsoByFirst = KeyPathComparator<Person>(&Person::first);
  const Any composed = ComposedComparator<KeyPathComparator<Person>>{KeyPathComparator<Person>(&Person::first)};
  EXPECT_EQ(byFirst, alsoByFirst);
  EXPECT_EQ(byFirst.hashValue(), alsoByFirst.hashValue());
  EXPECT_NE(byFirst, composed);
  EXPECT_NE(composed, byFirst);
  EXPECT_NE(byFirst, Any(KeyPathComparator<Person>(&Person::last)));

  std::unordered_set<Any> set{byFirst, alsoByFirst, composed};
  EXPECT_EQ(set.size(), 2u);
}

TEST(AnyHashableSortComparatorTest, CopiesShareTheBoxUntilTheOrderChanges) {
  using Any = AnyHashableSortComparator<Person>;
  const Person ann{"ann", "a", std::nullopt};
  const Person bob{"bob", "b", std::nullopt};
  Any original = KeyPathComparator<Person>(&Person::first);
  Any copy = original;  // a copy, not a wrapper of a wrapper
  EXPECT_EQ(&copy.methods(), &original.methods());
  EXPECT_EQ(copy, original);

  copy.setOrder(SortOrder::reverse);
  EXPECT_EQ(copy.order(), SortOrder::reverse);
  EXPECT_EQ(original.order(), SortOrder::forward);
  EXPECT_EQ(original.compare(ann, bob), orderedAscending);
  EXPECT_EQ(copy.compare(ann, bob), orderedDescending);
  EXPECT_NE(copy, original);

  // A uniquely held box changes in place.
  copy.setOrder(SortOrder::forward);
  EXPECT_EQ(copy, original);

  // Chains of comparators of different concrete types.
  static_assert(HashableSortComparator<Any>);
  const std::vector<Any> chain{Any(KeyPathComparator<Person>(&Person::isAdmin)),
                               Any(ComposedComparator<KeyPathComparator<Person>>{
                                   KeyPathComparator<Person>(&Person::first, SortOrder::reverse)})};
  EXPECT_EQ(firstNames(sorted(std::vector{ann, bob, Person{"cid", "c", 1, true}}, chain)),
            (std::vector<std::string>{"bob", "ann", "cid"}));
}

}  // namespace
}  // namespace lx::foundation

#include "LXFoundation/FoundationExtensions/Sequence.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace lx::foundation {
namespace {

struct Shape {
  virtual ~Shape() = default;
};
struct Circle : Shape {
  explicit Circle(int r) : radius(r) {}
  int radius;
};
struct Square : Shape {};

struct Person {
  std::string name;
  int age;
  friend bool operator==(const Person&, const Person&) = default;
};

TEST(SequenceTypeFilterTest, CompactMapAndFirstByDynamicType) {
  const std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Square>(), std::make_shared<Circle>(1), nullptr,
                                                   std::make_shared<Circle>(2)};
  const auto circles = compactMap<std::shared_ptr<Circle>>(shapes);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0]->radius, 1);
  EXPECT_EQ(circles[0].get(), shapes[1].get());
  EXPECT_EQ(circles[1]->radius, 2);
  EXPECT_EQ((*first<std::shared_ptr<Circle>>(shapes))->radius, 1);
  EXPECT_EQ(first<std::shared_ptr<Circle>>(std::vector<std::shared_ptr<Shape>>{std::make_shared<Square>()}),
            std::nullopt);

  const std::vector<std::any> values{1, std::string("a"), 2, 3.5};
  EXPECT_EQ(compactMap<int>(values), (std::vector{1, 2}));
  EXPECT_EQ(first<std::string>(values), "a");
}

TEST(SequenceFilterTest, CompactFilterNotAndToArray) {
  EXPECT_EQ(compact(std::vector<std::optional<int>>{1, std::nullopt, 3}), (std::vector{1, 3}));
  const auto circle = std::make_shared<Circle>(1);
  EXPECT_EQ(compact(std::vector<std::shared_ptr<Circle>>{nullptr, circle}),
            std::vector<std::shared_ptr<Circle>>{circle});
  EXPECT_EQ(filterNot(std::vector{1, 2, 3, 4}, [](int x) { return x % 2 == 0; }), (std::vector{1, 3}));
  EXPECT_EQ(toArray(std::list{3, 1}), (std::vector{3, 1}));
}

TEST(SequencePerformOnEachTest, VisitsInOrderAndPassesErrorsOn) {
  std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  auto& same = performOnEach(values, [&](int x) { seen.push_back(x); });
  EXPECT_EQ(&same, &values);
  EXPECT_EQ(seen, values);

  seen.clear();
  EXPECT_THROW(performOnEach(values,
                             [&](int x) {
                               if (x == 2) throw std::runtime_error("stop");
                               seen.push_back(x);
                             }),
               std::runtime_error);
  EXPECT_EQ(seen, std::vector{1});
  EXPECT_EQ(performOnEach(std::vector{4}, [](int) {}), std::vector{4});
}

TEST(SequenceOrderTest, SortedAndPartitionedTests) {
  EXPECT_FALSE(isSortedBy(std::vector{1, 1, 2}, std::less<>()));
  EXPECT_TRUE(isSortedBy(std::vector{1, 2, 3}, std::less<>()));
  EXPECT_TRUE(isSortedBy(std::vector{1, 1, 2}, std::less_equal<>()));
  EXPECT_TRUE(isSortedBy(std::vector<int>{}, std::less<>()));
  EXPECT_TRUE(isSortedBy(std::vector{9}, std::less<>()));

  const auto isEven = [](int x) { return x % 2 == 0; };
  EXPECT_TRUE(isPartitioned(std::vector{1, 3, 2, 4}, isEven));
  EXPECT_FALSE(isPartitioned(std::vector{2, 1}, isEven));
  EXPECT_TRUE(isPartitioned(std::vector{2, 4}, isEven));
  EXPECT_TRUE(isPartitioned(std::vector<int>{}, isEven));
}

TEST(SequenceKeyedTest, SortMinAndMaxByKey) {
  const std::vector<Person> people{{"ann", 30}, {"bob", 25}, {"cid", 30}, {"dan", 25}};
  EXPECT_EQ(sorted(people, &Person::age, std::less<>()),
            (std::vector<Person>{{"bob", 25}, {"dan", 25}, {"ann", 30}, {"cid", 30}}));
  EXPECT_EQ(sorted(people, &Person::name, std::greater<>()).front().name, "dan");

  EXPECT_EQ(min(people, &Person::age)->name, "bob");  // the first of equal ones
  EXPECT_EQ(max(people, &Person::age)->name, "ann");
  EXPECT_EQ(min(std::vector<Person>{}, &Person::age), std::nullopt);
  EXPECT_EQ(max(people, [](const Person& p) { return p.name[1]; })->name, "bob");
}

TEST(SequenceUniquenessTest, SetsGroupsAndDictionaries) {
  EXPECT_EQ(uniquePreservingOrder(std::vector{3, 1, 3, 2, 1}), (std::vector{3, 1, 2}));
  EXPECT_EQ(unique(std::vector{3, 1, 3}), (std::unordered_set<int>{1, 3}));

  const auto groups = grouped(std::vector<std::string>{"apricot", "bee", "avocado", "cat", "banana"},
                              [](const std::string& s) { return s.front(); });
  EXPECT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups.at('a'), (std::vector<std::string>{"apricot", "avocado"}));
  EXPECT_EQ(groups.at('b'), (std::vector<std::string>{"bee", "banana"}));

  using Pair = std::pair<std::string, int>;
  const std::vector<Pair> pairs{{"a", 1}, {"b", 5}, {"a", 2}};
  EXPECT_EQ(toDictionary(pairs), (std::unordered_map<std::string, int>{{"a", 2}, {"b", 5}}));
  std::vector<std::pair<int, int>> combined;
  const auto summed = toDictionary(pairs, [&](int present, int added) {
    combined.emplace_back(present, added);
    return present + added;
  });
  EXPECT_EQ(summed.at("a"), 3);
  EXPECT_EQ(combined, (std::vector<std::pair<int, int>>{{1, 2}}));  // present first, then new
}

TEST(SequenceZipTest, TriplesAndQuadruplesAsLongAsTheShortest) {
  const std::vector<int> numbers{1, 2, 3};
  const std::string letters = "ab";
  const std::vector<bool> flags{true};
  std::vector<std::tuple<int, char, bool>> triples;
  for (auto [n, c, b] : zip(numbers, letters, flags)) triples.emplace_back(n, c, b);
  EXPECT_EQ(triples, (std::vector<std::tuple<int, char, bool>>{{1, 'a', true}}));

  std::vector<std::tuple<int, char, int, std::string>> quadruples;
  for (auto [n, c, m, s] : zip(numbers, letters, std::vector{7, 8, 9}, std::vector<std::string>{"x", "y", "z"})) {
    quadruples.emplace_back(n, c, m, s);
  }
  EXPECT_EQ(quadruples, (std::vector<std::tuple<int, char, int, std::string>>{{1, 'a', 7, "x"}, {2, 'b', 8, "y"}}));

  // Lazy: nothing is read until the walk asks for it, and elements are references.
  int reads = 0;
  std::vector<int> target{0, 0};
  auto counted = numbers | std::views::transform([&](int x) { return ++reads, x; });
  auto view = zip(counted, target, letters);
  EXPECT_EQ(reads, 0);
  for (auto [n, t, c] : view) t = n * 10;
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(target, (std::vector{10, 20}));
}

}  // namespace
}  // namespace lx::foundation

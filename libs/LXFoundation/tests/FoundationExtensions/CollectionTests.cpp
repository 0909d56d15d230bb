#include "LXFoundation/FoundationExtensions/Collection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <forward_list>
#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/Clamp.h"
#include "LXFoundation/FoundationExtensions/Statistics.h"

namespace lx::foundation {
namespace {

using Positions = Range<std::ptrdiff_t>;

template <class Slice>
std::vector<std::ranges::range_value_t<Slice>> toVector(const Slice& slice) {
  return {slice.begin(), slice.end()};
}

TEST(CollectionBisectionTest, BoundsOnSortedElements) {
  const std::vector<int> sorted{1, 2, 2, 3};
  struct Case {
    int value;
    std::ptrdiff_t lower;
    std::ptrdiff_t upper;
  };
  for (const Case& c : {Case{2, 1, 3}, Case{0, 0, 0}, Case{4, 4, 4}, Case{1, 0, 1}, Case{3, 3, 4}}) {
    EXPECT_EQ(lowerBound(sorted, c.value), c.lower) << c.value;
    EXPECT_EQ(upperBound(sorted, c.value), c.upper) << c.value;
  }
}

TEST(CollectionBisectionTest, PartitionPointCallsThePredicateLogarithmically) {
  const std::vector<int> empty;
  int calls = 0;
  EXPECT_EQ(partitionPoint(empty, [&](int) { return ++calls, true; }), 0);
  EXPECT_EQ(calls, 0);

  std::vector<int> many(1000);
  for (int i = 0; i < 1000; ++i) many[static_cast<std::size_t>(i)] = i;
  calls = 0;
  EXPECT_EQ(partitionPoint(many, [&](int x) { return ++calls, x < 700; }), 700);
  EXPECT_LE(calls, 11);
  EXPECT_EQ(partitionPoint(many, [](int) { return true; }), 1000);
  EXPECT_EQ(partitionPoint(many, [](int) { return false; }), 0);
}

TEST(CollectionBisectionTest, AThrowingPredicateEndsTheSearch) {
  const std::vector<int> values{1, 2, 3};
  EXPECT_THROW((void)partitionPoint(values, [](int) -> bool { throw std::runtime_error("no"); }), std::runtime_error);
}

TEST(CollectionSafeAccessTest, PositionsAndRanges) {
  std::vector<int> values{10, 20, 30};
  EXPECT_EQ(subscriptSafe(values, 0), 10);
  EXPECT_EQ(subscriptSafe(values, 2), 30);
  EXPECT_EQ(subscriptSafe(values, 3), std::nullopt);  // the end is not an element position
  EXPECT_EQ(subscriptSafe(values, -1), std::nullopt);
  const std::list<int> list{10, 20, 30};
  EXPECT_EQ(subscriptSafe(list, 1), 20);
  EXPECT_EQ(subscriptSafe(list, 3), std::nullopt);

  EXPECT_EQ(toVector(*subscriptSafe(values, Positions(1, 3))), (std::vector{20, 30}));
  EXPECT_TRUE(subscriptSafe(values, Positions(3, 3)).has_value());
  EXPECT_FALSE(subscriptSafe(values, Positions(1, 4)).has_value());
  EXPECT_FALSE(subscriptSafe(values, Positions(-1, 1)).has_value());

  EXPECT_EQ(toVector(*subscriptSafe(values, ClosedRange<std::ptrdiff_t>(1, 2))), (std::vector{20, 30}));
  EXPECT_FALSE(subscriptSafe(values, ClosedRange<std::ptrdiff_t>(1, 3)).has_value());
}

TEST(CollectionSafeAccessTest, WholeViewsAndOrdinals) {
  std::vector<int> five{1, 2, 3, 4, 5};
  EXPECT_EQ(toVector(asSubSequence(five)), five);
  EXPECT_EQ(nonEmptyOrNil(std::vector<int>{}), std::nullopt);
  EXPECT_EQ(nonEmptyOrNil(five), five);

  EXPECT_EQ(second(std::vector{1}), std::nullopt);
  EXPECT_EQ(second(five), 2);
  EXPECT_EQ(third(five), 3);
  EXPECT_EQ(fourth(five), 4);
  EXPECT_EQ(fifth(five), 5);
  EXPECT_EQ(fifth(std::vector{1, 2, 3, 4}), std::nullopt);
}

TEST(CollectionSearchTest, SubSequenceRanges) {
  const std::vector<int> values{1, 2, 3, 2, 3};
  const std::vector<int> twoThree{2, 3};
  const std::vector<int> none;
  EXPECT_EQ(firstRange(values, twoThree), Positions(1, 3));
  EXPECT_EQ(lastRange(values, twoThree), Positions(3, 5));
  EXPECT_EQ(firstRange(values, twoThree, 2), Positions(3, 5));
  EXPECT_EQ(firstRange(values, twoThree, 4), std::nullopt);
  EXPECT_EQ(firstRange(values, std::vector{4}), std::nullopt);
  EXPECT_EQ(firstRange(values, none), Positions(0, 0));
  EXPECT_EQ(firstRange(values, none, 2), Positions(2, 2));
  EXPECT_EQ(lastRange(values, none), Positions(5, 5));
  // A match cut off by the end is no match.
  EXPECT_EQ(firstRange(std::vector{1, 2}, std::vector{2, 3}), std::nullopt);
  EXPECT_EQ(lastRange(std::vector{3, 2}, std::vector{2, 3}), std::nullopt);
  // Text works the same way (UTF-16 units).
  EXPECT_EQ(firstRange(std::u16string(u"abcabc"), std::u16string(u"ca")), Positions(2, 4));
  EXPECT_EQ(lastRange(std::u16string(u"abcabc"), std::u16string(u"ab")), Positions(3, 5));
}

TEST(CollectionEqualityTest, RunsAndAllEqual) {
  const std::vector<int> values{0, 0, 1, 0};
  EXPECT_EQ(countLeading(values, 0), 2);
  EXPECT_EQ(countTrailing(values, 0), 1);
  EXPECT_EQ(countLeading(values, 7), 0);
  EXPECT_EQ(countTrailing(std::vector<int>{}, 0), 0);

  EXPECT_TRUE(allElementsAreEqual(std::vector<int>{}));
  EXPECT_EQ(anyElementIfAllAreEqual(std::vector<int>{}), std::nullopt);
  EXPECT_EQ(anyElementIfAllAreEqual(std::vector{5, 5}), 5);
  EXPECT_EQ(anyElementIfAllAreEqual(std::vector{5, 6}), std::nullopt);
  EXPECT_FALSE(allElementsAreEqual(std::vector{5, 5, 6}));
}

TEST(CollectionStatisticsTest, SumAverageAndPopulationDeviation) {
  EXPECT_EQ(sum(std::vector<int>{}), 0);
  EXPECT_EQ(sum(std::vector{1, 2, 3}), 6);
  EXPECT_EQ(sum(std::vector<std::string>{"a", "b"}), "ab");  // any type with zero and +
  EXPECT_DOUBLE_EQ(average(std::vector{1.0, 2.0}), 1.5);
  EXPECT_DOUBLE_EQ(standardDeviation(std::vector{2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}), 2.0);
  EXPECT_TRUE(std::isnan(average(std::vector<double>{})));
  EXPECT_TRUE(std::isnan(standardDeviation(std::vector<double>{})));
}

TEST(CollectionProductTest, CombinationsInNestedLoopOrder) {
  const std::vector<int> numbers{1, 2};
  const std::vector<char> letters{'x', 'y'};
  EXPECT_EQ(combinations(numbers, letters),
            (std::vector<std::pair<int, char>>{{1, 'x'}, {1, 'y'}, {2, 'x'}, {2, 'y'}}));
  const std::vector<bool> flags{true, false};
  const auto triples = combinations(numbers, letters, flags);
  ASSERT_EQ(triples.size(), 8u);
  EXPECT_EQ(triples[0], std::tuple(1, 'x', true));
  EXPECT_EQ(triples[1], std::tuple(1, 'x', false));
  EXPECT_EQ(triples[2], std::tuple(1, 'y', true));
  EXPECT_EQ(triples[7], std::tuple(2, 'y', false));
  const auto quadruples = combinations(numbers, letters, flags, std::vector{7, 8, 9});
  ASSERT_EQ(quadruples.size(), 24u);
  EXPECT_EQ(quadruples[1], std::tuple(1, 'x', true, 8));
  EXPECT_EQ(quadruples[3], std::tuple(1, 'x', false, 7));
  EXPECT_EQ(quadruples[23], std::tuple(2, 'y', false, 9));
  EXPECT_TRUE(combinations(numbers, std::vector<int>{}).empty());
}

TEST(CollectionIndexedTest, PairsAreLazyAndReferToTheElements) {
  std::vector<std::string> words{"a", "b", "c"};
  std::vector<std::ptrdiff_t> indices;
  for (auto [index, element] : indexed(words)) {
    indices.push_back(index);
    element += "!";
  }
  EXPECT_EQ(indices, (std::vector<std::ptrdiff_t>{0, 1, 2}));
  EXPECT_EQ(words, (std::vector<std::string>{"a!", "b!", "c!"}));
  // Nothing is read before the walk.
  int reads = 0;
  auto view = indexed(words | std::views::transform([&](const std::string& s) { return ++reads, s; }));
  EXPECT_EQ(reads, 0);
  auto it = view.begin();
  EXPECT_EQ((*it).element, "a!");
  EXPECT_EQ(reads, 1);
}

TEST(CollectionIndexSetTest, ElementsRunByRun) {
  const std::vector<char> letters{'a', 'b', 'c', 'd'};
  EXPECT_EQ(subscript(letters, std::set<std::ptrdiff_t>{0, 2, 3}), (std::vector{'a', 'c', 'd'}));
  EXPECT_EQ(subscript(letters, std::set<std::ptrdiff_t>{}), std::vector<char>{});
  EXPECT_DEATH((void)subscript(letters, std::set<std::ptrdiff_t>{3, 4}), "Index set position out of range");
}

TEST(CollectionTrimmingTest, DropsRunsThatSatisfyThePredicate) {
  const auto isSpace = [](char c) { return c == ' '; };
  struct Case {
    std::string input;
    std::string droppedLast;
    std::string trimmed;
  };
  for (const Case& c : {Case{"ab  ", "ab", "ab"}, Case{"   ", "", ""}, Case{"  ab ", "  ab", "ab"},
                        Case{"", "", ""}, Case{"a b", "a b", "a b"}}) {
    std::string text = c.input;
    const auto dropped = dropLast(text, isSpace);
    EXPECT_EQ(std::string(dropped.begin(), dropped.end()), c.droppedLast) << c.input;
    EXPECT_EQ(dropped.begin(), text.begin()) << c.input;
    const auto trimmed = trimming(text, isSpace);
    EXPECT_EQ(std::string(trimmed.begin(), trimmed.end()), c.trimmed) << c.input;
  }
  // Forward-only collections walk a list of positions.
  std::forward_list<char> forward{'a', 'b', ' ', ' '};
  const auto kept = dropLast(forward, isSpace);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "ab");
  std::string spaces = "   ";
  EXPECT_TRUE(dropLast(spaces, isSpace).empty());
  EXPECT_EQ(dropLast(spaces, isSpace).begin(), spaces.begin());
}

TEST(CollectionClampTest, IntoHalfOpenAndClosedRanges) {
  EXPECT_EQ(clamp(15, Range<int>(0, 10)), 10);  // the upper bound itself, outside the range
  EXPECT_EQ(clamp(15, ClosedRange<int>(0, 10)), 10);
  EXPECT_EQ(clamp(-3, ClosedRange<int>(0, 10)), 0);
  EXPECT_EQ(clamp(4, ClosedRange<int>(0, 10)), 4);
  EXPECT_TRUE(std::isnan(clamp(std::nan(""), ClosedRange<double>(0, 1))));
}

}  // namespace
}  // namespace lx::foundation

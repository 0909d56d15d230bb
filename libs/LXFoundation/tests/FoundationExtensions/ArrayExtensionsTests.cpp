#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/ArrayExtensions.h"

namespace lx::foundation {
namespace {

class MakerError final : public CaseError {
 public:
  enum Case { failed };
  MakerError(Case value) : CaseError(kTable, value) {}  // NOLINT

 private:
  static constexpr std::string_view kNames[] = {"failed"};
  static constexpr Table kTable{"Test.MakerError", "MakerError", kNames};
};

TEST(ArrayExtensionsTest, Construction) {
  const auto reserved = makeArray<int>(40);
  EXPECT_TRUE(reserved.empty());
  EXPECT_GE(reserved.capacity(), 40u);

  int calls = 0;
  auto made = makeArray(3, [&] { return ++calls * 10; });
  ASSERT_TRUE(made);
  EXPECT_EQ(made.get(), (std::vector<int>{10, 20, 30}));

  calls = 0;
  auto none = makeArray(0, [&] { return ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(none.get().empty());

  // The first failure ends the construction, whether returned or thrown.
  calls = 0;
  auto failed = makeArray(5, [&]() -> Result<int> {
    if (++calls == 2) return MakerError(MakerError::failed);
    return calls;
  });
  EXPECT_EQ(calls, 2);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error()->matches(MakerError(MakerError::failed)));
  auto thrown = makeArray(2, []() -> std::string { throw Error(MakerError(MakerError::failed)); });
  EXPECT_FALSE(thrown);
}

TEST(ArrayExtensionsTest, PrepareKeepsTheStorage) {
  std::vector<int> array;
  array.reserve(50);
  array = {1, 2, 3};
  array.reserve(50);
  prepare(array, 10);
  EXPECT_TRUE(array.empty());
  EXPECT_GE(array.capacity(), 50u);
  prepare(array, 80);
  EXPECT_GE(array.capacity(), 80u);
}

TEST(ArrayExtensionsTest, FillingUpToAnIndex) {
  std::vector<int> empty;
  ensureCount(empty, 2, 0);
  EXPECT_EQ(empty, (std::vector<int>{0, 0, 0}));  // index 2 valid: three elements

  std::vector<int> five{1, 2, 3, 4, 5};
  ensureCount(five, 4, 0);
  ensureCount(five, -1, 0);
  EXPECT_EQ(five.size(), 5u);

  std::vector<int> one{1};
  set(one, 9, 3, 0);
  EXPECT_EQ(one, (std::vector<int>{1, 0, 0, 9}));
  set(one, 7, 1, 0);
  EXPECT_EQ(one, (std::vector<int>{1, 7, 0, 9}));
}

TEST(ArrayExtensionsTest, RemovalAndConditionalAppends) {
  std::vector<std::string> array;
  EXPECT_EQ(removeFirstIfNotEmpty(array), std::nullopt);
  EXPECT_EQ(removeLastIfNotEmpty(array), std::nullopt);
  EXPECT_TRUE(array.empty());

  append(array, "a", true);
  append(array, "skipped", false);
  appendContentsOf(array, std::vector<std::string>{"b", "c"}, true);
  appendContentsOf(array, std::vector<std::string>{"skipped"}, false);
  EXPECT_EQ(array, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(appending(array, "d", true).back(), "d");
  EXPECT_EQ(appending(array, "d", false), array);
  EXPECT_EQ(appendingContentsOf(array, std::vector<std::string>{"x", "y"}, true).size(), 5u);
  EXPECT_EQ(appendingContentsOf(array, std::vector<std::string>{"x"}, false), array);

  EXPECT_EQ(removeFirstIfNotEmpty(array), "a");
  EXPECT_EQ(removeLastIfNotEmpty(array), "c");
  EXPECT_EQ(array, std::vector<std::string>{"b"});
}

TEST(ArrayExtensionsTest, RemovingDuplicatesKeepsTheFirstOfEachKey) {
  const std::vector<std::string> fruit{"apple", "avocado", "banana", "blueberry", "cherry"};
  EXPECT_EQ(removingDuplicates(fruit, [](const std::string& name) { return name.front(); }),
            (std::vector<std::string>{"apple", "banana", "cherry"}));

  struct Person {
    std::string name;
    int team;
  };
  std::vector<Person> people{{"ann", 1}, {"bob", 2}, {"cy", 1}, {"dee", 3}, {"eve", 2}};
  removeDuplicates(people, &Person::team);
  ASSERT_EQ(people.size(), 3u);
  EXPECT_EQ(people[0].name, "ann");
  EXPECT_EQ(people[1].name, "bob");
  EXPECT_EQ(people[2].name, "dee");

  std::vector<int> numbers{3, 1, 3, 2, 1, 3};
  EXPECT_EQ(removingDuplicates(numbers), (std::vector<int>{3, 1, 2}));
  removeDuplicates(numbers);
  EXPECT_EQ(numbers, (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace lx::foundation

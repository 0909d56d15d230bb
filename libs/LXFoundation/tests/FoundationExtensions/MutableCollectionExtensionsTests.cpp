#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/MutableCollectionExtensions.h"

namespace lx::foundation {
namespace {

TEST(MutableCollectionExtensionsTest, ReplaceLastOrAppendIfEmpty) {
  std::vector<int> numbers{1, 2};
  replaceLastOrAppendIfEmpty(numbers, 5);
  EXPECT_EQ(numbers, (std::vector<int>{1, 5}));
  std::vector<int> empty;
  replaceLastOrAppendIfEmpty(empty, 5);
  EXPECT_EQ(empty, (std::vector<int>{5}));

  const std::list<std::string> words{"a", "b"};
  EXPECT_EQ(replacingLastOrAppendingIfEmpty(words, "c"), (std::list<std::string>{"a", "c"}));
  EXPECT_EQ(words, (std::list<std::string>{"a", "b"}));
}

TEST(MutableCollectionExtensionsTest, MutateEachStopsAtTheFirstFailure) {
  std::vector<int> numbers{1, 2, 3, 4};
  EXPECT_TRUE(mutateEach(numbers, [](int& n) { n *= 10; }).isSuccess());
  EXPECT_EQ(numbers, (std::vector<int>{10, 20, 30, 40}));

  std::vector<int> visited;
  const auto result = mutateEach(numbers, [&](int& n) -> Result<void> {
    visited.push_back(n);
    if (n == 30) return GenericError("stop");
    n += 1;
    return Result<void>::success();
  });
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(visited, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(numbers, (std::vector<int>{11, 21, 30, 40}));
}

}  // namespace
}  // namespace lx::foundation

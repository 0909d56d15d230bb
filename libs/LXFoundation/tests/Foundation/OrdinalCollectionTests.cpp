#include "LXFoundation/Foundation/OrdinalCollection.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "LXFoundation/FoundationExtensions/Collection.h"

namespace lx::foundation {
namespace {

static_assert(MutableOrdinalCollection<std::vector<int>>);
static_assert(MutableOrdinalCollection<std::span<int>>);
static_assert(OrdinalCollection<const std::vector<int>>);
static_assert(!MutableOrdinalCollection<const std::vector<int>>);

TEST(OrdinalCollectionTest, OffsetsCountFromTheStartOfASlice) {
  std::vector<int> values{0, 10, 20, 30, 40};
  const auto slice = std::span(values).subspan(2, 3);
  EXPECT_EQ(subscriptOffset(slice, 0), 20);
  EXPECT_EQ(subscriptOffset(slice, 2), 40);
  subscriptOffset(slice, 1) = 31;
  EXPECT_EQ(values[3], 31);

  auto kept = *subscriptSafe(values, Range<std::ptrdiff_t>(1, 4));
  EXPECT_EQ(subscriptOffset(kept, 0), 10);
  subscriptOffset(values, 4) += 2;
  EXPECT_EQ(values[4], 42);
}

TEST(OrdinalCollectionTest, IndexPathsReachIntoInnerCollectionsInPlace) {
  std::vector<std::vector<char>> grid{{'a', 'b'}, {'c', 'd', 'e'}};
  EXPECT_EQ(subscriptIndexPath(grid, IndexPath{1, 2}), 'e');
  subscriptIndexPath(grid, IndexPath{1, 2}) = 'z';
  EXPECT_EQ(grid[1], (std::vector<char>{'c', 'd', 'z'}));
  const auto& constant = grid;
  EXPECT_EQ(subscriptIndexPath(constant, IndexPath{0, 1}), 'b');
}

TEST(OrdinalCollectionDeathTest, OffsetsOutsideStop) {
  std::vector<int> values{1, 2};
  EXPECT_DEATH((void)subscriptOffset(values, 2), "Index out of range");
  EXPECT_DEATH((void)subscriptOffset(values, -1), "Index out of range");
  std::vector<std::vector<int>> grid{{1}};
  EXPECT_DEATH((void)subscriptIndexPath(grid, IndexPath{0, 1}), "Index out of range: file .*OrdinalCollectionTests");
}

}  // namespace
}  // namespace lx::foundation

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"

namespace lx::foundation {
namespace {

TEST(OperatingSystemVersionTest, OrderIsMajorThenMinorThenPatch) {
  const OperatingSystemVersion ascending[] = {{12, 0, 0}, {13, 0, 0}, {13, 0, 1}, {13, 1, 0}, {14, 0, 0}};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]);
    EXPECT_GT(ascending[i + 1], ascending[i]);
    EXPECT_LE(ascending[i], ascending[i]);
    EXPECT_GE(ascending[i + 1], ascending[i]);
    EXPECT_NE(ascending[i], ascending[i + 1]);
  }
  EXPECT_EQ(iOS_12, (OperatingSystemVersion{12, 0, 0}));
  EXPECT_LT(iOS_11, iOS_12);
  EXPECT_LT(iOS_12, iOS_13);
}

TEST(OperatingSystemVersionTest, TextForms) {
  const OperatingSystemVersion catalina{10, 15, 7};
  EXPECT_EQ(versionString(catalina), "10.15.7");
  EXPECT_EQ(majorAndMinor(catalina), "10.15");
  EXPECT_EQ(versionString(OperatingSystemVersion{14, 2, 0}), "14.2.0");
}

}  // namespace
}  // namespace lx::foundation

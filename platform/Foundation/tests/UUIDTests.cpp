#include <gtest/gtest.h>

#include <set>

#include "Foundation/UUID.h"

namespace platform::foundation {
namespace {

TEST(UUIDTest, RandomIdentifiersAreVersion4AndDistinct) {
  std::set<UUID> seen;
  for (int i = 0; i < 100; ++i) {
    const UUID uuid;
    EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
    EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UUIDTest, TextForm) {
  const auto uuid = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(uuid.has_value());
  EXPECT_EQ(uuid->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(UUID::fromString(uuid->uuidString()), uuid);
  for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                          "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
    EXPECT_FALSE(UUID::fromString(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace platform::foundation

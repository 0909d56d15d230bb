#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/TimeZoneUTC.h"

namespace lx::foundation {
namespace {

TEST(TimeZoneUTCTest, IsTheZoneNamedUTCWithoutOffset) {
  const auto zone = utc();
  EXPECT_EQ(zone.identifier(), "UTC");
  EXPECT_EQ(zone.secondsFromGMT(), 0);
}

}  // namespace
}  // namespace lx::foundation

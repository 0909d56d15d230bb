#include <gtest/gtest.h>

#include <stdexcept>

#include "Foundation/Clock.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Foundation/Measure.h"

namespace lx::foundation {
namespace {

using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;

TEST(MeasureTest, ReportsTheResultAndTheTimeTaken) {
  VirtualClock clock;
  ScopedClock scope(clock);
  auto [value, seconds] = measure([&] {
    clock.advance(1.5);
    return 42;
  });
  EXPECT_EQ(value, 42);
  EXPECT_DOUBLE_EQ(seconds, 1.5);

  EXPECT_DOUBLE_EQ(measure([] {}).duration, 0.0);

  const auto measured = measure([&]() -> Result<int> {
    clock.advance(0.25);
    return 7;
  });
  ASSERT_TRUE(measured.isSuccess());
  EXPECT_EQ(measured.get().result, 7);
  EXPECT_DOUBLE_EQ(measured.get().duration, 0.25);
}

TEST(MeasureTest, FailuresPassOnWithoutADuration) {
  EXPECT_THROW((void)measure([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  const auto failed = measure([]() -> Result<void> { return GenericError("nope"); });
  ASSERT_TRUE(failed.isFailure());
  EXPECT_TRUE(failed.error()->is<GenericError>());
}

TEST(MeasureTest, RealClockDurationsAreNeverNegative) { EXPECT_GE(measure([] { return 1; }).duration, 0.0); }

}  // namespace
}  // namespace lx::foundation

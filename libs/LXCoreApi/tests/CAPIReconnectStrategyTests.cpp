#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "LXCoreApi/backend/Reconnection/CAPIReconnectStrategy.h"

namespace lx::coreapi {
namespace {

// A jitter source that hands out the given values in turn, then repeats the last.
CAPIExponentialBackoffReconnectStrategy::JitterRandomGenerator sequence(std::vector<double> values) {
  auto index = std::make_shared<std::size_t>(0);
  return [values = std::move(values), index] {
    const double value = values[std::min(*index, values.size() - 1)];
    ++*index;
    return value;
  };
}

TEST(CAPIReconnectStrategyTest, StandardDelays) {
  CAPIReconnectStrategy strategy(sequence({0.0}));
  EXPECT_EQ(CAPIReconnectStrategy::defaultDelay, 1.0);
  EXPECT_EQ(CAPIReconnectStrategy::longDelay, 30.0);
  const auto& backoff = strategy.exponentialBackoffStrategy();
  EXPECT_EQ(backoff.minDelay(), 1.0);
  EXPECT_EQ(backoff.maxDelay(), 60.0);
  EXPECT_EQ(backoff.delayIncreaseBase(), 2.0);
  EXPECT_EQ(backoff.delayJitterFactor(), 0.2);
  EXPECT_EQ(backoff.currentDelay, 1.0);
}

TEST(CAPIReconnectStrategyTest, BackoffDoublesUpToTheCapAndResetStartsOver) {
  CAPIReconnectStrategy strategy(sequence({0.0}));
  auto& backoff = strategy.exponentialBackoffStrategy();
  std::vector<double> delays;
  for (int i = 0; i < 8; ++i) delays.push_back(backoff.nextDelay());
  EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 60, 60, 60}));
  EXPECT_EQ(backoff.currentDelay, 60.0);
  backoff.reset();
  EXPECT_EQ(backoff.currentDelay, 1.0);
  EXPECT_EQ(backoff.nextDelay(), 2.0);
}

TEST(CAPIReconnectStrategyTest, JitterCompoundsOnTheStoredDelay) {
  struct Case {
    std::vector<double> jitter;
    double first;
    double second;
  };
  const Case cases[] = {
      {{-1.0}, 1.6, 2.56},
      {{1.0}, 2.4, 5.76},
      {{1.0, -1.0}, 2.4, 3.84},
      {{0.5, 0.0}, 2.2, 4.4},
  };
  for (const Case& c : cases) {
    CAPIExponentialBackoffReconnectStrategy backoff(1.0, 60.0, 2.0, 0.2, sequence(c.jitter));
    EXPECT_DOUBLE_EQ(backoff.nextDelay(), c.first);
    EXPECT_DOUBLE_EQ(backoff.nextDelay(), c.second);
    EXPECT_DOUBLE_EQ(backoff.currentDelay, c.second);
  }
  // Once over the cap, jitter no longer shows.
  CAPIExponentialBackoffReconnectStrategy capped(50.0, 60.0, 2.0, 0.2, sequence({-1.0}));
  EXPECT_EQ(capped.nextDelay(), 60.0);
  EXPECT_EQ(capped.nextDelay(), 60.0);
}

TEST(CAPIReconnectStrategyTest, UniformJitterStaysInTheClosedUnitRangeAndTakesBothSigns) {
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 2000; ++i) {
    const double r = uniformJitter();
    ASSERT_GE(r, -1.0);
    ASSERT_LE(r, 1.0);
    negative |= r < 0;
    positive |= r > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
  // With the system source the first delay lies in 1.6...2.4 s.
  CAPIReconnectStrategy strategy;
  const double first = strategy.exponentialBackoffStrategy().nextDelay();
  EXPECT_GE(first, 1.6);
  EXPECT_LE(first, 2.4);
}

}  // namespace
}  // namespace lx::coreapi

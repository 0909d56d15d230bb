#include "LXCoreApi/backend/Reconnection/CAPIReconnectStrategy.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace lx::coreapi {

double CAPIExponentialBackoffReconnectStrategy::nextDelay() {
  const double r = jitterRandomGenerator_ ? jitterRandomGenerator_() : 0.0;
  currentDelay = std::min(maxDelay_, delayIncreaseBase_ * currentDelay * (1.0 + r * delayJitterFactor_));
  return currentDelay;
}

double uniformJitter() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // The upper end is excluded by the distribution, so widen it by one step to include 1.0.
  std::uniform_real_distribution<double> distribution(-1.0, std::nextafter(1.0, 2.0));
  return distribution(engine);
}

CAPIReconnectStrategy::CAPIReconnectStrategy(
    CAPIExponentialBackoffReconnectStrategy::JitterRandomGenerator jitterRandomGenerator)
    : exponentialBackoffStrategy_(1.0, 60.0, 2.0, 0.2, std::move(jitterRandomGenerator)) {}

}  // namespace lx::coreapi

#pragma once

// Reconnect delays shared by every checking client.
//
// - CAPIExponentialBackoffReconnectStrategy: each nextDelay() multiplies the last delay by
//   base x (1 + r x jitterFactor), r from the jitter source, capped at maxDelay. The jitter
//   compounds: with 1.0 s, base 2 and factor 0.2 the first delay after reset() lies in
//   1.6...2.4 s and the second in 2.56...5.76 s.
// - CAPIReconnectStrategy: 1.0 s for callers without the handler, 30.0 s after "forbidden",
//   and a backoff from 1.0 to 60.0 s with a uniform jitter source in -1.0...1.0.
// - Not thread-safe: the owner uses it on its own thread.

#include <functional>
#include <memory>

namespace lx::coreapi {

class CAPIExponentialBackoffReconnectStrategy {
 public:
  using JitterRandomGenerator = std::function<double()>;

  CAPIExponentialBackoffReconnectStrategy(double minDelay, double maxDelay, double delayIncreaseBase,
                                          double delayJitterFactor, JitterRandomGenerator jitterRandomGenerator)
      : currentDelay(minDelay),
        minDelay_(minDelay),
        maxDelay_(maxDelay),
        delayIncreaseBase_(delayIncreaseBase),
        delayJitterFactor_(delayJitterFactor),
        jitterRandomGenerator_(std::move(jitterRandomGenerator)) {}

  // The next delay in seconds, which becomes currentDelay.
  double nextDelay();
  // Back to minDelay.
  void reset() { currentDelay = minDelay_; }

  [[nodiscard]] double minDelay() const { return minDelay_; }
  [[nodiscard]] double maxDelay() const { return maxDelay_; }
  [[nodiscard]] double delayIncreaseBase() const { return delayIncreaseBase_; }
  [[nodiscard]] double delayJitterFactor() const { return delayJitterFactor_; }

  // The last delay handed out, in seconds.
  double currentDelay;

 private:
  double minDelay_;
  double maxDelay_;
  double delayIncreaseBase_;
  double delayJitterFactor_;
  JitterRandomGenerator jitterRandomGenerator_;
};

// A uniformly distributed number in -1.0...1.0 (both ends included) from the system random source.
[[nodiscard]] double uniformJitter();

class CAPIReconnectStrategy {
 public:
  // The standard delays, with `jitterRandomGenerator` as the backoff's random term.
  explicit CAPIReconnectStrategy(
      CAPIExponentialBackoffReconnectStrategy::JitterRandomGenerator jitterRandomGenerator = uniformJitter);

  static constexpr double defaultDelay = 1.0;
  static constexpr double longDelay = 30.0;

  [[nodiscard]] CAPIExponentialBackoffReconnectStrategy& exponentialBackoffStrategy() {
    return exponentialBackoffStrategy_;
  }
  [[nodiscard]] const CAPIExponentialBackoffReconnectStrategy& exponentialBackoffStrategy() const {
    return exponentialBackoffStrategy_;
  }

 private:
  CAPIExponentialBackoffReconnectStrategy exponentialBackoffStrategy_;
};

}  // namespace lx::coreapi

#pragma once

// Retry delays: a progression of descriptors per request, kept by a progression manager.
//
// Guarantees:
// - A progression yields its descriptors once each, in order, then nothing (no wrap-around).
// - With jitter, each delay is drawn once, uniformly from [0, delay], when the progression is
//   made; a negative or non-finite delay counts as 0.
// - A manager keys progressions by the whole request (URL, method, header fields, body) and
//   does each read-modify-write under one lock, so several retriers may share it. Looking a
//   request up reads at most a few kilobytes of a large body; only requests that match that
//   far are compared in full.
//
//   auto descriptor = manager->nextRetryDescription(request, [] { return RetryProgression::makeStandardProgression(true); });

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Network/URLRequest.h"

namespace lx::oauth2 {

struct RetryDescriptor {
  // 1 for the first retry.
  std::int64_t attempt = 0;
  // Seconds.
  double delay = 0;
  friend bool operator==(const RetryDescriptor&, const RetryDescriptor&) = default;
};

class RetryProgression {
 public:
  // The standard delays: 1, 2 and 4 seconds.
  static constexpr std::array<double, 3> standardDelays{1.0, 2.0, 4.0};

  // One descriptor per delay, attempt = position + 1.
  RetryProgression(const std::vector<double>& delays, bool addJitter);
  [[nodiscard]] static RetryProgression makeStandardProgression(bool addJitter);

  // The next descriptor, advancing; nothing once all were read.
  [[nodiscard]] std::optional<RetryDescriptor> next();
  [[nodiscard]] const std::vector<RetryDescriptor>& retryProgression() const { return retryProgression_; }

 private:
  std::vector<RetryDescriptor> retryProgression_;
  std::size_t iterator_ = 0;
};

class RetryProgressionManager {
 public:
  using ProgressionFactory = std::function<RetryProgression()>;
  virtual ~RetryProgressionManager() = default;
  // Forgets the request's progression (no effect when there is none).
  virtual void resetRetryProgression(const platform::network::URLRequest& request) = 0;
  // The next descriptor of the request's progression, made by `newProgressionFactory` when the
  // request has none; nothing when it is used up (the used-up progression stays until reset).
  [[nodiscard]] virtual std::optional<RetryDescriptor> nextRetryDescription(
      const platform::network::URLRequest& request, const ProgressionFactory& newProgressionFactory) = 0;
};

class RetryProgressionManagerImpl final : public RetryProgressionManager {
 public:
  RetryProgressionManagerImpl();
  ~RetryProgressionManagerImpl() override;
  RetryProgressionManagerImpl(const RetryProgressionManagerImpl&) = delete;
  RetryProgressionManagerImpl& operator=(const RetryProgressionManagerImpl&) = delete;

  void resetRetryProgression(const platform::network::URLRequest& request) override;
  [[nodiscard]] std::optional<RetryDescriptor> nextRetryDescription(
      const platform::network::URLRequest& request, const ProgressionFactory& newProgressionFactory) override;

  // How many requests have a progression.
  [[nodiscard]] std::size_t count() const;

 private:
  struct Mapping;
  std::unique_ptr<Mapping> mapping_;
};

}  // namespace lx::oauth2

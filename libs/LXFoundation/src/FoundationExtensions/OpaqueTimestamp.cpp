#include "LXFoundation/FoundationExtensions/OpaqueTimestamp.h"

#include <time.h>

namespace lx::foundation {

OpaqueTimestamp::OpaqueTimestamp() noexcept : timestamp_(LXCurrentMonotonicTime()) {}

TimeInterval OpaqueTimestamp::timeIntervalSinceNow() const noexcept { return timestamp_ - LXCurrentMonotonicTime(); }

TimeInterval OpaqueTimestamp::timeIntervalUntilNow() const noexcept { return LXCurrentMonotonicTime() - timestamp_; }

double LXCurrentMonotonicTime() noexcept {
  const auto nanoseconds = platform::foundation::Clock::current().monotonicNow().count();
  return static_cast<double>(nanoseconds) * 1e-9;
}

double LXCurrentSystemUptime() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto nanoseconds = static_cast<unsigned long long>(now.tv_sec) * 1'000'000'000ULL +
                           static_cast<unsigned long long>(now.tv_nsec);
  return static_cast<double>(nanoseconds) * 1e-9;
}

}  // namespace lx::foundation

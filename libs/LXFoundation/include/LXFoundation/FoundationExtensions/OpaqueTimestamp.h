#pragma once

// OpaqueTimestamp: a reading of the monotonic clock, for measuring how long something took.
//
// Guarantees:
// - The reading comes from the installed clock's monotonic scale
//   (platform::foundation::Clock::current()), which wall-clock changes cannot disturb and
//   which keeps counting while the machine sleeps. Tests that install a VirtualClock see
//   its time.
// - A reading means nothing by itself; only differences between readings, or between a
//   reading and now, do. Timestamps from different threads can be compared.
// - A plain value: copies compare equal; there is no ordering and no arithmetic.
//
//   const OpaqueTimestamp start;
//   load();
//   logger.info([&] { return Logger::Message("Loaded in ", start.timeIntervalUntilNow(), " s"); });

#include "Foundation/Clock.h"

namespace lx::foundation {

using platform::foundation::TimeInterval;

class OpaqueTimestamp {
 public:
  // Now.
  OpaqueTimestamp() noexcept;

  // The timestamp minus now: negative for a timestamp in the past.
  [[nodiscard]] TimeInterval timeIntervalSinceNow() const noexcept;
  // Now minus the timestamp: the seconds that have passed since it was taken.
  [[nodiscard]] TimeInterval timeIntervalUntilNow() const noexcept;
  // The reading in milliseconds (a clock reading, not a duration).
  [[nodiscard]] double milliseconds() const noexcept { return timestamp_ * 1000; }

  friend bool operator==(const OpaqueTimestamp&, const OpaqueTimestamp&) = default;

 private:
  double timestamp_;
};

// Now in seconds, on the same clock as OpaqueTimestamp.
[[nodiscard]] double LXCurrentMonotonicTime() noexcept;

// Seconds since boot on the machine's clock that stops while the machine sleeps
// (CLOCK_MONOTONIC). Not affected by an installed VirtualClock.
[[nodiscard]] double LXCurrentSystemUptime() noexcept;

}  // namespace lx::foundation

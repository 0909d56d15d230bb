#pragma once

// A point in time, as the platform counts it: seconds since 2001-01-01 00:00:00 UTC (the
// reference date), held as a double. Dates read the injectable wall clock.

#include <chrono>
#include <compare>

#include "Foundation/Clock.h"

namespace platform::foundation {

class Date {
 public:
  // Seconds between 1970-01-01 and 2001-01-01.
  static constexpr TimeInterval timeIntervalBetween1970AndReferenceDate = 978307200.0;

  // Now, on the installed clock.
  Date();
  [[nodiscard]] static Date now() { return Date(); }
  [[nodiscard]] static constexpr Date fromTimeIntervalSinceReferenceDate(TimeInterval seconds) {
    return Date(seconds, 0);
  }
  [[nodiscard]] static constexpr Date fromTimeIntervalSince1970(TimeInterval seconds) {
    return Date(seconds - timeIntervalBetween1970AndReferenceDate, 0);
  }
  [[nodiscard]] static Date fromSystemTime(std::chrono::system_clock::time_point time);
  [[nodiscard]] static constexpr Date distantPast() { return Date(-63114076800.0, 0); }
  [[nodiscard]] static constexpr Date distantFuture() { return Date(63113904000.0, 0); }

  [[nodiscard]] constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_; }
  [[nodiscard]] constexpr TimeInterval timeIntervalSince1970() const {
    return seconds_ + timeIntervalBetween1970AndReferenceDate;
  }
  [[nodiscard]] constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
  // This date minus now: negative for a date in the past.
  [[nodiscard]] TimeInterval timeIntervalSinceNow() const;
  [[nodiscard]] std::chrono::system_clock::time_point systemTime() const;

  [[nodiscard]] constexpr Date addingTimeInterval(TimeInterval seconds) const { return Date(seconds_ + seconds, 0); }
  constexpr Date operator+(TimeInterval seconds) const { return addingTimeInterval(seconds); }
  constexpr Date operator-(TimeInterval seconds) const { return addingTimeInterval(-seconds); }
  constexpr TimeInterval operator-(Date other) const { return timeIntervalSince(other); }

  friend constexpr bool operator==(Date a, Date b) { return a.seconds_ == b.seconds_; }
  friend constexpr std::partial_ordering operator<=>(Date a, Date b) { return a.seconds_ <=> b.seconds_; }

 private:
  constexpr Date(TimeInterval seconds, int) : seconds_(seconds) {}
  TimeInterval seconds_;
};

}  // namespace platform::foundation

#pragma once

// A time of day, and putting it into date components.
//
// No validation: an hour of 25 goes into the components as it is (values beyond the range
// of a date component are clamped to it).
//
//   setTimeOfDay(components, TimeOfDay(9, 0, 0, 0));   // hour 9, minute 0, second 0, nanosecond 0

#include <cstdint>

#include "Foundation/Calendar.h"

namespace lx::utils {

struct TimeOfDay {
  TimeOfDay(std::int64_t hour, std::int64_t minute, std::int64_t second, std::int64_t nanosecond)
      : hour(hour), minute(minute), second(second), nanosecond(nanosecond) {}

  std::int64_t hour;
  std::int64_t minute;
  std::int64_t second;
  std::int64_t nanosecond;

  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Sets hour, minute, second and nanosecond of `components` from `timeOfDay`.
void setTimeOfDay(platform::foundation::DateComponents& components, const TimeOfDay& timeOfDay);

// A copy of `components` with hour, minute, second and nanosecond from `timeOfDay`.
[[nodiscard]] platform::foundation::DateComponents withTimeOfDay(platform::foundation::DateComponents components,
                                                                 const TimeOfDay& timeOfDay);

}  // namespace lx::utils

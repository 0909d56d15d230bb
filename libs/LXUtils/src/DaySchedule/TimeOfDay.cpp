#include "LXUtils/DaySchedule/TimeOfDay.h"

#include <algorithm>
#include <limits>

namespace lx::utils {
namespace {

int clampedComponent(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void setTimeOfDay(platform::foundation::DateComponents& components, const TimeOfDay& timeOfDay) {
  components.hour = clampedComponent(timeOfDay.hour);
  components.minute = clampedComponent(timeOfDay.minute);
  components.second = clampedComponent(timeOfDay.second);
  components.nanosecond = clampedComponent(timeOfDay.nanosecond);
}

platform::foundation::DateComponents withTimeOfDay(platform::foundation::DateComponents components,
                                                   const TimeOfDay& timeOfDay) {
  setTimeOfDay(components, timeOfDay);
  return components;
}

}  // namespace lx::utils

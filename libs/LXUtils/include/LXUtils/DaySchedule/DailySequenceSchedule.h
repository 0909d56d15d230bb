#pragma once

// Occurrences on a list of day offsets from a start date, each at a fixed time of day.
//
// Guarantees:
// - Occurrence k falls `daysOffset[k]` days after the start date's day (before it when
//   negative), in the shared Gregorian calendar, with the schedule's time of day; the time of
//   day replaces the start date's time, so the occurrence of day 0 may lie before the start
//   instant. Duplicate offsets give duplicate occurrences.
// - A day that cannot be computed makes the whole result empty; nothing fails.
// - Immutable; may be used from any thread.
//
//   DailySequenceSchedule(monday10am, {0, 1, 7}, TimeOfDay(9, 0, 0, 0)).occurrences();
//   // (0, Monday 09:00), (1, Tuesday 09:00), (2, next Monday 09:00)

#include <cstdint>
#include <vector>

#include "Foundation/Date.h"
#include "LXUtils/DaySchedule/OccurrenceSequence.h"
#include "LXUtils/DaySchedule/TimeOfDay.h"

namespace lx::utils {

class DailySequenceSchedule {
 public:
  DailySequenceSchedule(platform::foundation::Date startDate, std::vector<std::int64_t> daysOffset, TimeOfDay timeOfDay);

  [[nodiscard]] platform::foundation::Date startDate() const { return startDate_; }
  [[nodiscard]] const std::vector<std::int64_t>& daysOffset() const { return daysOffset_; }
  [[nodiscard]] const TimeOfDay& timeOfDay() const { return timeOfDay_; }

  // One occurrence per offset, in the order of the offsets.
  [[nodiscard]] OccurrenceSequence occurrences() const;
  // The same as occurrences(): `after` is not consulted.
  [[nodiscard]] OccurrenceSequence occurrences(platform::foundation::Date after) const;

 private:
  platform::foundation::Date startDate_;
  std::vector<std::int64_t> daysOffset_;
  TimeOfDay timeOfDay_;
};

}  // namespace lx::utils

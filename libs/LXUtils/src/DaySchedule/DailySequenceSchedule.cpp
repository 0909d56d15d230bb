#include "LXUtils/DaySchedule/DailySequenceSchedule.h"

#include <utility>

#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/DateExtensions.h"

namespace lx::utils {

using platform::foundation::Calendar;
using platform::foundation::Date;

DailySequenceSchedule::DailySequenceSchedule(Date startDate, std::vector<std::int64_t> daysOffset, TimeOfDay timeOfDay)
    : startDate_(startDate), daysOffset_(std::move(daysOffset)), timeOfDay_(timeOfDay) {}

OccurrenceSequence DailySequenceSchedule::occurrences() const {
  const Calendar& calendar = foundation::gregorian();
  std::vector<Occurrence> occurrences;
  occurrences.reserve(daysOffset_.size());
  for (std::size_t k = 0; k < daysOffset_.size(); ++k) {
    const std::optional<Date> day = foundation::adding(startDate_, calendar, Calendar::Component::day, daysOffset_[k]);
    if (!day) return OccurrenceSequence::empty();
    occurrences.push_back(
        Occurrence{static_cast<std::int64_t>(k), withTimeOfDay(foundation::components(*day, calendar), timeOfDay_)});
  }
  return OccurrenceSequence::of(std::move(occurrences));
}

OccurrenceSequence DailySequenceSchedule::occurrences(Date /*after*/) const { return occurrences(); }

}  // namespace lx::utils

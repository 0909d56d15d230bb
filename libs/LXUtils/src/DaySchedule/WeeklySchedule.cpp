#include "LXUtils/DaySchedule/WeeklySchedule.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/DateExtensions.h"

namespace lx::utils {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateComponents;

namespace {

constexpr double kSecondsPerWeek = 7 * 24 * 60 * 60;

// The day number of `date` within its era.
std::optional<std::int64_t> dayOrdinality(Date date) {
  const std::optional<int> day =
      foundation::ordinality(date, foundation::gregorian(), Calendar::Component::day, Calendar::Component::era);
  if (!day) return std::nullopt;
  return *day;
}

}  // namespace

foundation::Result<std::shared_ptr<WeeklySchedule>> WeeklySchedule::make(Date startDate, Weekday weekday,
                                                                          std::int64_t weekOffset,
                                                                          std::int64_t weekInterval,
                                                                          TimeOfDay timeOfDay) {
  if (weekInterval < 1) return WeeklyScheduleError(WeeklyScheduleError::invalidWeekInterval);
  if (weekOffset < 0 || weekOffset >= weekInterval) return WeeklyScheduleError(WeeklyScheduleError::invalidWeekOffset);
  return std::shared_ptr<WeeklySchedule>(new WeeklySchedule(startDate, weekday, weekOffset, weekInterval, timeOfDay));
}

WeeklySchedule::WeeklySchedule(Date startDate, Weekday weekday, std::int64_t weekOffset, std::int64_t weekInterval,
                               TimeOfDay timeOfDay)
    : startDate_(startDate),
      weekday_(weekday),
      weekOffset_(weekOffset),
      weekInterval_(weekInterval),
      timeOfDay_(timeOfDay) {}

const DateComponents& WeeklySchedule::filter() {
  if (!filter_) {
    // The nanosecond stays unset: it only shows in the occurrences' components.
    DateComponents filter;
    filter.weekday = static_cast<int>(rawValue(weekday_));
    DateComponents time = withTimeOfDay(DateComponents(), timeOfDay_);
    filter.hour = time.hour;
    filter.minute = time.minute;
    filter.second = time.second;
    filter_ = std::move(filter);
  }
  return *filter_;
}

std::optional<Date> WeeklySchedule::nextMatchingDate(Date date) {
  return foundation::next(date, foundation::gregorian(), filter());
}

std::optional<std::int64_t> WeeklySchedule::firstMatchingWeekdayOrdinality() {
  if (!firstMatchingWeekdayOrdinality_) {
    const std::optional<Date> first = nextMatchingDate(startDate_);
    firstMatchingWeekdayOrdinality_ = first ? dayOrdinality(*first) : std::nullopt;
  }
  return *firstMatchingWeekdayOrdinality_;
}

OccurrenceSequence WeeklySchedule::occurrences() { return occurrences(startDate_); }

OccurrenceSequence WeeklySchedule::occurrences(Date after) {
  const std::optional<std::int64_t> first = firstMatchingWeekdayOrdinality();
  if (!first) return OccurrenceSequence::empty();
  const std::optional<Date> next = nextMatchingDate(after);
  if (!next) return OccurrenceSequence::empty();
  const std::optional<std::int64_t> nextOrdinality = dayOrdinality(*next);
  if (!nextOrdinality) return OccurrenceSequence::empty();

  const Occurrences start(shared_from_this(), *first, *next, *nextOrdinality);
  return OccurrenceSequence([start] {
    auto iterator = std::make_shared<Occurrences::Iterator>(start.makeIterator());
    return OccurrenceSequence::Next([iterator] { return std::optional<Occurrence>(iterator->next()); });
  });
}

Occurrence WeeklySchedule::Occurrences::Iterator::next() {
  const std::int64_t interval = schedule_->weekInterval_;
  // The offset lies in 0 to interval - 1, so at most interval - 1 weeks at or after the first
  // matching week are skipped (and, before it, one per week up to it).
  for (;;) {
    const std::int64_t days = nextMatchingWeekdayOrdinality_ - firstMatchingWeekdayOrdinality_;
    const std::int64_t week = days / 7;
    const std::int64_t cycle = week / interval;
    const std::int64_t weekInCycle = week % interval;
    if (weekInCycle == schedule_->weekOffset_) {
      Occurrence occurrence{
          cycle,
          withTimeOfDay(foundation::components(nextMatchingWeekday_, foundation::gregorian()), schedule_->timeOfDay_)};
      advance();
      return occurrence;
    }
    advance();
  }
}

void WeeklySchedule::Occurrences::Iterator::advance() {
  const std::optional<Date> following = schedule_->nextMatchingDate(nextMatchingWeekday_);
  if (!following) foundation::fatalError("Calendar operation failed.");
  // Normally one week on. A week whose day lacks the time of day (a daylight-saving gap) is
  // skipped by the search, and its number must be skipped too, or every later week would
  // carry the number of the week before it.
  const double weeks = std::round(following->timeIntervalSince(nextMatchingWeekday_) / kSecondsPerWeek);
  nextMatchingWeekday_ = *following;
  nextMatchingWeekdayOrdinality_ += 7 * std::max<std::int64_t>(1, static_cast<std::int64_t>(weeks));
}

}  // namespace lx::utils

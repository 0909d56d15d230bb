#include "Foundation/Calendar.h"

#include <cmath>
#include <limits>
#include <string>

#include <unicode/gregocal.h>

#include "TimeZoneICU.h"

namespace platform::foundation {

std::unique_ptr<icu::Calendar> makeIcuCalendar(const Calendar& calendar) {
  std::string identifier = calendar.locale().identifier();
  if (identifier.find('@') == std::string::npos) identifier += '@';
  else identifier += ';';
  identifier += calendar.identifier() == Calendar::Identifier::iso8601 ? "calendar=iso8601" : "calendar=gregorian";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> result(
      icu::Calendar::createInstance(calendar.timeZone().rules().zone->clone(), icu::Locale(identifier.c_str()), status));
  if (U_FAILURE(status) || !result) {
    status = U_ZERO_ERROR;
    result = std::make_unique<icu::GregorianCalendar>(calendar.timeZone().rules().zone->clone(), icu::Locale::getRoot(),
                                                      status);
  }
  if (calendar.identifier() == Calendar::Identifier::iso8601) {
    result->setFirstDayOfWeek(UCAL_MONDAY);
    result->setMinimalDaysInFirstWeek(4);
  }
  return result;
}

namespace {

// Units as ordinality and nextDate() step through them, smallest first.
enum class Unit { second, minute, hour, day, week, month, year, era };

std::optional<Unit> unitOf(Calendar::Component component) {
  using C = Calendar::Component;
  switch (component) {
    case C::second: return Unit::second;
    case C::minute: return Unit::minute;
    case C::hour: return Unit::hour;
    case C::day:
    case C::weekday: return Unit::day;
    case C::weekOfMonth:
    case C::weekOfYear: return Unit::week;
    case C::month: return Unit::month;
    case C::year: return Unit::year;
    case C::era: return Unit::era;
    default: return std::nullopt;
  }
}

UCalendarDateFields fieldOf(Unit unit) {
  switch (unit) {
    case Unit::second: return UCAL_SECOND;
    case Unit::minute: return UCAL_MINUTE;
    case Unit::hour: return UCAL_HOUR_OF_DAY;
    case Unit::day: return UCAL_DATE;
    case Unit::week: return UCAL_WEEK_OF_YEAR;
    case Unit::month: return UCAL_MONTH;
    case Unit::year: return UCAL_YEAR;
    case Unit::era: return UCAL_ERA;
  }
  return UCAL_DATE;
}

int get(const icu::Calendar& calendar, UCalendarDateFields field) {
  UErrorCode status = U_ZERO_ERROR;
  return calendar.get(field, status);
}

double now(const icu::Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  return calendar.getTime(status);
}

void moveTo(icu::Calendar& calendar, double time) {
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(time, status);
}

bool add(icu::Calendar& calendar, UCalendarDateFields field, std::int64_t amount) {
  if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max()) return false;
  UErrorCode status = U_ZERO_ERROR;
  calendar.add(field, static_cast<int32_t>(amount), status);
  return U_SUCCESS(status);
}

// Moves the calendar to the start of the `unit` that contains its time. Hours and smaller
// units are cut in absolute time, so that an hour that repeats keeps its own start; days and
// larger ones are rebuilt from their fields, a repeated wall time read as its first
// occurrence.
void startOf(icu::Calendar& calendar, Unit unit) {
  if (unit <= Unit::hour) {
    double cut = get(calendar, UCAL_MILLISECOND);
    if (unit >= Unit::minute) cut += get(calendar, UCAL_SECOND) * 1000.0;
    if (unit >= Unit::hour) cut += get(calendar, UCAL_MINUTE) * 60000.0;
    moveTo(calendar, now(calendar) - cut);
    return;
  }
  const int era = get(calendar, UCAL_ERA);
  int year = get(calendar, UCAL_YEAR);
  int month = get(calendar, UCAL_MONTH);
  int day = get(calendar, UCAL_DATE);
  switch (unit) {
    case Unit::era: year = 1; [[fallthrough]];
    case Unit::year: month = 0; [[fallthrough]];
    default: break;
  }
  if (unit >= Unit::month) day = 1;
  calendar.clear();
  calendar.set(UCAL_ERA, era);
  calendar.set(year, month, day, 0, 0, 0);
  calendar.set(UCAL_MILLISECOND, 0);
  if (unit == Unit::week) {
    const int back = (get(calendar, UCAL_DAY_OF_WEEK) - calendar.getFirstDayOfWeek() + 7) % 7;
    add(calendar, UCAL_DATE, -back);
  }
}

double startOf(icu::Calendar& calendar, double time, Unit unit) {
  moveTo(calendar, time);
  startOf(calendar, unit);
  return now(calendar);
}

// The start of the period after the `unit` containing `time`.
double startOfNext(icu::Calendar& calendar, double time, Unit unit) {
  moveTo(calendar, time);
  startOf(calendar, unit);
  add(calendar, fieldOf(unit), 1);
  return now(calendar);
}

// `count` units of `unit` after the start of the `unit` containing `time`.
double advancedStart(icu::Calendar& calendar, double time, Unit unit, int count) {
  moveTo(calendar, time);
  startOf(calendar, unit);
  add(calendar, fieldOf(unit), count);
  return now(calendar);
}

// Whether the wall time at `time` occurred before, at an earlier instant: the second pass
// through the hour that repeats when clocks go back. The calendar reads repeated wall times
// as their first occurrence.
bool repeatsAnEarlierWallTime(icu::Calendar& calendar, double time) {
  moveTo(calendar, time);
  const int era = get(calendar, UCAL_ERA);
  const int year = get(calendar, UCAL_YEAR);
  const int month = get(calendar, UCAL_MONTH);
  const int day = get(calendar, UCAL_DATE);
  const int hour = get(calendar, UCAL_HOUR_OF_DAY);
  const int minute = get(calendar, UCAL_MINUTE);
  const int second = get(calendar, UCAL_SECOND);
  const int millisecond = get(calendar, UCAL_MILLISECOND);
  calendar.clear();
  calendar.set(UCAL_ERA, era);
  calendar.set(year, month, day, hour, minute, second);
  calendar.set(UCAL_MILLISECOND, millisecond);
  return now(calendar) < time;
}

// Whether each component that nextDate() looks at holds a value it can take.
bool plausible(const DateComponents& c) {
  auto within = [](const std::optional<int>& value, int low, int high) {
    return !value || (*value >= low && *value <= high);
  };
  return within(c.month, 1, 12) && within(c.day, 1, 31) && within(c.hour, 0, 23) && within(c.minute, 0, 59) &&
         within(c.second, 0, 59) && within(c.weekday, 1, 7) && within(c.nanosecond, 0, 0);
}

}  // namespace

Calendar::Calendar(Identifier identifier)
    : identifier_(identifier), timeZone_(TimeZone::current()), locale_(Locale::current()) {}

Calendar Calendar::current() { return Calendar(Identifier::gregorian); }

int Calendar::firstWeekday() const { return static_cast<int>(makeIcuCalendar(*this)->getFirstDayOfWeek()); }

int Calendar::minimumDaysInFirstWeek() const { return makeIcuCalendar(*this)->getMinimalDaysInFirstWeek(); }

int Calendar::component(Component component, Date date) const {
  if (component == Component::nanosecond) {
    const double seconds = date.timeIntervalSince1970();
    const double nanoseconds = std::round((seconds - std::floor(seconds)) * 1e9);
    return static_cast<int>(std::min(nanoseconds, 999'999'999.0));
  }
  auto calendar = makeIcuCalendar(*this);
  moveTo(*calendar, icuDateFromDate(date));
  switch (component) {
    case Component::era: return get(*calendar, UCAL_ERA);
    case Component::year: return get(*calendar, UCAL_YEAR);
    case Component::month: return get(*calendar, UCAL_MONTH) + 1;
    case Component::day: return get(*calendar, UCAL_DATE);
    case Component::hour: return get(*calendar, UCAL_HOUR_OF_DAY);
    case Component::minute: return get(*calendar, UCAL_MINUTE);
    case Component::second: return get(*calendar, UCAL_SECOND);
    case Component::weekday: return get(*calendar, UCAL_DAY_OF_WEEK);
    case Component::weekdayOrdinal: return get(*calendar, UCAL_DAY_OF_WEEK_IN_MONTH);
    case Component::quarter: return get(*calendar, UCAL_MONTH) / 3 + 1;
    case Component::weekOfMonth: return get(*calendar, UCAL_WEEK_OF_MONTH);
    case Component::weekOfYear: return get(*calendar, UCAL_WEEK_OF_YEAR);
    case Component::yearForWeekOfYear: return get(*calendar, UCAL_YEAR_WOY);
    case Component::nanosecond: break;
  }
  return 0;
}

std::optional<int> Calendar::ordinality(Component smaller, Component larger, Date date) const {
  const auto small = unitOf(smaller);
  const auto large = unitOf(larger);
  if (!small || !large || *small >= *large) return std::nullopt;
  auto calendar = makeIcuCalendar(*this);
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  const double time = icuDateFromDate(date);
  const double origin = startOf(*calendar, startOf(*calendar, time, *large), *small);
  const double target = startOf(*calendar, time, *small);
  moveTo(*calendar, origin);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t difference = calendar->fieldDifference(target, fieldOf(*small), status);
  if (U_FAILURE(status)) return std::nullopt;
  return difference + 1;
}

std::optional<Date> Calendar::dateByAdding(Component component, std::int64_t value, Date date,
                                           bool wrappingComponents) const {
  if (component == Component::nanosecond) {
    if (wrappingComponents) {
      const double seconds = date.timeIntervalSince1970();
      const double whole = std::floor(seconds);
      const double fraction = std::fmod(seconds - whole + static_cast<double>(value) / 1e9, 1.0);
      return Date::fromTimeIntervalSince1970(whole + (fraction < 0 ? fraction + 1.0 : fraction));
    }
    return date.addingTimeInterval(static_cast<double>(value) / 1e9);
  }
  UCalendarDateFields field;
  std::int64_t amount = value;
  switch (component) {
    case Component::year: field = UCAL_YEAR; break;
    case Component::month: field = UCAL_MONTH; break;
    case Component::day: field = UCAL_DATE; break;
    case Component::hour: field = UCAL_HOUR_OF_DAY; break;
    case Component::minute: field = UCAL_MINUTE; break;
    case Component::second: field = UCAL_SECOND; break;
    case Component::weekday: field = UCAL_DAY_OF_WEEK; break;
    case Component::weekdayOrdinal: field = UCAL_DAY_OF_WEEK_IN_MONTH; break;
    case Component::weekOfMonth: field = UCAL_WEEK_OF_MONTH; break;
    case Component::weekOfYear: field = UCAL_WEEK_OF_YEAR; break;
    case Component::yearForWeekOfYear: field = UCAL_YEAR_WOY; break;
    case Component::quarter:
      field = UCAL_MONTH;
      if (value > std::numeric_limits<std::int64_t>::max() / 3 || value < std::numeric_limits<std::int64_t>::min() / 3) {
        return std::nullopt;
      }
      amount = value * 3;
      break;
    default: return std::nullopt;
  }
  if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max()) return std::nullopt;
  auto calendar = makeIcuCalendar(*this);
  const double start = icuDateFromDate(date);
  moveTo(*calendar, start);
  UErrorCode status = U_ZERO_ERROR;
  if (wrappingComponents) {
    calendar->roll(field, static_cast<int32_t>(amount), status);
  } else {
    calendar->add(field, static_cast<int32_t>(amount), status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  const double end = now(*calendar);
  if (!std::isfinite(end)) return std::nullopt;
  // ICU works in whole milliseconds; carry over the rest.
  return dateFromIcuDate(end).addingTimeInterval(date.timeIntervalSince(dateFromIcuDate(start)));
}

std::optional<Date> Calendar::nextDate(Date date, const DateComponents& matching) const {
  const DateComponents& m = matching;
  if (m.weekdayOrdinal || m.quarter || m.weekOfMonth || m.weekOfYear || m.yearForWeekOfYear) return std::nullopt;
  if (!plausible(m)) return std::nullopt;
  std::optional<Unit> lowest;
  if (m.second || m.nanosecond) lowest = Unit::second;
  else if (m.minute) lowest = Unit::minute;
  else if (m.hour) lowest = Unit::hour;
  else if (m.day || m.weekday) lowest = Unit::day;
  else if (m.month) lowest = Unit::month;
  else if (m.year) lowest = Unit::year;
  if (!lowest) return std::nullopt;

  auto calendar = makeIcuCalendar(*this);
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  icu::Calendar& cal = *calendar;
  moveTo(cal, icuDateFromDate(date));
  if (m.era && *m.era != get(cal, UCAL_ERA)) return std::nullopt;

  double t = startOfNext(cal, icuDateFromDate(date), *lowest);
  // Each step moves t forward to the earliest instant that can still match; a combination
  // that never occurs runs out of steps.
  for (int step = 0; step < 20000; ++step) {
    moveTo(cal, t);
    if (m.year) {
      const int year = get(cal, UCAL_YEAR);
      if (year > *m.year) return std::nullopt;
      if (year < *m.year) {
        t = advancedStart(cal, t, Unit::year, *m.year - year);
        continue;
      }
    }
    if (m.month) {
      const int month = get(cal, UCAL_MONTH) + 1;
      if (month != *m.month) {
        t = month < *m.month ? advancedStart(cal, t, Unit::month, *m.month - month) : startOfNext(cal, t, Unit::year);
        continue;
      }
    }
    if (m.day) {
      const int day = get(cal, UCAL_DATE);
      if (day != *m.day) {
        t = day < *m.day ? advancedStart(cal, t, Unit::day, *m.day - day) : startOfNext(cal, t, Unit::month);
        continue;
      }
    }
    if (m.weekday) {
      const int weekday = get(cal, UCAL_DAY_OF_WEEK);
      if (weekday != *m.weekday) {
        t = advancedStart(cal, t, Unit::day, (*m.weekday - weekday + 7) % 7);
        continue;
      }
    }
    if (m.hour) {
      const int hour = get(cal, UCAL_HOUR_OF_DAY);
      if (hour != *m.hour) {
        t = hour < *m.hour ? advancedStart(cal, t, Unit::hour, *m.hour - hour) : startOfNext(cal, t, Unit::day);
        continue;
      }
    }
    if (m.minute) {
      const int minute = get(cal, UCAL_MINUTE);
      if (minute != *m.minute) {
        t = minute < *m.minute ? advancedStart(cal, t, Unit::minute, *m.minute - minute)
                               : startOfNext(cal, t, Unit::hour);
        continue;
      }
    }
    if (m.second) {
      const int second = get(cal, UCAL_SECOND);
      if (second != *m.second) {
        t = second < *m.second ? advancedStart(cal, t, Unit::second, *m.second - second)
                               : startOfNext(cal, t, Unit::minute);
        continue;
      }
    }
    if (m.era && get(cal, UCAL_ERA) != *m.era) return std::nullopt;
    if (repeatsAnEarlierWallTime(cal, t)) {
      // Only the first occurrence of a repeated time matches.
      t = startOfNext(cal, t, *lowest);
      continue;
    }
    return dateFromIcuDate(t);
  }
  return std::nullopt;
}

namespace {
// The field of each component, in the order of Calendar::Component.
std::optional<int> DateComponents::*field(Calendar::Component component) {
  static constexpr std::optional<int> DateComponents::*fields[] = {
      &DateComponents::era,        &DateComponents::year,           &DateComponents::month,
      &DateComponents::day,        &DateComponents::hour,           &DateComponents::minute,
      &DateComponents::second,     &DateComponents::nanosecond,     &DateComponents::weekday,
      &DateComponents::weekdayOrdinal, &DateComponents::quarter,    &DateComponents::weekOfMonth,
      &DateComponents::weekOfYear, &DateComponents::yearForWeekOfYear,
  };
  return fields[static_cast<std::size_t>(component)];
}
}  // namespace

std::optional<int> DateComponents::value(Calendar::Component component) const { return this->*field(component); }

void DateComponents::setValue(Calendar::Component component, std::optional<int> value) {
  this->*field(component) = value;
}

}  // namespace platform::foundation

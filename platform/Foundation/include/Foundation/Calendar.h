#pragma once

// Calendars (Gregorian and ISO 8601, on ICU) and the date components they compute.
//
// Guarantees:
// - A Calendar is a value: its identifier, time zone and locale. Every computation reads
//   them and changes nothing, so a calendar may be used from several threads at once.
// - Computations that the calendar cannot perform (an unsupported pair of components, an
//   amount out of range, a date that matches nothing) give none; nothing throws.
// - Dates keep their fraction of a millisecond through dateByAdding().

#include <cstdint>
#include <optional>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace platform::foundation {

struct DateComponents;

class Calendar {
 public:
  enum class Identifier {
    gregorian,
    iso8601,  // Gregorian, weeks start on Monday and the first week has at least four days
  };
  enum class Component {
    era,
    year,
    month,
    day,
    hour,
    minute,
    second,
    nanosecond,
    weekday,
    weekdayOrdinal,
    quarter,
    weekOfMonth,
    weekOfYear,
    yearForWeekOfYear,
  };

  // In the current time zone and locale.
  explicit Calendar(Identifier identifier);
  // Gregorian, in the current time zone and locale.
  [[nodiscard]] static Calendar current();

  [[nodiscard]] Identifier identifier() const { return identifier_; }
  [[nodiscard]] const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }
  [[nodiscard]] const Locale& locale() const { return locale_; }
  void setLocale(Locale locale) { locale_ = std::move(locale); }
  // 1 is Sunday, 7 Saturday.
  [[nodiscard]] int firstWeekday() const;
  [[nodiscard]] int minimumDaysInFirstWeek() const;

  // The value of one component of `date`: months, days and weekdays count from 1 (Sunday is
  // weekday 1); the era of dates after year 1 is 1.
  [[nodiscard]] int component(Component component, Date date) const;

  // The position (from 1) of the `smaller` unit containing `date` within the `larger` unit
  // containing it: the 3rd of a month is day 3 in the month; 00:30 is hour 1 in the day.
  // None when `smaller` is not smaller than `larger`, or for nanoseconds, quarters,
  // weekday ordinals and years for week of year.
  [[nodiscard]] std::optional<int> ordinality(Component smaller, Component larger, Date date) const;

  // `date` moved by `value` units of `component`: with `wrappingComponents` the larger
  // components stay as they are (31 January plus one day wrapping is 1 January).
  [[nodiscard]] std::optional<Date> dateByAdding(Component component, std::int64_t value, Date date,
                                                 bool wrappingComponents) const;

  // The first instant after `date` whose components equal every component set in
  // `matching` (era, year, month, day, weekday, hour, minute, second; nanosecond only as 0),
  // with the components below the smallest one set at their start. Strict: a combination
  // that never occurs (30 February, 02:30 on a day that skips it) is looked for in later
  // periods, and none results when the search finds nothing. A time that occurs twice
  // matches at its first occurrence.
  [[nodiscard]] std::optional<Date> nextDate(Date date, const DateComponents& matching) const;

  friend bool operator==(const Calendar&, const Calendar&) = default;

 private:
  Identifier identifier_;
  TimeZone timeZone_;
  Locale locale_;
};

// A set of optional calendar components, with an optional calendar and time zone.
struct DateComponents {
  std::optional<Calendar> calendar;
  std::optional<TimeZone> timeZone;
  std::optional<int> era;
  std::optional<int> year;
  std::optional<int> month;
  std::optional<int> day;
  std::optional<int> hour;
  std::optional<int> minute;
  std::optional<int> second;
  std::optional<int> nanosecond;
  std::optional<int> weekday;
  std::optional<int> weekdayOrdinal;
  std::optional<int> quarter;
  std::optional<int> weekOfMonth;
  std::optional<int> weekOfYear;
  std::optional<int> yearForWeekOfYear;

  [[nodiscard]] std::optional<int> value(Calendar::Component component) const;
  void setValue(Calendar::Component component, std::optional<int> value);

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

}  // namespace platform::foundation

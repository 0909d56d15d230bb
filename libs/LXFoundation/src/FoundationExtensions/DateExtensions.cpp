#include "LXFoundation/FoundationExtensions/DateExtensions.h"

namespace lx::foundation {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateComponents;
using platform::foundation::TimeInterval;

TimeInterval timeIntervalUntilNow(Date date) { return Date::now().timeIntervalSince(date); }

bool isWithin(Date date, TimeInterval interval, Date reference) {
  if (date < reference) return false;
  return date < reference.addingTimeInterval(interval);
}

bool isWithin(Date date, TimeInterval interval, std::optional<Date> reference) {
  return reference && isWithin(date, interval, *reference);
}

bool isWithinInclusively(Date date, TimeInterval interval, Date reference) {
  if (date < reference) return false;
  return date <= reference.addingTimeInterval(interval);
}

DateComponents components(Date date, const Calendar& calendar) {
  using C = Calendar::Component;
  DateComponents result;
  for (C component : {C::era, C::year, C::month, C::day, C::hour, C::minute, C::second, C::nanosecond}) {
    result.setValue(component, calendar.component(component, date));
  }
  return result;
}

std::optional<int> ordinality(Date date, const Calendar& calendar, Calendar::Component smaller,
                              Calendar::Component larger) {
  return calendar.ordinality(smaller, larger, date);
}

std::optional<Date> adding(Date date, const Calendar& calendar, Calendar::Component component, std::int64_t value) {
  return calendar.dateByAdding(component, value, date, false);
}

std::optional<Date> next(Date date, const Calendar& calendar, const DateComponents& matching) {
  return calendar.nextDate(date, matching);
}

}  // namespace lx::foundation

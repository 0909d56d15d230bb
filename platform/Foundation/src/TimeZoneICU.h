#pragma once

// How the ICU-based formatters and calendars reach time-zone rules and ICU calendars.

#include <memory>
#include <string>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include "Foundation/Calendar.h"
#include "Foundation/TimeZone.h"

namespace platform::foundation {

struct TimeZone::Rules {
  std::string identifier;
  std::unique_ptr<const icu::TimeZone> zone;
};

// The ICU date of a Date: milliseconds since 1970. Values within a microsecond of a whole
// millisecond are snapped to it, so that dates read from text format back to the same text.
[[nodiscard]] double icuDateFromDate(Date date);
[[nodiscard]] Date dateFromIcuDate(double milliseconds);

// A new ICU calendar of `calendar`'s kind, time zone and locale; never null.
[[nodiscard]] std::unique_ptr<icu::Calendar> makeIcuCalendar(const Calendar& calendar);

}  // namespace platform::foundation

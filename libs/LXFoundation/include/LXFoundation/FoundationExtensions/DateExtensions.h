#pragma once

// Interval tests and calendar shortcuts on dates.
//
// Interval tests use the half-open range [r, r + i) (isWithin) or the closed range
// [r, r + i] (isWithinInclusively): the reference instant is in both, the end only in the
// closed one, a zero interval holds nothing (or only r), a negative one nothing.
// Calendar operations never fail: what the calendar cannot compute gives none.

#include <cstdint>
#include <optional>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"

namespace lx::foundation {

// Seconds from `date` to now (positive for a past date), on the installed wall clock.
[[nodiscard]] platform::foundation::TimeInterval timeIntervalUntilNow(platform::foundation::Date date);

// reference <= date < reference + interval.
[[nodiscard]] bool isWithin(platform::foundation::Date date, platform::foundation::TimeInterval interval,
                            platform::foundation::Date reference);
// False without a reference.
[[nodiscard]] bool isWithin(platform::foundation::Date date, platform::foundation::TimeInterval interval,
                            std::optional<platform::foundation::Date> reference);
// reference <= date <= reference + interval.
[[nodiscard]] bool isWithinInclusively(platform::foundation::Date date, platform::foundation::TimeInterval interval,
                                       platform::foundation::Date reference);

// Era, year, month, day, hour, minute, second and nanosecond of `date` in `calendar`; no
// calendar, time zone or other component set.
[[nodiscard]] platform::foundation::DateComponents components(platform::foundation::Date date,
                                                              const platform::foundation::Calendar& calendar);

// The position of the `smaller` unit holding `date` within the `larger` one (day 3 of the
// month), or none.
[[nodiscard]] std::optional<int> ordinality(platform::foundation::Date date, const platform::foundation::Calendar& calendar,
                                            platform::foundation::Calendar::Component smaller,
                                            platform::foundation::Calendar::Component larger);

// `date` with `value` units of `component` added, larger components carried (31 January plus
// one month is the end of February), or none.
[[nodiscard]] std::optional<platform::foundation::Date> adding(platform::foundation::Date date,
                                                               const platform::foundation::Calendar& calendar,
                                                               platform::foundation::Calendar::Component component,
                                                               std::int64_t value);

// The next date after `date` that matches `matching` (strictly; a time that repeats matches
// at its first occurrence), or none.
[[nodiscard]] std::optional<platform::foundation::Date> next(platform::foundation::Date date,
                                                             const platform::foundation::Calendar& calendar,
                                                             const platform::foundation::DateComponents& matching);

}  // namespace lx::foundation

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/DateExtensions.h"

namespace lx::foundation {
namespace {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateComponents;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;

Date at1970(double seconds) { return Date::fromTimeIntervalSince1970(seconds); }

TEST(DateExtensionsTest, IntervalTests) {
  const Date ten = at1970(1714989600.0);  // 10:00:00
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double offset;
    double interval;
    bool within;
    bool inclusively;
  };
  const Row rows[] = {
      {0, 60, true, true},     {30, 60, true, true},   {60, 60, false, true}, {-1, 60, false, false},
      {61, 60, false, false},  {0, 0, false, true},    {0, -5, false, false}, {-3, -5, false, false},
      {0, nan, false, false},
  };
  for (const auto& row : rows) {
    const Date date = ten + row.offset;
    EXPECT_EQ(isWithin(date, row.interval, ten), row.within) << row.offset << " in " << row.interval;
    EXPECT_EQ(isWithin(date, row.interval, std::optional<Date>(ten)), row.within);
    EXPECT_EQ(isWithinInclusively(date, row.interval, ten), row.inclusively) << row.offset << " in " << row.interval;
  }
  EXPECT_FALSE(isWithin(ten, 60, std::optional<Date>()));
}

TEST(DateExtensionsTest, TimeIntervalUntilNowCountsOnTheInstalledClock) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const Date minuteAgo = Date::now() - 60;
  EXPECT_DOUBLE_EQ(timeIntervalUntilNow(minuteAgo), 60);
  clock.advance(5.0);
  EXPECT_DOUBLE_EQ(timeIntervalUntilNow(minuteAgo), 65);
  EXPECT_DOUBLE_EQ(timeIntervalUntilNow(Date::now() + 10), -10);
}

TEST(DateExtensionsTest, CalendarShortcuts) {
  Calendar calendar(Calendar::Identifier::gregorian);
  calendar.setTimeZone(platform::foundation::TimeZone::gmt());
  const Date date = at1970(1710083045.5);  // Sunday 2024-03-10T15:04:05.5Z

  DateComponents expected;
  expected.era = 1;
  expected.year = 2024;
  expected.month = 3;
  expected.day = 10;
  expected.hour = 15;
  expected.minute = 4;
  expected.second = 5;
  expected.nanosecond = 500'000'000;
  EXPECT_EQ(components(date, calendar), expected);

  EXPECT_EQ(ordinality(date, calendar, Calendar::Component::day, Calendar::Component::year), 70);
  EXPECT_EQ(ordinality(date, calendar, Calendar::Component::year, Calendar::Component::day), std::nullopt);
  EXPECT_EQ(adding(date, calendar, Calendar::Component::hour, 9), date + 9 * 3600);
  DateComponents nine;
  nine.hour = 9;
  EXPECT_EQ(next(date, calendar, nine), at1970(1710147600.0));
}

}  // namespace
}  // namespace lx::foundation

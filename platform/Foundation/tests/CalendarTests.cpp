#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "Foundation/Calendar.h"

namespace platform::foundation {
namespace {

using C = Calendar::Component;

Date at1970(double seconds) { return Date::fromTimeIntervalSince1970(seconds); }

Calendar inZone(Calendar::Identifier identifier, const std::string& zone) {
  Calendar calendar(identifier);
  calendar.setTimeZone(*TimeZone::withIdentifier(zone));
  calendar.setLocale(Locale("en_US_POSIX"));
  return calendar;
}

Calendar gmt() { return inZone(Calendar::Identifier::gregorian, "GMT"); }

// Sunday 2024-03-10T15:04:05.25Z.
const Date kSunday = at1970(1710083045.25);

TEST(CalendarTest, ComponentsOfADate) {
  const Calendar calendar = gmt();
  struct Row {
    C component;
    int expected;
  };
  const Row rows[] = {
      {C::era, 1},     {C::year, 2024},         {C::month, 3},       {C::day, 10},
      {C::hour, 15},   {C::minute, 4},          {C::second, 5},      {C::nanosecond, 250'000'000},
      {C::weekday, 1}, {C::weekdayOrdinal, 2},  {C::quarter, 1},
  };
  for (const auto& row : rows) EXPECT_EQ(calendar.component(row.component, kSunday), row.expected);
  EXPECT_EQ(inZone(Calendar::Identifier::gregorian, "Asia/Tokyo").component(C::day, kSunday), 11);
}

TEST(CalendarTest, Ordinality) {
  const Calendar gregorian = gmt();
  const Calendar iso = inZone(Calendar::Identifier::iso8601, "GMT");
  struct Row {
    const Calendar* calendar;
    C smaller;
    C larger;
    std::optional<int> expected;
  };
  const Row rows[] = {
      {&gregorian, C::day, C::month, 10},
      {&gregorian, C::day, C::year, 31 + 29 + 10},
      {&gregorian, C::hour, C::day, 16},
      {&gregorian, C::minute, C::hour, 5},
      {&gregorian, C::second, C::minute, 6},
      {&gregorian, C::month, C::year, 3},
      {&gregorian, C::year, C::era, 2024},
      {&gregorian, C::weekday, C::weekOfYear, 1},  // weeks start on Sunday
      {&iso, C::weekday, C::weekOfYear, 7},        // and on Monday
      {&gregorian, C::weekOfMonth, C::month, 3},
      {&gregorian, C::month, C::day, std::nullopt},
      {&gregorian, C::day, C::day, std::nullopt},
      {&gregorian, C::nanosecond, C::second, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.calendar->ordinality(row.smaller, row.larger, kSunday), row.expected)
        << static_cast<int>(row.smaller) << " in " << static_cast<int>(row.larger);
  }
}

TEST(CalendarTest, AddingCarriesOrWraps) {
  const Calendar calendar = gmt();
  const Date january31 = at1970(1706659200.0);  // 2024-01-31T00:00:00Z
  EXPECT_EQ(calendar.dateByAdding(C::month, 1, january31, false), at1970(1709164800.0));  // 2024-02-29
  EXPECT_EQ(calendar.dateByAdding(C::day, 1, january31, true), at1970(1704067200.0));    // 2024-01-01
  EXPECT_EQ(calendar.dateByAdding(C::day, -31, january31, false), at1970(1706659200.0 - 31 * 86400.0));
  EXPECT_EQ(calendar.dateByAdding(C::quarter, 1, january31, false), at1970(1714435200.0));  // 2024-04-30
  EXPECT_EQ(calendar.dateByAdding(C::day, std::numeric_limits<std::int64_t>::max(), january31, false), std::nullopt);
  EXPECT_EQ(calendar.dateByAdding(C::era, 1, january31, false), std::nullopt);
  // The fraction below a millisecond is kept.
  const auto later = calendar.dateByAdding(C::day, 1, at1970(1706659200.0001), false);
  ASSERT_TRUE(later.has_value());
  EXPECT_NEAR(later->timeIntervalSince1970(), 1706659200.0001 + 86400, 1e-7);
}

TEST(CalendarTest, NextDateMatchingComponents) {
  const Calendar calendar = gmt();
  const Date from = at1970(1710083045.0);  // 2024-03-10T15:04:05Z
  struct Row {
    DateComponents matching;
    std::optional<double> expected;
  };
  auto components = [](auto&& set) {
    DateComponents c;
    set(c);
    return c;
  };
  const Row rows[] = {
      {components([](DateComponents& c) { c.hour = 9; }), 1710147600.0},                 // 03-11 09:00
      {components([](DateComponents& c) { c.hour = 16; }), 1710086400.0},                // 03-10 16:00
      {components([](DateComponents& c) { c.second = 5; }), 1710083105.0},               // 15:05:05
      {components([](DateComponents& c) { c.minute = 0; }), 1710086400.0},               // 16:00
      {components([](DateComponents& c) { c.weekday = 6; c.day = 13; }), 1726185600.0},  // Fri 2024-09-13
      {components([](DateComponents& c) { c.month = 2; c.day = 29; }), 1835395200.0},    // 2028-02-29
      {components([](DateComponents& c) { c.month = 2; c.day = 30; }), std::nullopt},
      {components([](DateComponents& c) { c.year = 2023; }), std::nullopt},
      {components([](DateComponents& c) { c.hour = 24; }), std::nullopt},
      {components([](DateComponents& c) { c.weekOfYear = 3; }), std::nullopt},
      {DateComponents{}, std::nullopt},
  };
  for (const auto& row : rows) {
    const auto next = calendar.nextDate(from, row.matching);
    if (row.expected) {
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(next->timeIntervalSince1970(), *row.expected);
    } else {
      EXPECT_FALSE(next.has_value());
    }
  }
}

TEST(CalendarTest, NextDateAcrossDaylightSavingChanges) {
  const Calendar berlin = inZone(Calendar::Identifier::gregorian, "Europe/Berlin");
  DateComponents half;
  half.hour = 2;
  half.minute = 30;
  // 02:30 does not exist on 2024-03-31: the next one is on April 1st (00:30Z).
  EXPECT_EQ(berlin.nextDate(at1970(1711800000.0), half), at1970(1711931400.0));
  // 02:30 happens twice on 2024-10-27: the first (summer time, 00:30Z) matches.
  EXPECT_EQ(berlin.nextDate(at1970(1729936800.0), half), at1970(1729989000.0));
  // After that first one, the second (winter time, 01:30Z) does not match: the next is a day later.
  EXPECT_EQ(berlin.nextDate(at1970(1729989000.0), half), at1970(1730079000.0));
}

}  // namespace
}  // namespace platform::foundation

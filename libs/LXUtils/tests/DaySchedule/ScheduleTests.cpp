#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/FoundationExtensions/DateExtensions.h"
#include "LXUtils/DaySchedule/DailySequenceSchedule.h"
#include "LXUtils/DaySchedule/WeeklySchedule.h"

namespace lx::utils {
namespace {

using platform::foundation::Date;
using platform::foundation::DateComponents;

// The instant of a wall-clock time in the shared calendar's time zone.
Date localDate(int year, int month, int day, int hour, int minute = 0) {
  DateComponents matching;
  matching.year = year;
  matching.month = month;
  matching.day = day;
  matching.hour = hour;
  matching.minute = minute;
  const std::optional<Date> date =
      foundation::next(Date::fromTimeIntervalSince1970(0), foundation::gregorian(), matching);
  if (!date) ADD_FAILURE() << "no date " << year << "-" << month << "-" << day;
  return date.value_or(Date::fromTimeIntervalSince1970(0));
}

// What an occurrence carries: the day's era, year, month and day with the time of day.
DateComponents occurrenceComponents(int year, int month, int day, const TimeOfDay& time) {
  DateComponents components;
  components.era = 1;
  components.year = year;
  components.month = month;
  components.day = day;
  return withTimeOfDay(components, time);
}

std::string describe(const Occurrence& occurrence) {
  std::ostringstream text;
  const DateComponents& d = occurrence.date;
  text << "(" << occurrence.index << ", " << d.year.value_or(-1) << "-" << d.month.value_or(-1) << "-"
       << d.day.value_or(-1) << " " << d.hour.value_or(-1) << ":" << d.minute.value_or(-1) << ":"
       << d.second.value_or(-1) << "." << d.nanosecond.value_or(-1) << ")";
  return text.str();
}

std::string describe(const std::vector<Occurrence>& occurrences) {
  std::string text;
  for (const Occurrence& occurrence : occurrences) text += describe(occurrence) + " ";
  return text;
}

std::vector<Occurrence> first(const OccurrenceSequence& sequence, std::size_t limit) {
  std::vector<Occurrence> taken;
  auto iterator = sequence.makeIterator();
  while (taken.size() < limit) {
    std::optional<Occurrence> next = iterator.next();
    if (!next) break;
    taken.push_back(*next);
  }
  return taken;
}

const TimeOfDay nineAM(9, 0, 0, 0);

struct Expected {
  std::int64_t index;
  int year;
  int month;
  int day;
};

std::vector<Occurrence> occurrencesOf(const std::vector<Expected>& expected, const TimeOfDay& time) {
  std::vector<Occurrence> occurrences;
  for (const Expected& e : expected) {
    occurrences.push_back(Occurrence{e.index, occurrenceComponents(e.year, e.month, e.day, time)});
  }
  return occurrences;
}

TEST(WeekdayTest, RawValues) {
  EXPECT_EQ(weekday(1), Weekday::sunday);
  EXPECT_EQ(weekday(2), Weekday::monday);
  EXPECT_EQ(weekday(7), Weekday::saturday);
  EXPECT_EQ(weekday(0), std::nullopt);
  EXPECT_EQ(weekday(8), std::nullopt);
  EXPECT_EQ(rawValue(Weekday::friday), 6);
}

TEST(TimeOfDayTest, SetsTheFourTimeComponentsOnly) {
  DateComponents components;
  components.year = 2024;
  components.hour = 3;
  const DateComponents changed = withTimeOfDay(components, TimeOfDay(25, 61, 7, 500));
  EXPECT_EQ(changed.year, 2024);
  EXPECT_EQ(changed.hour, 25);
  EXPECT_EQ(changed.minute, 61);
  EXPECT_EQ(changed.second, 7);
  EXPECT_EQ(changed.nanosecond, 500);
  EXPECT_EQ(components.hour, 3);  // withTimeOfDay works on a copy
  setTimeOfDay(components, TimeOfDay(1, 2, 3, 4));
  EXPECT_EQ(components.hour, 1);
  EXPECT_EQ(components.nanosecond, 4);
  EXPECT_EQ(components.weekday, std::nullopt);
}

TEST(DailySequenceScheduleTest, OneOccurrencePerOffset) {
  const Date start = localDate(2024, 1, 1, 10);  // Monday 1 January 2024, 10:00
  struct Case {
    std::vector<std::int64_t> offsets;
    TimeOfDay time;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {{0, 1, 7}, nineAM, {{0, 2024, 1, 1}, {1, 2024, 1, 2}, {2, 2024, 1, 8}}},
      {{}, nineAM, {}},
      {{-1}, nineAM, {{0, 2023, 12, 31}}},
      {{3, 3, 0}, nineAM, {{0, 2024, 1, 4}, {1, 2024, 1, 4}, {2, 2024, 1, 1}}},
      {{60}, TimeOfDay(25, 0, 0, 0), {{0, 2024, 3, 1}}},  // the hour goes in unchecked
  };
  for (const Case& c : cases) {
    const DailySequenceSchedule schedule(start, c.offsets, c.time);
    const std::vector<Occurrence> expected = occurrencesOf(c.expected, c.time);
    const std::vector<Occurrence> actual = first(schedule.occurrences(), 100);
    EXPECT_EQ(actual, expected) << describe(actual);
    EXPECT_EQ(first(schedule.occurrences(localDate(2030, 1, 1, 0)), 100), expected);
  }
}

TEST(DailySequenceScheduleTest, AnOffsetTheCalendarCannotAddEmptiesTheWholeResult) {
  const DailySequenceSchedule schedule(localDate(2024, 1, 1, 10), {0, std::numeric_limits<std::int64_t>::max()},
                                       nineAM);
  EXPECT_TRUE(first(schedule.occurrences(), 10).empty());
}

std::shared_ptr<WeeklySchedule> makeWeekly(Weekday weekday, std::int64_t offset, std::int64_t interval,
                                           TimeOfDay time = nineAM) {
  auto made = WeeklySchedule::make(localDate(2024, 1, 1, 10), weekday, offset, interval, time);
  EXPECT_TRUE(made.isSuccess());
  return *made.value();
}

TEST(WeeklyScheduleTest, OccurrencesCountWeeksFromTheFirstMatchingWeek) {
  struct Case {
    std::int64_t offset;
    std::int64_t interval;
    std::optional<Date> after;  // none: occurrences()
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      // 1 January's 09:00 lies before the start instant: the first matching week is 8 January.
      {0, 1, std::nullopt, {{0, 2024, 1, 8}, {1, 2024, 1, 15}, {2, 2024, 1, 22}}},
      {1, 2, std::nullopt, {{0, 2024, 1, 15}, {1, 2024, 1, 29}, {2, 2024, 2, 12}}},
      {2, 3, std::nullopt, {{0, 2024, 1, 22}, {1, 2024, 2, 12}, {2, 2024, 3, 4}}},
      // A later date starts further on with the same indices.
      {0, 1, localDate(2024, 2, 1, 0), {{4, 2024, 2, 5}, {5, 2024, 2, 12}}},
      {1, 2, localDate(2024, 2, 1, 0), {{2, 2024, 2, 12}, {3, 2024, 2, 26}}},
      // Before the first matching week: negative weeks match an offset of 0 only.
      {0, 1, localDate(2023, 12, 20, 0), {{-2, 2023, 12, 25}, {-1, 2024, 1, 1}, {0, 2024, 1, 8}}},
      {0, 2, localDate(2023, 12, 20, 0), {{-1, 2023, 12, 25}, {0, 2024, 1, 8}, {1, 2024, 1, 22}}},
      {1, 2, localDate(2023, 12, 20, 0), {{0, 2024, 1, 15}, {1, 2024, 1, 29}}},
  };
  for (const Case& c : cases) {
    auto schedule = makeWeekly(Weekday::monday, c.offset, c.interval);
    const OccurrenceSequence sequence = c.after ? schedule->occurrences(*c.after) : schedule->occurrences();
    const std::vector<Occurrence> expected = occurrencesOf(c.expected, nineAM);
    const std::vector<Occurrence> actual = first(sequence, expected.size());
    EXPECT_EQ(actual, expected) << "offset " << c.offset << " interval " << c.interval << ": " << describe(actual);
  }
}

TEST(WeeklyScheduleTest, EveryPassStartsAgainAndRangeForWorks) {
  auto schedule = makeWeekly(Weekday::friday, 0, 1, TimeOfDay(18, 30, 15, 0));
  const OccurrenceSequence sequence = schedule->occurrences();
  const std::vector<Occurrence> once = first(sequence, 3);
  EXPECT_EQ(first(sequence, 3), once);
  EXPECT_EQ(once.front(), (Occurrence{0, occurrenceComponents(2024, 1, 5, TimeOfDay(18, 30, 15, 0))}));

  std::vector<Occurrence> viaRangeFor;
  for (const Occurrence& occurrence : sequence) {
    viaRangeFor.push_back(occurrence);
    if (viaRangeFor.size() == 3) break;
  }
  EXPECT_EQ(viaRangeFor, once);
}

TEST(WeeklyScheduleTest, TheNanosecondShowsOnlyInTheComponents) {
  const TimeOfDay time(9, 0, 0, 500000000);
  auto schedule = makeWeekly(Weekday::monday, 0, 1, time);
  EXPECT_EQ(first(schedule->occurrences(), 2), occurrencesOf({{0, 2024, 1, 8}, {1, 2024, 1, 15}}, time));
}

TEST(WeeklyScheduleTest, ATimeNoDayHasGivesEmptySequencesOnEveryCall) {
  auto schedule = makeWeekly(Weekday::monday, 0, 1, TimeOfDay(25, 0, 0, 0));
  for (int call = 0; call < 2; ++call) {
    EXPECT_TRUE(first(schedule->occurrences(), 1).empty());
    EXPECT_TRUE(first(schedule->occurrences(localDate(2024, 3, 1, 0)), 1).empty());
  }
}

TEST(WeeklyScheduleTest, AFarDateIsReachedWithoutSkippingMatches) {
  auto schedule = makeWeekly(Weekday::monday, 3, 4);
  const std::vector<Occurrence> taken = first(schedule->occurrences(localDate(2034, 1, 1, 0)), 2);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[1].index, taken[0].index + 1);
  EXPECT_GT(taken[0].index, 120);
}

TEST(WeeklyScheduleTest, MakeRefusesAnIntervalOrOffsetThatNoWeekCanMatch) {
  struct Case {
    std::int64_t offset;
    std::int64_t interval;
    std::optional<WeeklyScheduleError::Case> error;
  };
  const Case cases[] = {
      {0, 0, WeeklyScheduleError::invalidWeekInterval},
      {0, -1, WeeklyScheduleError::invalidWeekInterval},
      {-1, 2, WeeklyScheduleError::invalidWeekOffset},
      {2, 2, WeeklyScheduleError::invalidWeekOffset},
      {5, 1, WeeklyScheduleError::invalidWeekOffset},
      {0, 1, std::nullopt},
      {1, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    auto made = WeeklySchedule::make(localDate(2024, 1, 1, 10), Weekday::monday, c.offset, c.interval, nineAM);
    if (c.error) {
      ASSERT_TRUE(made.isFailure()) << "offset " << c.offset << " interval " << c.interval;
      EXPECT_TRUE(made.error()->matches(WeeklyScheduleError(*c.error)));
    } else {
      EXPECT_TRUE(made.isSuccess()) << "offset " << c.offset << " interval " << c.interval;
    }
  }
}

// Runs `check` in a child process whose shared calendar lies in `zone`; the check prints what
// went wrong and returns false.
template <class Check>
void inTimeZone(const char* zone, Check check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("TZ", zone, 1);
        tzset();
        std::exit(check() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(WeeklyScheduleDeathTest, AWeekWithoutTheTimeOfDayKeepsTheLaterWeeksInPlace) {
  inTimeZone("America/New_York", [] {
    // 02:30 does not exist on Sunday 10 March 2024 in New York.
    const TimeOfDay time(2, 30, 0, 0);
    auto made = WeeklySchedule::make(localDate(2024, 2, 20, 12), Weekday::sunday, 0, 2, time);
    const std::vector<Occurrence> actual = first((*made.value())->occurrences(), 3);
    const std::vector<Occurrence> expected = occurrencesOf({{0, 2024, 2, 25}, {2, 2024, 3, 24}, {3, 2024, 4, 7}}, time);
    if (actual == expected) return true;
    std::fprintf(stderr, "got %s\n", describe(actual).c_str());
    return false;
  });
}

TEST(WeeklyScheduleDeathTest, ARepeatedTimeOfDayOccursOnce) {
  inTimeZone("America/New_York", [] {
    // 01:30 happens twice on Sunday 3 November 2024 in New York.
    const TimeOfDay time(1, 30, 0, 0);
    auto made = WeeklySchedule::make(localDate(2024, 10, 20, 12), Weekday::sunday, 0, 1, time);
    const std::vector<Occurrence> actual = first((*made.value())->occurrences(), 3);
    const std::vector<Occurrence> expected = occurrencesOf({{0, 2024, 10, 27}, {1, 2024, 11, 3}, {2, 2024, 11, 10}}, time);
    if (actual == expected) return true;
    std::fprintf(stderr, "got %s\n", describe(actual).c_str());
    return false;
  });
}

}  // namespace
}  // namespace lx::utils

#pragma once

// Occurrences on one weekday every `weekInterval` weeks, in week `weekOffset` of each cycle,
// at a fixed time of day.
//
// Guarantees:
// - Weeks are counted from the first matching week: the week of the first date after the
//   start date whose weekday and time of day (hour, minute, second) match. With interval m
//   and offset k the occurrences fall in weeks k, k + m, k + 2m, ... and carry the indices
//   0, 1, 2, ...; a sequence made from a later date starts further on with the same indices.
//   Weeks before the first matching week have negative numbers; with offset 0 every m-th of
//   them is an occurrence with a negative index, with any other offset none is.
// - A week whose date lacks the time of day (a daylight-saving gap) has no occurrence; the
//   weeks after it keep their numbers.
// - The interval is at least 1 and the offset lies in 0 to interval - 1; make() refuses
//   anything else, so every iterator finds its next occurrence.
// - Calendar computations that fail give an empty sequence; a failure while an iterator
//   advances (which a valid schedule does not meet) stops the process.
// - No locking: the schedule fills two caches on first use, so use it from one thread at a
//   time or call occurrences() once before sharing it. Sequences and iterators are values.
//
//   auto schedule = WeeklySchedule::make(start, Weekday::monday, 1, 2, TimeOfDay(9, 0, 0, 0));
//   (*schedule)->occurrences();   // every other Monday at 09:00, from the second week

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/DaySchedule/OccurrenceSequence.h"
#include "LXUtils/DaySchedule/TimeOfDay.h"
#include "LXUtils/DaySchedule/Weekday.h"

namespace lx::utils {

// Why make() refused a weekly schedule.
class WeeklyScheduleError final : public foundation::CaseError {
 public:
  enum Case {
    // weekInterval below 1.
    invalidWeekInterval,
    // weekOffset outside 0 to weekInterval - 1.
    invalidWeekOffset,
  };
  WeeklyScheduleError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::string_view kNames[] = {"invalidWeekInterval", "invalidWeekOffset"};
  static constexpr Table kTable{"LXUtils.WeeklyScheduleError", "WeeklyScheduleError", kNames};
};

class WeeklySchedule : public std::enable_shared_from_this<WeeklySchedule> {
 public:
  class Occurrences;

  [[nodiscard]] static foundation::Result<std::shared_ptr<WeeklySchedule>> make(platform::foundation::Date startDate,
                                                                                Weekday weekday,
                                                                                std::int64_t weekOffset,
                                                                                std::int64_t weekInterval,
                                                                                TimeOfDay timeOfDay);
  WeeklySchedule(const WeeklySchedule&) = delete;
  WeeklySchedule& operator=(const WeeklySchedule&) = delete;

  [[nodiscard]] platform::foundation::Date startDate() const { return startDate_; }
  [[nodiscard]] Weekday weekday() const { return weekday_; }
  [[nodiscard]] std::int64_t weekOffset() const { return weekOffset_; }
  [[nodiscard]] std::int64_t weekInterval() const { return weekInterval_; }
  [[nodiscard]] const TimeOfDay& timeOfDay() const { return timeOfDay_; }

  // occurrences(startDate()): begins with the first matching weekday.
  [[nodiscard]] OccurrenceSequence occurrences();
  // The endless occurrences from the first matching weekday after `after`; empty when the
  // calendar finds no matching weekday.
  [[nodiscard]] OccurrenceSequence occurrences(platform::foundation::Date after);

  // A starting point of the occurrences: the first candidate week and the day numbers that
  // count weeks from the first matching one.
  class Occurrences {
   public:
    class Iterator {
     public:
      // The next occurrence; never absent.
      [[nodiscard]] Occurrence next();

     private:
      friend class Occurrences;
      Iterator(std::shared_ptr<WeeklySchedule> schedule, std::int64_t firstMatchingWeekdayOrdinality,
               platform::foundation::Date nextMatchingWeekday, std::int64_t nextMatchingWeekdayOrdinality)
          : schedule_(std::move(schedule)),
            firstMatchingWeekdayOrdinality_(firstMatchingWeekdayOrdinality),
            nextMatchingWeekday_(nextMatchingWeekday),
            nextMatchingWeekdayOrdinality_(nextMatchingWeekdayOrdinality) {}

      // Moves to the same weekday and time one week on (further when a week lacks the time).
      void advance();

      std::shared_ptr<WeeklySchedule> schedule_;
      std::int64_t firstMatchingWeekdayOrdinality_;
      platform::foundation::Date nextMatchingWeekday_;
      std::int64_t nextMatchingWeekdayOrdinality_;
    };

    [[nodiscard]] Iterator makeIterator() const {
      return Iterator(schedule_, firstMatchingWeekdayOrdinality_, nextMatchingWeekday_, nextMatchingWeekdayOrdinality_);
    }

   private:
    friend class WeeklySchedule;
    Occurrences(std::shared_ptr<WeeklySchedule> schedule, std::int64_t firstMatchingWeekdayOrdinality,
                platform::foundation::Date nextMatchingWeekday, std::int64_t nextMatchingWeekdayOrdinality)
        : schedule_(std::move(schedule)),
          firstMatchingWeekdayOrdinality_(firstMatchingWeekdayOrdinality),
          nextMatchingWeekday_(nextMatchingWeekday),
          nextMatchingWeekdayOrdinality_(nextMatchingWeekdayOrdinality) {}

    std::shared_ptr<WeeklySchedule> schedule_;
    std::int64_t firstMatchingWeekdayOrdinality_;
    platform::foundation::Date nextMatchingWeekday_;
    std::int64_t nextMatchingWeekdayOrdinality_;
  };

 private:
  WeeklySchedule(platform::foundation::Date startDate, Weekday weekday, std::int64_t weekOffset,
                 std::int64_t weekInterval, TimeOfDay timeOfDay);

  // Weekday, hour, minute and second to match; made on first use.
  const platform::foundation::DateComponents& filter();
  // The day number (within the era) of the first matching date after the start date; made
  // on first use and kept, also when absent.
  std::optional<std::int64_t> firstMatchingWeekdayOrdinality();
  // The first date after `date` that matches the filter.
  std::optional<platform::foundation::Date> nextMatchingDate(platform::foundation::Date date);

  platform::foundation::Date startDate_;
  Weekday weekday_;
  std::int64_t weekOffset_;
  std::int64_t weekInterval_;
  TimeOfDay timeOfDay_;
  std::optional<platform::foundation::DateComponents> filter_;
  std::optional<std::optional<std::int64_t>> firstMatchingWeekdayOrdinality_;
};

}  // namespace lx::utils

#pragma once

// The occurrences of a schedule: pairs (index, date components), as a type-erased sequence
// so that an empty result and an endless one have one type.
//
// Guarantees:
// - Every pass (makeIterator(), begin()) starts at the sequence's first occurrence; passes
//   advance independently of each other.
// - A sequence may be endless (a weekly schedule's): stop iterating by yourself.
//
//   for (const Occurrence& occurrence : schedule->occurrences()) {
//     if (occurrence.index > 3) break;
//   }

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "Foundation/Calendar.h"

namespace lx::utils {

// One occurrence: its index within the schedule and its date: era, year, month and day of the
// occurrence with the schedule's time of day, no calendar and no time zone.
struct Occurrence {
  std::int64_t index;
  platform::foundation::DateComponents date;

  friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

class OccurrenceSequence {
 public:
  // One pass: gives the next occurrence, or absent at the end.
  using Next = std::function<std::optional<Occurrence>()>;

  // A sequence whose passes `makePass` makes.
  explicit OccurrenceSequence(std::function<Next()> makePass) : makePass_(std::move(makePass)) {}
  // No occurrence.
  [[nodiscard]] static OccurrenceSequence empty();
  // These occurrences, in order.
  [[nodiscard]] static OccurrenceSequence of(std::vector<Occurrence> occurrences);

  class Iterator {
   public:
    // The next occurrence, or absent at the end (and on every later call).
    [[nodiscard]] std::optional<Occurrence> next() {
      if (!next_) return std::nullopt;
      std::optional<Occurrence> occurrence = next_();
      if (!occurrence) next_ = nullptr;
      return occurrence;
    }

   private:
    friend class OccurrenceSequence;
    explicit Iterator(Next next) : next_(std::move(next)) {}
    Next next_;
  };

  // An input iterator for range-for and the standard algorithms.
  class InputIterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = Occurrence;
    using difference_type = std::ptrdiff_t;

    InputIterator() = default;
    const Occurrence& operator*() const { return *current_; }
    const Occurrence* operator->() const { return &*current_; }
    InputIterator& operator++() {
      current_ = pass_.next();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const InputIterator& it, std::default_sentinel_t) { return !it.current_.has_value(); }

   private:
    friend class OccurrenceSequence;
    explicit InputIterator(Iterator pass) : pass_(std::move(pass)), current_(pass_.next()) {}
    Iterator pass_{nullptr};
    std::optional<Occurrence> current_;
  };

  [[nodiscard]] Iterator makeIterator() const { return Iterator(makePass_()); }
  [[nodiscard]] InputIterator begin() const { return InputIterator(makeIterator()); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

 private:
  std::function<Next()> makePass_;
};

}  // namespace lx::utils

#pragma once

// Durations held as seconds in a double (TimeInterval): unit constants and converters.
//
// Guarantees:
// - Every converter turns its argument into the nearest double and multiplies it by its
//   unit; nothing rounds or fails. A year is 365 days.
//
//   Duration::minutes(5) == 300
//   Duration::milliseconds(250) == 0.25
//   milliseconds(0.25) == 250          // a duration, in milliseconds

#include <concepts>

#include "Foundation/Clock.h"

namespace lx::foundation {

using platform::foundation::TimeInterval;

// Units and converters; seconds(x) gives x.
struct Duration {
  static constexpr TimeInterval nanosecond = 1e-9;
  static constexpr TimeInterval millisecond = 0.001;
  static constexpr TimeInterval second = 1;
  static constexpr TimeInterval minute = 60;
  static constexpr TimeInterval hour = 3600;
  static constexpr TimeInterval day = 86400;
  static constexpr TimeInterval week = 604800;
  static constexpr TimeInterval year = 31536000;

  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval nanoseconds(V value) noexcept {
    return static_cast<TimeInterval>(value) * nanosecond;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval milliseconds(V value) noexcept {
    return static_cast<TimeInterval>(value) * millisecond;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval seconds(V value) noexcept {
    return static_cast<TimeInterval>(value);
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval minutes(V value) noexcept {
    return static_cast<TimeInterval>(value) * minute;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval hours(V value) noexcept {
    return static_cast<TimeInterval>(value) * hour;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval days(V value) noexcept {
    return static_cast<TimeInterval>(value) * day;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval weeks(V value) noexcept {
    return static_cast<TimeInterval>(value) * week;
  }
  template <class V>
    requires std::floating_point<V> || std::integral<V>
  [[nodiscard]] static constexpr TimeInterval years(V value) noexcept {
    return static_cast<TimeInterval>(value) * year;
  }
};

// A duration in seconds, counted in milliseconds (for interfaces that take milliseconds).
[[nodiscard]] constexpr double milliseconds(TimeInterval duration) noexcept { return duration * 1000; }
// A duration in seconds, counted in nanoseconds.
[[nodiscard]] constexpr double nanoseconds(TimeInterval duration) noexcept { return duration * 1e9; }

}  // namespace lx::foundation

#pragma once

// The days of the week, numbered as the platform calendar numbers them (Sunday is 1).

#include <cstdint>
#include <optional>

namespace lx::utils {

enum class Weekday : std::int64_t {
  sunday = 1,
  monday = 2,
  tuesday = 3,
  wednesday = 4,
  thursday = 5,
  friday = 6,
  saturday = 7,
};

// The weekday numbered `rawValue`; absent outside 1 to 7.
[[nodiscard]] constexpr std::optional<Weekday> weekday(std::int64_t rawValue) {
  if (rawValue < 1 || rawValue > 7) return std::nullopt;
  return static_cast<Weekday>(rawValue);
}

[[nodiscard]] constexpr std::int64_t rawValue(Weekday weekday) { return static_cast<std::int64_t>(weekday); }

}  // namespace lx::utils

#pragma once

// A point on the monotonic scale of the installed clock, as dispatch deadlines use it.

#include <chrono>
#include <compare>
#include <cstdint>

#include "Foundation/Clock.h"

namespace platform::foundation {

struct DispatchTime {
  MonotonicTime instant;

  [[nodiscard]] static DispatchTime now() noexcept { return {MonotonicClock::now()}; }
  [[nodiscard]] static constexpr DispatchTime distantFuture() noexcept { return {platform::foundation::distantFuture}; }

  // Later by `seconds`; NaN and negative delays add nothing, huge ones give distantFuture.
  [[nodiscard]] DispatchTime operator+(TimeInterval seconds) const noexcept {
    return {addSaturating(instant, durationFromSeconds(seconds))};
  }
  template <class Rep, class Period>
  [[nodiscard]] DispatchTime operator+(std::chrono::duration<Rep, Period> delta) const noexcept {
    return {addSaturating(instant, std::chrono::duration_cast<std::chrono::nanoseconds>(delta))};
  }
  [[nodiscard]] std::uint64_t uptimeNanoseconds() const noexcept {
    return static_cast<std::uint64_t>(instant.time_since_epoch().count());
  }

  friend auto operator<=>(const DispatchTime&, const DispatchTime&) = default;
};

// The outcome of a wait with a deadline.
enum class DispatchTimeoutResult { success, timedOut };

}  // namespace platform::foundation

#include "LXFoundation/FoundationExtensions/DispatchTimeExtensions.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

using platform::foundation::DispatchTime;

Result<DispatchTime> tryInterval(double seconds) {
  const double microseconds = std::trunc(seconds * 1'000'000.0);
  // 2^63: the first value beyond the signed 64-bit range.
  if (!std::isfinite(microseconds) || microseconds < -9223372036854775808.0 || microseconds >= 9223372036854775808.0) {
    return DispatchTimeError(DispatchTimeError::invalidInterval);
  }
  const DispatchTime now = DispatchTime::now();
  // Saturate where the monotonic scale ends rather than wrapping.
  std::int64_t nanoseconds = 0;
  std::int64_t instant = 0;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(microseconds), std::int64_t{1000}, &nanoseconds) ||
      __builtin_add_overflow(now.instant.time_since_epoch().count(), nanoseconds, &instant)) {
    if (microseconds > 0) return DispatchTime::distantFuture();
    instant = std::numeric_limits<std::int64_t>::min();
  }
  return DispatchTime{platform::foundation::MonotonicTime(std::chrono::nanoseconds(instant))};
}

DispatchTime interval(double seconds, std::source_location location) {
  auto deadline = tryInterval(seconds);
  if (!deadline) fatalError("Invalid dispatch interval: " + std::to_string(seconds) + " seconds", location);
  return deadline.get();
}

}  // namespace lx::foundation

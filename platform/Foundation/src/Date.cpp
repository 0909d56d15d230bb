#include "Foundation/Date.h"

namespace platform::foundation {

Date::Date() : Date(fromSystemTime(WallClock::now())) {}

Date Date::fromSystemTime(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = std::chrono::duration<double>(time.time_since_epoch()).count();
  return fromTimeIntervalSince1970(sinceEpoch);
}

TimeInterval Date::timeIntervalSinceNow() const { return timeIntervalSince(Date()); }

std::chrono::system_clock::time_point Date::systemTime() const {
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(timeIntervalSince1970())));
}

}  // namespace platform::foundation

#pragma once

// The internet date-time form of ISO 8601 (RFC 3339 without fractional seconds):
// 2024-05-06T07:08:09Z, 2024-05-06T07:08:09+02:00.
//
// Guarantees:
// - Writes the date in the formatter's time zone (GMT unless set), whole seconds (the
//   fraction is cut), "Z" for a zero offset and "+hh:mm" otherwise.
// - Reads exactly that form: four-digit year, dashes, "T", colons, seconds, and "Z" or a
//   signed hh:mm offset; fields must be in range. Anything else gives none.
// - Immutable after set-up; may be used from several threads at once.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/TimeZone.h"

namespace platform::foundation {

class ISO8601DateFormatter {
 public:
  ISO8601DateFormatter() : timeZone_(TimeZone::gmt()) {}

  [[nodiscard]] const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }

  [[nodiscard]] std::string string(Date date) const;
  [[nodiscard]] std::optional<Date> date(std::string_view text) const;

 private:
  TimeZone timeZone_;
};

}  // namespace platform::foundation

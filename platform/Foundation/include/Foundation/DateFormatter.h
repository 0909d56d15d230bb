#pragma once

// A date formatter with a fixed pattern ("yyyy-MM-dd'T'HH:mm:ss.SSS"), on ICU's
// SimpleDateFormat.
//
// Guarantees:
// - Parsing is strict: the whole text must match the pattern and every field must be in
//   range ("2024-13-01" is no date for "yyyy-MM-dd"); anything else gives none.
// - string() and date() may be called from several threads at once, also while another
//   thread changes a setting; a change applies to the calls that begin after it.
// - Defaults: an empty pattern, the current locale, the current time zone, the Gregorian
//   calendar.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace platform::foundation {

class DateFormatter {
 public:
  DateFormatter();
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  [[nodiscard]] std::string dateFormat() const;
  void setDateFormat(std::string format);
  [[nodiscard]] Locale locale() const;
  void setLocale(Locale locale);
  [[nodiscard]] TimeZone timeZone() const;
  void setTimeZone(TimeZone timeZone);
  [[nodiscard]] Calendar calendar() const;
  // The calendar's time zone is replaced by the formatter's.
  void setCalendar(Calendar calendar);

  // The date written with the pattern.
  [[nodiscard]] std::string string(Date date) const;
  // The date that the whole text writes, if it matches the pattern.
  [[nodiscard]] std::optional<Date> date(std::string_view text) const;

 private:
  struct Engine;
  // The ICU formatter for the current settings, made again after a change.
  [[nodiscard]] std::shared_ptr<Engine> engine() const;

  mutable std::mutex mutex_;
  std::string format_;
  Locale locale_;
  TimeZone timeZone_;
  Calendar calendar_;
  mutable std::shared_ptr<Engine> engine_;
};

}  // namespace platform::foundation

#include "LXFoundation/FoundationExtensions/DateTimestampFormatters.h"

namespace lx::foundation {

using platform::foundation::Calendar;
using platform::foundation::DateFormatter;
using platform::foundation::ISO8601DateFormatter;
using platform::foundation::Locale;
using platform::foundation::TimeZone;

const ISO8601DateFormatter& timestampDate() {
  static const ISO8601DateFormatter formatter;
  return formatter;
}

const DateFormatter& timestampDateFallback() {
  static const DateFormatter* formatter = [] {
    auto* made = new DateFormatter();
    made->setDateFormat("yyyy-MM-dd'T'HH:mmZZZZZ");
    made->setCalendar(Calendar(Calendar::Identifier::iso8601));
    made->setTimeZone(*TimeZone::withSecondsFromGMT(0));
    made->setLocale(Locale("en_US_POSIX"));
    return made;
  }();
  return *formatter;
}

}  // namespace lx::foundation

#pragma once

// The two shared formatters of timestamps in JSON. Each is made once, on first use from any
// thread, and then only read; both may parse and format from several threads at once.

#include "Foundation/DateFormatter.h"
#include "Foundation/ISO8601DateFormatter.h"

namespace lx::foundation {

// ISO 8601 internet date-time in GMT, whole seconds: 2024-05-06T07:08:09Z; also reads
// offsets such as +02:00. The form in which the system writes timestamps.
[[nodiscard]] const platform::foundation::ISO8601DateFormatter& timestampDate();

// The same without seconds: "yyyy-MM-dd'T'HH:mmZZZZZ" (2024-05-06T07:08Z,
// 2024-05-06T07:08+02:00), ISO 8601 calendar, GMT, locale en_US_POSIX.
[[nodiscard]] const platform::foundation::DateFormatter& timestampDateFallback();

}  // namespace lx::foundation

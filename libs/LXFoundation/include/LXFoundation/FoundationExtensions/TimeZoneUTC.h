#pragma once

// The UTC time zone.

#include "Foundation/TimeZone.h"

namespace lx::foundation {

// The time zone "UTC", made anew on each call. Ends the process if the platform lacks it.
[[nodiscard]] platform::foundation::TimeZone utc();

}  // namespace lx::foundation

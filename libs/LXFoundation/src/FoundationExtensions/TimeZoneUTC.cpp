#include "LXFoundation/FoundationExtensions/TimeZoneUTC.h"

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

platform::foundation::TimeZone utc() {
  auto zone = platform::foundation::TimeZone::withIdentifier("UTC");
  if (!zone) fatalError("TimeZone with identifier UTC should be available");
  return *zone;
}

}  // namespace lx::foundation

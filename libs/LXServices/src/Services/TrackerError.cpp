#include "LXServices/Services/TrackerError.h"

namespace lx::services {

std::optional<foundation::ErrorCase> TrackerError::errorCase() const {
  static constexpr const char* names[] = {"httpStatusCode", "generic", "notHTTPResponse", "notReady", "enqueued"};
  return foundation::ErrorCase{names[value.index()], {}};
}

std::optional<foundation::Error> TrackerError::underlyingError() const {
  if (const auto* failure = as<generic>()) return failure->error;
  return std::nullopt;
}

}  // namespace lx::services

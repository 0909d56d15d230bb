#include "LXUtils/Persistence/UserDefaultsStoreable.h"

#include <cmath>

namespace lx::utils::detail {

// Integers convert from doubles only when exact and within range.
std::optional<std::int64_t> strictInteger(const platform::foundation::PropertyListValue& value) {
  if (const auto* integer = value.asInteger()) return *integer;
  if (const auto* flag = value.asBool()) return *flag ? 1 : 0;
  if (const auto* number = value.asDouble()) {
    if (!std::isfinite(*number) || std::trunc(*number) != *number) return std::nullopt;
    if (*number < -9223372036854775808.0 || *number >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(*number);
  }
  return std::nullopt;
}

std::optional<double> strictDouble(const platform::foundation::PropertyListValue& value) {
  if (const auto* number = value.asDouble()) return *number;
  if (const auto* integer = value.asInteger()) return static_cast<double>(*integer);
  if (const auto* flag = value.asBool()) return *flag ? 1.0 : 0.0;
  return std::nullopt;
}

// A flag is true, false, or a number that is exactly 1 or 0.
std::optional<bool> strictBool(const platform::foundation::PropertyListValue& value) {
  if (const auto* flag = value.asBool()) return *flag;
  if (const auto* integer = value.asInteger()) {
    if (*integer == 0 || *integer == 1) return *integer == 1;
    return std::nullopt;
  }
  if (const auto* number = value.asDouble()) {
    if (*number == 0.0 || *number == 1.0) return *number == 1.0;
  }
  return std::nullopt;
}

}  // namespace lx::utils::detail

#include "JSONFields.h"

#include <cmath>
#include <limits>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::oauth2::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

namespace {

[[noreturn]] void typeMismatch(const char* key, const char* expected) {
  throw Error(DecodingError::typeMismatch(expected, CodingContext{{key}, std::string("Expected to decode ") + expected +
                                                                             " but found another kind of value."}));
}

// The value under `key`; none when missing or null and `optional`, else the failures of a
// required key.
const nlohmann::json* field(const nlohmann::json& object, const char* key, const char* expected, bool optional) {
  requireObject(object);
  const auto found = object.find(key);
  if (found == object.end()) {
    if (optional) return nullptr;
    throw Error(DecodingError::keyNotFound(key, CodingContext{{}, std::string("No value associated with key ") + key + "."}));
  }
  if (found->is_null()) {
    if (optional) return nullptr;
    throw Error(DecodingError::valueNotFound(expected, CodingContext{{key}, std::string("Expected ") + expected +
                                                                                " value but found null instead."}));
  }
  return &*found;
}

std::int64_t int64Value(const nlohmann::json& value, const char* key) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) typeMismatch(key, "Int64");
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 2^63 is the first double beyond the range.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit) {
      typeMismatch(key, "Int64");
    }
    return static_cast<std::int64_t>(number);
  }
  typeMismatch(key, "Int64");
}

platform::foundation::Date dateValue(const nlohmann::json& value, const char* key) {
  if (!value.is_number()) typeMismatch(key, "Double");
  const double seconds = value.get<double>();
  if (!std::isfinite(seconds)) typeMismatch(key, "Double");
  return platform::foundation::Date::fromTimeIntervalSinceReferenceDate(seconds);
}

}  // namespace

void requireObject(const nlohmann::json& json) {
  if (!json.is_object()) {
    throw Error(DecodingError::typeMismatch(
        "Dictionary<String, Any>", CodingContext{{}, "Expected to decode Dictionary<String, Any> but found another kind of value."}));
  }
}

std::string requiredString(const nlohmann::json& object, const char* key) {
  const auto* value = field(object, key, "String", false);
  if (!value->is_string()) typeMismatch(key, "String");
  return value->get<std::string>();
}

std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
  const auto* value = field(object, key, "String", true);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) typeMismatch(key, "String");
  return value->get<std::string>();
}

std::int64_t requiredInt64(const nlohmann::json& object, const char* key) {
  return int64Value(*field(object, key, "Int64", false), key);
}

std::optional<std::int64_t> optionalInt64(const nlohmann::json& object, const char* key) {
  const auto* value = field(object, key, "Int64", true);
  if (value == nullptr) return std::nullopt;
  return int64Value(*value, key);
}

platform::foundation::Date requiredDate(const nlohmann::json& object, const char* key) {
  return dateValue(*field(object, key, "Double", false), key);
}

std::optional<platform::foundation::Date> optionalDate(const nlohmann::json& object, const char* key) {
  const auto* value = field(object, key, "Double", true);
  if (value == nullptr) return std::nullopt;
  return dateValue(*value, key);
}

}  // namespace lx::oauth2::detail

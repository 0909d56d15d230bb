#include "Statistics/JSONCoding.h"

#include <cmath>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::utils::detail {

using lx::foundation::CodingContext;
using lx::foundation::DecodingError;
using lx::foundation::Error;

const nlohmann::json& requireObject(const nlohmann::json& json) {
  if (!json.is_object()) {
    throw Error(DecodingError::typeMismatch(
        "Dictionary", CodingContext{{}, std::string("Expected to decode Dictionary but found ") + json.type_name()}));
  }
  return json;
}

const nlohmann::json& requireValue(const nlohmann::json& object, std::string_view key) {
  const auto position = requireObject(object).find(key);
  if (position == object.end()) {
    throw Error(DecodingError::keyNotFound(
        std::string(key), CodingContext{{}, "No value associated with key \"" + std::string(key) + "\"."}));
  }
  if (position->is_null()) {
    throw Error(DecodingError::valueNotFound(
        "value", CodingContext{{std::string(key)}, "Expected a value but found null instead."}));
  }
  return *position;
}

namespace {

[[noreturn]] void typeMismatch(std::string_view key, const char* expected, const nlohmann::json& found) {
  throw Error(DecodingError::typeMismatch(
      expected, CodingContext{{std::string(key)}, std::string("Expected to decode ") + expected + " but found " +
                                                      found.type_name()}));
}

}  // namespace

std::int64_t decodeInt64(const nlohmann::json& object, std::string_view key) {
  const auto& value = requireValue(object, key);
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(number);
  } else if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0) {
      return static_cast<std::int64_t>(number);
    }
  }
  typeMismatch(key, "Int64", value);
}

double decodeDouble(const nlohmann::json& object, std::string_view key) {
  const auto& value = requireValue(object, key);
  if (!value.is_number()) typeMismatch(key, "Double", value);
  return value.get<double>();
}

std::string decodeString(const nlohmann::json& object, std::string_view key) {
  const auto& value = requireValue(object, key);
  if (!value.is_string()) typeMismatch(key, "String", value);
  return value.get<std::string>();
}

bool containsNonFiniteNumber(const nlohmann::json& json) {
  if (json.is_number_float()) return !std::isfinite(json.get<double>());
  if (json.is_structured()) {
    for (const auto& element : json) {
      if (containsNonFiniteNumber(element)) return true;
    }
  }
  return false;
}

}  // namespace lx::utils::detail

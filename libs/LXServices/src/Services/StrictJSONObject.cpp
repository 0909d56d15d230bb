#include "StrictJSONObject.h"

#include <cmath>
#include <limits>
#include <utility>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::services::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

void throwTypeMismatch(const char* expectedType, std::vector<std::string> codingPath) {
  throw Error(DecodingError::typeMismatch(
      expectedType,
      CodingContext{std::move(codingPath), std::string("Expected to decode ") + expectedType + " but found another kind of value."}));
}

StrictJSONObject::StrictJSONObject(const nlohmann::json& value, std::vector<std::string> codingPath)
    : object_(&value), codingPath_(std::move(codingPath)) {
  if (!value.is_object()) throwTypeMismatch("Dictionary<String, Any>", codingPath_);
}

std::vector<std::string> StrictJSONObject::pathTo(std::string_view key) const {
  auto path = codingPath_;
  path.emplace_back(key);
  return path;
}

const nlohmann::json& StrictJSONObject::required(std::string_view key, const char* expectedType) const {
  const auto found = object_->find(key);
  if (found == object_->end()) {
    throw Error(DecodingError::keyNotFound(
        std::string(key), CodingContext{codingPath_, "No value associated with key " + std::string(key) + "."}));
  }
  if (found->is_null()) {
    throw Error(DecodingError::valueNotFound(
        expectedType, CodingContext{pathTo(key), std::string("Expected ") + expectedType + " value but found null instead."}));
  }
  return *found;
}

const nlohmann::json* StrictJSONObject::optional(std::string_view key) const {
  const auto found = object_->find(key);
  if (found == object_->end() || found->is_null()) return nullptr;
  return &*found;
}

std::string StrictJSONObject::requiredString(std::string_view key) const {
  const auto& value = required(key, "String");
  if (!value.is_string()) throwTypeMismatch("String", pathTo(key));
  return value.get<std::string>();
}

std::optional<std::string> StrictJSONObject::optionalString(std::string_view key) const {
  const auto* value = optional(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throwTypeMismatch("String", pathTo(key));
  return value->get<std::string>();
}

bool StrictJSONObject::requiredBool(std::string_view key) const {
  const auto& value = required(key, "Bool");
  if (!value.is_boolean()) throwTypeMismatch("Bool", pathTo(key));
  return value.get<bool>();
}

namespace {

std::int64_t int64Value(const nlohmann::json& value, const std::vector<std::string>& path) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throwTypeMismatch("Int64", path);
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // A whole number written with a fraction or exponent (42.0, 1e3) is still whole.
    const double number = value.get<double>();
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isfinite(number) && std::trunc(number) == number && number >= -limit && number < limit) {
      return static_cast<std::int64_t>(number);
    }
  }
  throwTypeMismatch("Int64", path);
}

}  // namespace

std::int64_t StrictJSONObject::requiredInt64(std::string_view key) const {
  return int64Value(required(key, "Int64"), pathTo(key));
}

std::optional<std::int64_t> StrictJSONObject::optionalInt64(std::string_view key) const {
  const auto* value = optional(key);
  if (value == nullptr) return std::nullopt;
  return int64Value(*value, pathTo(key));
}

std::optional<platform::foundation::Date> StrictJSONObject::optionalDate(
    std::string_view key, const platform::foundation::DateFormatter& formatter) const {
  const auto* value = optional(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throwTypeMismatch("String", pathTo(key));
  auto date = formatter.date(value->get_ref<const std::string&>());
  if (!date) {
    throw Error(DecodingError::dataCorrupted(
        CodingContext{pathTo(key), "Date string does not match format expected by formatter."}));
  }
  return date;
}

const nlohmann::json& StrictJSONObject::requiredArray(std::string_view key) const {
  const auto& value = required(key, "Array<Any>");
  if (!value.is_array()) throwTypeMismatch("Array<Any>", pathTo(key));
  return value;
}

std::vector<std::string> StrictJSONObject::pathToElement(std::string_view key, std::size_t index) const {
  auto path = pathTo(key);
  path.push_back("Index " + std::to_string(index));
  return path;
}

}  // namespace lx::services::detail

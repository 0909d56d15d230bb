#include "JSONReading.h"

#include <cmath>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::user::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path) {
  throw Error(DecodingError::typeMismatch(
      expected,
      CodingContext{std::move(path), std::string("Expected to decode ") + expected + " but found " + found.type_name()}));
}

ObjectReader::ObjectReader(const nlohmann::json& value, std::vector<std::string> codingPath)
    : object_(&value), codingPath_(std::move(codingPath)) {
  if (!value.is_object()) throwTypeMismatch("Dictionary", value, codingPath_);
}

const nlohmann::json* ObjectReader::find(std::string_view key) const {
  const auto position = object_->find(key);
  if (position == object_->end() || position->is_null()) return nullptr;
  return &*position;
}

std::vector<std::string> ObjectReader::pathFor(std::string_view key) const {
  auto path = codingPath_;
  path.emplace_back(key);
  return path;
}

namespace {

const nlohmann::json& required(const ObjectReader& reader, const nlohmann::json& object, std::string_view key,
                               const char* expected) {
  const auto position = object.find(key);
  if (position == object.end()) {
    throw Error(DecodingError::keyNotFound(
        std::string(key), CodingContext{reader.pathFor(key), "No value associated with key \"" + std::string(key) + "\"."}));
  }
  if (position->is_null()) {
    throw Error(DecodingError::valueNotFound(
        expected, CodingContext{reader.pathFor(key), std::string("Expected ") + expected + " value but found null instead."}));
  }
  return *position;
}

std::string asString(const nlohmann::json& value, std::vector<std::string> path) {
  if (!value.is_string()) throwTypeMismatch("String", value, std::move(path));
  return value.get<std::string>();
}

bool asBoolean(const nlohmann::json& value, std::vector<std::string> path) {
  if (!value.is_boolean()) throwTypeMismatch("Bool", value, std::move(path));
  return value.get<bool>();
}

// Integers, and numbers written with a fraction or exponent that are whole and in range.
std::int64_t asInt64(const nlohmann::json& value, std::vector<std::string> path) {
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
  throwTypeMismatch("Int64", value, std::move(path));
}

}  // namespace

std::string ObjectReader::string(std::string_view key) const {
  return asString(required(*this, *object_, key, "String"), pathFor(key));
}

bool ObjectReader::boolean(std::string_view key) const {
  return asBoolean(required(*this, *object_, key, "Bool"), pathFor(key));
}

std::int64_t ObjectReader::int64(std::string_view key) const {
  return asInt64(required(*this, *object_, key, "Int64"), pathFor(key));
}

std::optional<std::string> ObjectReader::optionalString(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return std::nullopt;
  return asString(*value, pathFor(key));
}

std::optional<bool> ObjectReader::optionalBoolean(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return std::nullopt;
  return asBoolean(*value, pathFor(key));
}

std::optional<platform::foundation::URL> ObjectReader::optionalURL(std::string_view key) const {
  const auto text = optionalString(key);
  if (!text) return std::nullopt;
  auto url = platform::foundation::URL::fromString(*text);
  if (!url) throw Error(DecodingError::dataCorrupted(CodingContext{pathFor(key), "Invalid URL string."}));
  return url;
}

}  // namespace lx::user::detail

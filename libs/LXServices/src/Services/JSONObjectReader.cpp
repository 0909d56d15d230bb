#include "Services/JSONObjectReader.h"

#include <limits>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::services::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

namespace {

std::string kindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::object: return "a dictionary";
    case nlohmann::json::value_t::array: return "an array";
    default: return "a number";
  }
}

template <class Int>
Int asInteger(const nlohmann::json& value, const CodingPath& path, std::string_view typeName) {
  if (!value.is_number()) throwTypeMismatch(typeName, value, path);
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<Int>::min() && number <= std::numeric_limits<Int>::max()) {
      return static_cast<Int>(number);
    }
  }
  throw Error(DecodingError::dataCorrupted(
      CodingContext{path, "Parsed JSON number does not fit in " + std::string(typeName) + "."}));
}

}  // namespace

CodingPath appendingKey(const CodingPath& path, std::string_view key) {
  CodingPath result = path;
  result.emplace_back(key);
  return result;
}

CodingPath appendingIndex(const CodingPath& path, std::size_t index) {
  CodingPath result = path;
  result.push_back("Index " + std::to_string(index));
  return result;
}

void throwTypeMismatch(std::string_view expectedType, const nlohmann::json& found, const CodingPath& path) {
  throw Error(DecodingError::typeMismatch(
      std::string(expectedType),
      CodingContext{path, "Expected to decode " + std::string(expectedType) + " but found " + kindName(found) + " instead."}));
}

std::string asString(const nlohmann::json& value, const CodingPath& path) {
  if (!value.is_string()) throwTypeMismatch("String", value, path);
  return value.get<std::string>();
}

bool asBoolean(const nlohmann::json& value, const CodingPath& path) {
  if (!value.is_boolean()) throwTypeMismatch("Bool", value, path);
  return value.get<bool>();
}

std::int64_t asInt64(const nlohmann::json& value, const CodingPath& path) {
  return asInteger<std::int64_t>(value, path, "Int64");
}

std::int32_t asInt32(const nlohmann::json& value, const CodingPath& path) {
  return asInteger<std::int32_t>(value, path, "Int32");
}

JSONObjectReader::JSONObjectReader(const nlohmann::json& value, CodingPath codingPath)
    : object_(&value), codingPath_(std::move(codingPath)) {
  if (!value.is_object()) throwTypeMismatch("Dictionary", value, codingPath_);
}

const nlohmann::json* JSONObjectReader::find(std::string_view key) const {
  const auto position = object_->find(key);
  if (position == object_->end() || position->is_null()) return nullptr;
  return &*position;
}

const nlohmann::json& JSONObjectReader::required(std::string_view key, std::string_view expectedType) const {
  const auto position = object_->find(key);
  if (position == object_->end()) {
    throw Error(DecodingError::keyNotFound(
        std::string(key), CodingContext{codingPath_, "No value associated with key \"" + std::string(key) + "\"."}));
  }
  if (position->is_null()) {
    throw Error(DecodingError::valueNotFound(
        std::string(expectedType),
        CodingContext{pathFor(key), "Expected " + std::string(expectedType) + " value but found null instead."}));
  }
  return *position;
}

std::string JSONObjectReader::string(std::string_view key) const { return asString(required(key, "String"), pathFor(key)); }

bool JSONObjectReader::boolean(std::string_view key) const { return asBoolean(required(key, "Bool"), pathFor(key)); }

std::int64_t JSONObjectReader::int64(std::string_view key) const { return asInt64(required(key, "Int64"), pathFor(key)); }

std::optional<bool> JSONObjectReader::optionalBoolean(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return std::nullopt;
  return asBoolean(*value, pathFor(key));
}

}  // namespace lx::services::detail

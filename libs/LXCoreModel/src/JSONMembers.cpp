#include "JSONMembers.h"

#include <limits>

#include "RichDelta/DeltaCoding.h"

namespace lx::coremodel::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;
using foundation::Result;

std::string kindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::object: return "a dictionary";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::number_float: return "a floating-point number";
    default: return "a number";
  }
}

DecodingError typeMismatchError(const std::string& expected, const nlohmann::json& found, CodingPath path) {
  return DecodingError::typeMismatch(
      expected, CodingContext{std::move(path), "Expected to decode " + expected + " but found " + kindName(found) + " instead."});
}

DecodingError valueNotFoundError(const std::string& expected, CodingPath path) {
  return DecodingError::valueNotFound(expected,
                                      CodingContext{std::move(path), "Expected " + expected + " value but found null instead."});
}

DecodingError keyNotFoundError(const std::string& key, CodingPath path) {
  return DecodingError::keyNotFound(key, CodingContext{std::move(path), "No value associated with key \"" + key + "\"."});
}

DecodingError dataCorruptedError(std::string description, CodingPath path) {
  return DecodingError::dataCorrupted(CodingContext{std::move(path), std::move(description)});
}

Error prefixedError(const Error& error, const CodingPath& prefix) {
  const auto* decoding = error.as<DecodingError>();
  if (decoding == nullptr || prefix.empty()) return error;
  CodingContext context = decoding->context();
  context.codingPath.insert(context.codingPath.begin(), prefix.begin(), prefix.end());
  switch (decoding->value()) {
    case DecodingError::Case::typeMismatch:
      return DecodingError::typeMismatch(decoding->subject(), std::move(context));
    case DecodingError::Case::valueNotFound:
      return DecodingError::valueNotFound(decoding->subject(), std::move(context));
    case DecodingError::Case::keyNotFound:
      return DecodingError::keyNotFound(decoding->subject(), std::move(context));
    case DecodingError::Case::dataCorrupted:
      break;
  }
  return DecodingError::dataCorrupted(std::move(context));
}

Error prefixedError(const Error& error, std::string component) {
  return prefixedError(error, CodingPath{std::move(component)});
}

std::string indexComponent(std::size_t index) { return "Index " + std::to_string(index); }

Result<std::string> JSONValue<std::string>::decode(const nlohmann::json& json) {
  if (!json.is_string()) return typeMismatchError("String", json);
  return json.get<std::string>();
}

Result<bool> JSONValue<bool>::decode(const nlohmann::json& json) {
  if (!json.is_boolean()) return typeMismatchError("Bool", json);
  return json.get<bool>();
}

Result<std::int64_t> JSONValue<std::int64_t>::decode(const nlohmann::json& json) {
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return DecodingError::typeMismatch(
          "Int", CodingContext{{}, "Expected to decode Int but found a number outside the signed 64-bit range instead."});
    }
    return static_cast<std::int64_t>(value);
  }
  if (json.is_number_integer()) return json.get<std::int64_t>();
  return typeMismatchError("Int", json);
}

Result<double> JSONValue<double>::decode(const nlohmann::json& json) {
  if (!json.is_number()) return typeMismatchError("Double", json);
  return json.get<double>();
}

Result<nlohmann::json> parseJSONText(std::string_view text, const delta::JSONInputLimits& limits) {
  LX_TRY(delta::detail::checkJSONLimits(text, limits));
  return delta::detail::parseJSON(text);
}

Result<ObjectMembers> ObjectMembers::make(const nlohmann::json& json) {
  if (!json.is_object()) return typeMismatchError("Dictionary", json);
  return ObjectMembers(LX_TRY(foundation::KeyedDecodingContainer::make(json)));
}

std::vector<std::string> ObjectMembers::keys() const {
  std::vector<std::string> keys;
  keys.reserve(object().size());
  for (const auto& item : object().items()) keys.push_back(item.key());
  return keys;
}

bool ObjectMembers::contains(std::string_view key) const { return find(key) != nullptr; }

const nlohmann::json* ObjectMembers::find(std::string_view key) const {
  const auto position = object().find(key);
  return position == object().end() ? nullptr : &*position;
}

// ---- throwing helpers

void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path) {
  throw Error(DecodingError::typeMismatch(
      expected, CodingContext{std::move(path),
                              std::string("Expected to decode ") + expected + " but found " + found.type_name()}));
}

void requireObject(const nlohmann::json& json, const std::vector<std::string>& path) {
  if (!json.is_object()) throwTypeMismatch("Dictionary", json, path);
}

std::string stringValue(const nlohmann::json& json) {
  if (!json.is_string()) throwTypeMismatch("String", json, {});
  return json.get<std::string>();
}

}  // namespace lx::coremodel::detail

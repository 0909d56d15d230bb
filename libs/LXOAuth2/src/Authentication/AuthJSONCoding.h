#pragma once

// Reading the members of the sign-in bodies and answers. Failures are thrown as
// lx::foundation::Error holding a DecodingError that names the key, never the value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::oauth2::authjson {

[[noreturn]] inline void throwDecoding(foundation::DecodingError error) { throw foundation::Error(std::move(error)); }

inline const nlohmann::json& requireObject(const nlohmann::json& json) {
  if (!json.is_object()) throwDecoding(foundation::DecodingError::typeMismatch("Dictionary", {{}, "expected an object"}));
  return json;
}

inline const nlohmann::json& requireMember(const nlohmann::json& json, const std::string& key) {
  const auto found = requireObject(json).find(key);
  if (found == json.end()) throwDecoding(foundation::DecodingError::keyNotFound(key, {{key}, "missing key"}));
  if (found->is_null()) throwDecoding(foundation::DecodingError::valueNotFound("Value", {{key}, "null"}));
  return *found;
}

inline std::string requireString(const nlohmann::json& json, const std::string& key) {
  const nlohmann::json& value = requireMember(json, key);
  if (!value.is_string()) throwDecoding(foundation::DecodingError::typeMismatch("String", {{key}, "expected a text"}));
  return value.get<std::string>();
}

inline std::int64_t requireInt(const nlohmann::json& json, const std::string& key) {
  const nlohmann::json& value = requireMember(json, key);
  if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX)) {
    throwDecoding(foundation::DecodingError::typeMismatch("Int", {{key}, "expected an integer"}));
  }
  return value.get<std::int64_t>();
}

inline bool requireBool(const nlohmann::json& json, const std::string& key) {
  const nlohmann::json& value = requireMember(json, key);
  if (!value.is_boolean()) throwDecoding(foundation::DecodingError::typeMismatch("Bool", {{key}, "expected a Boolean"}));
  return value.get<bool>();
}

// Absent or null: none.
inline std::optional<std::string> optionalString(const nlohmann::json& json, const std::string& key) {
  const auto found = requireObject(json).find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throwDecoding(foundation::DecodingError::typeMismatch("String", {{key}, "expected a text"}));
  return found->get<std::string>();
}

inline std::optional<std::vector<std::string>> optionalStrings(const nlohmann::json& json, const std::string& key) {
  const auto found = requireObject(json).find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  if (!found->is_array()) throwDecoding(foundation::DecodingError::typeMismatch("Array", {{key}, "expected a list"}));
  std::vector<std::string> values;
  for (const nlohmann::json& element : *found) {
    if (!element.is_string()) throwDecoding(foundation::DecodingError::typeMismatch("String", {{key}, "expected texts"}));
    values.push_back(element.get<std::string>());
  }
  return values;
}

// The JSON text of a body as bytes; none when it cannot be written (text that is not UTF-8),
// in which case the request goes without a body.
inline std::optional<platform::foundation::Data> encodedBody(const nlohmann::json& body) {
  try {
    return platform::foundation::dataFromString(body.dump());
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace lx::oauth2::authjson

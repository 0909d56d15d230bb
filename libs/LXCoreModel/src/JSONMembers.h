#pragma once

// Reading the members of JSON objects for the records of this library. Failures are thrown
// as an Error; a DecodingError gets the member's coding path in front of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel::detail {

// `error` with `prefix` put in front of its coding path when it is a DecodingError.
[[nodiscard]] foundation::Error prefixedError(const foundation::Error& error, const std::vector<std::string>& prefix);

[[noreturn]] void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path);

// Throws typeMismatch unless `json` is an object.
void requireObject(const nlohmann::json& json, const std::vector<std::string>& path);

// The member under `key` read as T with its from_json; none for a missing key or null.
template <class T>
std::optional<T> optionalMember(const nlohmann::json& object, std::string_view key,
                                const std::vector<std::string>& path = {}) {
  const auto position = object.find(key);
  if (position == object.end() || position->is_null()) return std::nullopt;
  try {
    return position->template get<T>();
  } catch (const foundation::Error& error) {
    auto memberPath = path;
    memberPath.emplace_back(key);
    throw prefixedError(error, memberPath);
  }
}

// A JSON string as its text; typeMismatch otherwise.
[[nodiscard]] std::string stringValue(const nlohmann::json& json);

}  // namespace lx::coremodel::detail

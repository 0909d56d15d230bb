#pragma once

// Strict readers of JSON object fields for the library's coded values. Failures are thrown as
// lx::foundation::Error holding a DecodingError that names the key, never the value.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/Date.h"

namespace lx::oauth2::detail {

// Fails with typeMismatch("Dictionary") unless `json` is an object.
void requireObject(const nlohmann::json& json);

// A required text: keyNotFound when missing, valueNotFound for null, typeMismatch otherwise.
[[nodiscard]] std::string requiredString(const nlohmann::json& object, const char* key);
// An optional text: missing or null gives none, another kind fails with typeMismatch.
[[nodiscard]] std::optional<std::string> optionalString(const nlohmann::json& object, const char* key);

// A whole number within the signed 64-bit range (an integral fraction such as 3600.0 counts);
// texts, fractions and numbers out of range fail with typeMismatch("Int64").
[[nodiscard]] std::int64_t requiredInt64(const nlohmann::json& object, const char* key);
[[nodiscard]] std::optional<std::int64_t> optionalInt64(const nlohmann::json& object, const char* key);

// A date as a finite number of seconds since 2001-01-01.
[[nodiscard]] platform::foundation::Date requiredDate(const nlohmann::json& object, const char* key);
[[nodiscard]] std::optional<platform::foundation::Date> optionalDate(const nlohmann::json& object, const char* key);

}  // namespace lx::oauth2::detail

#pragma once

// Strict readers of JSON objects for the statistics types: a missing key, null, or a value
// of another kind fails with the DecodingError a JSON decoder gives, thrown as an Error.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx::utils::detail {

// `json` itself when it is an object; typeMismatch otherwise.
const nlohmann::json& requireObject(const nlohmann::json& json);
// The value under `key`: keyNotFound when absent, valueNotFound when null.
const nlohmann::json& requireValue(const nlohmann::json& object, std::string_view key);

// A whole number within the signed 64-bit range (written as an integer, or as a number
// without fraction).
std::int64_t decodeInt64(const nlohmann::json& object, std::string_view key);
// Any number.
double decodeDouble(const nlohmann::json& object, std::string_view key);
std::string decodeString(const nlohmann::json& object, std::string_view key);

// Whether a NaN or an infinity stands anywhere in `json` (JSON text cannot hold one).
[[nodiscard]] bool containsNonFiniteNumber(const nlohmann::json& json);

}  // namespace lx::utils::detail

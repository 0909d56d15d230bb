#pragma once

// Strict reading of JSON objects for the service records. Every failure is thrown as an
// lx::foundation::Error holding a DecodingError with the coding path ("clientControls",
// "dlpConfiguration", ...; list elements as "Index 3"); no value that was read appears in it.
//
// Strict means: a Boolean is JSON true or false, a text is a JSON string, an integer is a JSON
// number written without fraction or exponent and within range (12.5, 1e3 and
// 9223372036854775808 are not Int64 values), a list is a JSON array.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lx::services::detail {

using CodingPath = std::vector<std::string>;

[[nodiscard]] CodingPath appendingKey(const CodingPath& path, std::string_view key);
[[nodiscard]] CodingPath appendingIndex(const CodingPath& path, std::size_t index);

[[noreturn]] void throwTypeMismatch(std::string_view expectedType, const nlohmann::json& found, const CodingPath& path);

// The value as a text, Boolean or 64-bit integer, or a thrown failure at `path`.
[[nodiscard]] std::string asString(const nlohmann::json& value, const CodingPath& path);
[[nodiscard]] bool asBoolean(const nlohmann::json& value, const CodingPath& path);
// A JSON number that does not fit (a fraction, out of range) fails with dataCorrupted; any
// other kind of value with typeMismatch.
[[nodiscard]] std::int64_t asInt64(const nlohmann::json& value, const CodingPath& path);
[[nodiscard]] std::int32_t asInt32(const nlohmann::json& value, const CodingPath& path);

class JSONObjectReader {
 public:
  // The reader of an object; throws typeMismatch("Dictionary") for any other value.
  JSONObjectReader(const nlohmann::json& value, CodingPath codingPath);

  [[nodiscard]] const CodingPath& codingPath() const { return codingPath_; }
  [[nodiscard]] CodingPath pathFor(std::string_view key) const { return appendingKey(codingPath_, key); }

  // The value under `key`; none when the key is missing or holds null.
  [[nodiscard]] const nlohmann::json* find(std::string_view key) const;
  // The value under `key`: keyNotFound when missing, valueNotFound(expectedType) for null.
  [[nodiscard]] const nlohmann::json& required(std::string_view key, std::string_view expectedType) const;

  [[nodiscard]] std::string string(std::string_view key) const;
  [[nodiscard]] bool boolean(std::string_view key) const;
  [[nodiscard]] std::int64_t int64(std::string_view key) const;
  // Missing or null gives none; another kind of value fails.
  [[nodiscard]] std::optional<bool> optionalBoolean(std::string_view key) const;

 private:
  const nlohmann::json* object_;
  CodingPath codingPath_;
};

// Each element of the JSON array `value` read by `element(json, path)`; typeMismatch("Array")
// for any other value.
template <class F>
auto decodeArray(const nlohmann::json& value, const CodingPath& path, F&& element)
    -> std::vector<decltype(element(value, path))> {
  if (!value.is_array()) throwTypeMismatch("Array", value, path);
  std::vector<decltype(element(value, path))> result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) result.push_back(element(value[i], appendingIndex(path, i)));
  return result;
}

}  // namespace lx::services::detail

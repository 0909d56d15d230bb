#pragma once

// Strict reading of a JSON object's fields for the records of the service clients: a required
// key must be present with a value of its kind, an optional key may be missing or null, keys
// not asked for are ignored. Failures are thrown as foundation::Error holding a DecodingError
// whose coding path leads to the field ("items", "Index 2", "docId"); values never appear in
// the error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"

namespace lx::services::detail {

class StrictJSONObject {
 public:
  // The object `value`, found at `codingPath`; typeMismatch("Dictionary") for another kind.
  StrictJSONObject(const nlohmann::json& value, std::vector<std::string> codingPath = {});

  [[nodiscard]] const std::vector<std::string>& codingPath() const { return codingPath_; }
  // The coding path of a field of this object.
  [[nodiscard]] std::vector<std::string> pathTo(std::string_view key) const;

  // The value under `key`: keyNotFound when missing, valueNotFound for null.
  [[nodiscard]] const nlohmann::json& required(std::string_view key, const char* expectedType) const;
  // The value under `key`, or null when missing or null.
  [[nodiscard]] const nlohmann::json* optional(std::string_view key) const;

  [[nodiscard]] std::string requiredString(std::string_view key) const;
  [[nodiscard]] std::optional<std::string> optionalString(std::string_view key) const;
  [[nodiscard]] bool requiredBool(std::string_view key) const;
  // A JSON number that is a whole number within the signed 64-bit range; 3.5, 1e30 and
  // texts fail with typeMismatch("Int64").
  [[nodiscard]] std::int64_t requiredInt64(std::string_view key) const;
  [[nodiscard]] std::optional<std::int64_t> optionalInt64(std::string_view key) const;
  // A text that `formatter` parses; dataCorrupted for a text it does not.
  [[nodiscard]] std::optional<platform::foundation::Date> optionalDate(
      std::string_view key, const platform::foundation::DateFormatter& formatter) const;
  // The list under `key` (typeMismatch("Array") for another kind) and the coding path of its
  // element at `index` ("Index 3").
  [[nodiscard]] const nlohmann::json& requiredArray(std::string_view key) const;
  [[nodiscard]] std::vector<std::string> pathToElement(std::string_view key, std::size_t index) const;

 private:
  const nlohmann::json* object_;
  std::vector<std::string> codingPath_;
};

// Throws typeMismatch for `expectedType` at `codingPath`.
[[noreturn]] void throwTypeMismatch(const char* expectedType, std::vector<std::string> codingPath);

}  // namespace lx::services::detail

#pragma once

// Strict reading of JSON objects for the records of this library. Every failure is thrown as
// an Error holding a DecodingError with the coding path; no value that was read appears in
// it, so the error can be logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/URL.h"

namespace lx::user::detail {

class ObjectReader {
 public:
  // The reader of an object; throws typeMismatch for any other value.
  ObjectReader(const nlohmann::json& value, std::vector<std::string> codingPath);

  // The value under `key`, or null when the key is missing or holds null.
  [[nodiscard]] const nlohmann::json* find(std::string_view key) const;
  [[nodiscard]] std::vector<std::string> pathFor(std::string_view key) const;

  // Required: a missing key, null or another kind of value fails.
  [[nodiscard]] std::string string(std::string_view key) const;
  [[nodiscard]] bool boolean(std::string_view key) const;
  [[nodiscard]] std::int64_t int64(std::string_view key) const;

  // Optional: a missing key or null gives none; another kind of value fails.
  [[nodiscard]] std::optional<std::string> optionalString(std::string_view key) const;
  [[nodiscard]] std::optional<bool> optionalBoolean(std::string_view key) const;
  // A URL text; a text that is no URL fails with dataCorrupted.
  [[nodiscard]] std::optional<platform::foundation::URL> optionalURL(std::string_view key) const;

 private:
  const nlohmann::json* object_;
  std::vector<std::string> codingPath_;
};

[[noreturn]] void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path);

}  // namespace lx::user::detail

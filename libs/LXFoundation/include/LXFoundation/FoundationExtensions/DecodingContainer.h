#pragma once

// KeyedDecodingContainer: a JSON object read field by field, with lenient readers for
// servers and files that give a value in more than one form (a flag as "true", a number as
// "42", a timestamp with or without seconds).
//
// Guarantees:
// - Failures are DecodingError values carrying the coding path (the container's path and
//   the key), so a record's own error handling can tell which field was malformed.
// - A "type mismatch" below is a value that is present but of another kind than the one
//   asked for; every other failure passes to the caller unchanged.
// - The container reads and never changes the JSON value, which must outlive it.
//
//   auto container = LX_TRY(KeyedDecodingContainer::make(json));
//   std::optional<bool> free = LX_TRY(container.decodeBool("free"));

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

class KeyedDecodingContainer {
 public:
  // The container of a JSON object; a typeMismatch failure for any other value.
  [[nodiscard]] static Result<KeyedDecodingContainer> make(const nlohmann::json& value,
                                                           std::vector<std::string> codingPath = {});

  [[nodiscard]] const std::vector<std::string>& codingPath() const { return codingPath_; }
  // The object read, for readers of other forms written on top of this one.
  [[nodiscard]] const nlohmann::json& object() const { return *object_; }

  // A boolean as such, or the exact texts "true" and "false". A missing key, null, and any
  // other text give none; another kind of value fails with the mismatch of reading a text.
  [[nodiscard]] Result<std::optional<bool>> decodeBool(std::string_view key) const;

  // A JSON integer, or a text that is a base-10 integer (an optional sign, digits, within the
  // signed 64-bit range). Any other text fails with OptionalError<std::int64_t>::empty
  // "Failed to decode value: Expected Int, received invalid String instead"; a missing key
  // or null fails as the decoder does.
  [[nodiscard]] Result<std::int64_t> decodeInt(std::string_view key) const;

  // The same, but a missing key, null, and a text that is no integer give none; a value that
  // is neither a number nor a text fails with the first type mismatch.
  [[nodiscard]] Result<std::optional<std::int64_t>> decodeIntIfPresent(std::string_view key) const;

  // A text in the internet date-time form (timestampDate), or the same without seconds
  // (timestampDateFallback). Any other text fails with dataCorrupted, described as
  // "Invalid `<key>` format".
  [[nodiscard]] Result<platform::foundation::Date> decodeISO8601DateWithFallback(std::string_view key) const;

 private:
  KeyedDecodingContainer(const nlohmann::json& object, std::vector<std::string> codingPath)
      : object_(&object), codingPath_(std::move(codingPath)) {}

  const nlohmann::json* object_;
  std::vector<std::string> codingPath_;
};

// The value of a base-10 integer text: an optional single "+" or "-", then one or more
// digits, within the signed 64-bit range; none for anything else.
[[nodiscard]] std::optional<std::int64_t> parseBase10Integer(std::string_view text);

}  // namespace lx::foundation

#pragma once

// Integers that a service sends either as JSON numbers or as decimal texts ("42", "-7",
// "+7"), read from a keyed container.
//
// Guarantees:
// - A JSON number is read as the platform reader reads it: one with a fraction or exponent,
//   or out of the type's range, fails with DecodingError::dataCorrupted, passed on unchanged.
// - A text is a base-10 integer when it is an optional single "+" or "-" followed by one or
//   more ASCII digits and nothing else, within the type's range.
// - The required forms: a missing key fails with keyNotFound and null with valueNotFound; a
//   text that is no integer fails with OptionalError<Int>::empty "Failed to decode value:
//   Expected Int64, received invalid String instead" (Int32 for the 32-bit form); a value that
//   is neither number nor text fails with the type mismatch of reading a text.
// - The IfPresent forms: a missing key, null, and a text that is no integer give none; a value
//   that is neither number nor text fails with the type mismatch of reading the integer.
//
//   auto container = LX_TRY(KeyedDecodingContainer::make(json));   // {"userId": "123"}
//   std::int64_t id = LX_TRY(decodeInt64(container, "userId"));     // 123

#include <cstdint>
#include <optional>
#include <string_view>

#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::services {

[[nodiscard]] foundation::Result<std::int64_t> decodeInt64(const foundation::KeyedDecodingContainer& container,
                                                           std::string_view key);
[[nodiscard]] foundation::Result<std::optional<std::int64_t>> decodeInt64IfPresent(
    const foundation::KeyedDecodingContainer& container, std::string_view key);
[[nodiscard]] foundation::Result<std::int32_t> decodeInt32(const foundation::KeyedDecodingContainer& container,
                                                           std::string_view key);
[[nodiscard]] foundation::Result<std::optional<std::int32_t>> decodeInt32IfPresent(
    const foundation::KeyedDecodingContainer& container, std::string_view key);

}  // namespace lx::services

#pragma once

// Turning an outgoing message into the text of one WebSocket frame, as the engine's JSON
// encoder does (default settings: no indentation).
//
// - A non-finite number or text that is not UTF-8 is an EncodingError, never a silent null or
//   replaced bytes; so is a value that its to_json refuses (a 32-bit field out of range).
// - The error carries no user text: its sanitized description is safe to log.

#include <string>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coreapi {

[[nodiscard]] foundation::Result<std::string> encodeJSONText(const nlohmann::json& json);

// Any message with a to_json.
template <class Message>
[[nodiscard]] foundation::Result<std::string> encodeMessage(const Message& message);

// The error raised by to_json of a message whose 32-bit field holds `value` out of range.
[[nodiscard]] foundation::EncodingError int32OutOfRange(const char* key);

// `value` as a 32-bit signed integer; throws int32OutOfRange(key) when it does not fit.
[[nodiscard]] std::int32_t checkedInt32(std::int64_t value, const char* key);

// Implementation.
[[nodiscard]] foundation::Error encodingErrorOfCurrentException();

template <class Message>
foundation::Result<std::string> encodeMessage(const Message& message) {
  nlohmann::json json;
  try {
    json = message;
  } catch (...) {
    return encodingErrorOfCurrentException();
  }
  return encodeJSONText(json);
}

}  // namespace lx::coreapi

#pragma once

// Decoding a JSON text into a record in tests, with the failure kept as an Error, and a short
// description of a DecodingError ("keyNotFound clientControls.dlpEnabled") to compare.

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::services::testing {

template <class T>
foundation::Result<T> decodeText(std::string_view text) {
  try {
    return nlohmann::json::parse(text).get<T>();
  } catch (const foundation::Error& error) {
    return error;
  }
}

// "<case> <coding path>" of a DecodingError (the key for keyNotFound is appended to the
// path); "not a DecodingError" for any other error.
inline std::string decodingFailure(const foundation::Error& error) {
  const auto* decoding = error.as<foundation::DecodingError>();
  if (decoding == nullptr) return "not a DecodingError: " + error.sanitizedDescription();
  std::string path = decoding->context().codingPathDescription();
  std::string name;
  switch (decoding->value()) {
    case foundation::DecodingError::Case::typeMismatch: name = "typeMismatch"; break;
    case foundation::DecodingError::Case::valueNotFound: name = "valueNotFound"; break;
    case foundation::DecodingError::Case::keyNotFound:
      name = "keyNotFound";
      path += (path.empty() ? "" : ".") + decoding->subject();
      break;
    case foundation::DecodingError::Case::dataCorrupted: name = "dataCorrupted"; break;
  }
  return name + " " + path;
}

template <class T>
foundation::Result<T> decodeJSON(const nlohmann::json& json) {
  try {
    return json.get<T>();
  } catch (const foundation::Error& error) {
    return error;
  }
}

// decodingFailure of decoding `json` (or of the JSON `text`); "decoded" when it decodes.
template <class T>
std::string decodingFailureOf(const nlohmann::json& json) {
  const auto result = decodeJSON<T>(json);
  if (result.isSuccess()) return "decoded";
  return decodingFailure(*result.error());
}
template <class T>
std::string decodingFailureOf(std::string_view text) {
  return decodingFailureOf<T>(nlohmann::json::parse(text));
}

}  // namespace lx::services::testing

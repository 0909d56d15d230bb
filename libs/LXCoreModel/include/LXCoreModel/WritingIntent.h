#pragma once

// WritingIntent: why the user writes a document, as the checking service knows it. Closed:
// decoding a string other than the two raw values fails with DecodingError::dataCorrupted.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::coremodel {

enum class WritingIntent {
  default_,           // "DEFAULT"
  assignmentWriting,  // "ASSIGNMENT_WRITING"
};

[[nodiscard]] std::string rawValue(WritingIntent intent);
// The case of that raw value; none for any other text.
[[nodiscard]] std::optional<WritingIntent> writingIntentFromRawValue(std::string_view rawValue);

void to_json(nlohmann::json& json, WritingIntent intent);
void from_json(const nlohmann::json& json, WritingIntent& intent);

}  // namespace lx::coremodel

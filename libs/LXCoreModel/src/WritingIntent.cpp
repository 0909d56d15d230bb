#include "LXCoreModel/WritingIntent.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {

std::string rawValue(WritingIntent intent) {
  return intent == WritingIntent::default_ ? "DEFAULT" : "ASSIGNMENT_WRITING";
}

std::optional<WritingIntent> writingIntentFromRawValue(std::string_view rawValue) {
  if (rawValue == "DEFAULT") return WritingIntent::default_;
  if (rawValue == "ASSIGNMENT_WRITING") return WritingIntent::assignmentWriting;
  return std::nullopt;
}

void to_json(nlohmann::json& json, WritingIntent intent) { json = rawValue(intent); }

void from_json(const nlohmann::json& json, WritingIntent& intent) {
  using foundation::CodingContext;
  using foundation::DecodingError;
  if (!json.is_string()) {
    throw foundation::Error(DecodingError::typeMismatch(
        "String", CodingContext{{}, std::string("Expected to decode String but found ") + json.type_name()}));
  }
  const auto found = writingIntentFromRawValue(json.get_ref<const std::string&>());
  if (!found) {
    throw foundation::Error(
        DecodingError::dataCorrupted(CodingContext{{}, "Cannot initialize WritingIntent from invalid String value"}));
  }
  intent = *found;
}

}  // namespace lx::coremodel

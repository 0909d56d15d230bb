#include "LXFoundation/Foundation/CodableDate.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

using platform::foundation::Date;
using platform::foundation::DateFormatter;

std::string CodableDateError::localizedDescription() const {
  return "Invalid date: `" + text_ + "`, using format: " + format_;
}

namespace detail {

std::optional<Date> decodeCodableDate(const nlohmann::json& json, const DateFormatter& formatter) {
  std::optional<Error> failure;
  if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    if (auto date = formatter.date(text)) return date;
    failure = CodableDateError::failedToParseDate(text, formatter.dateFormat());
  } else if (json.is_null()) {
    failure = DecodingError::valueNotFound("String", CodingContext{{}, "Expected String value but found null instead."});
  } else {
    failure = DecodingError::typeMismatch("String", CodingContext{{}, "Expected to decode String but found another kind."});
  }
  static const Logger logger(Logger::Name::dataStorage());
  logger.error([&] { return Logger::Message("Failed to parse date ", failure->sanitizedDescription()); });
  return std::nullopt;
}

void encodeCodableDate(nlohmann::json& json, const std::optional<Date>& date, const DateFormatter& formatter) {
  if (date) {
    json = formatter.string(*date);
  } else {
    json = nullptr;
  }
}

void encodeCodableDate(nlohmann::json& object, std::string_view key, const std::optional<Date>& date,
                       const DateFormatter& formatter) {
  if (date) object[std::string(key)] = formatter.string(*date);
}

}  // namespace detail
}  // namespace lx::foundation

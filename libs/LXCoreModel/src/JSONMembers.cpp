#include "JSONMembers.h"

namespace lx::coremodel::detail {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

Error prefixedError(const Error& error, const std::vector<std::string>& prefix) {
  const auto* decoding = error.as<DecodingError>();
  if (decoding == nullptr) return error;
  CodingContext context = decoding->context();
  context.codingPath.insert(context.codingPath.begin(), prefix.begin(), prefix.end());
  switch (decoding->value()) {
    case DecodingError::Case::typeMismatch:
      return DecodingError::typeMismatch(decoding->subject(), std::move(context));
    case DecodingError::Case::valueNotFound:
      return DecodingError::valueNotFound(decoding->subject(), std::move(context));
    case DecodingError::Case::keyNotFound:
      return DecodingError::keyNotFound(decoding->subject(), std::move(context));
    case DecodingError::Case::dataCorrupted:
      break;
  }
  return DecodingError::dataCorrupted(std::move(context));
}

void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path) {
  throw Error(DecodingError::typeMismatch(
      expected, CodingContext{std::move(path),
                              std::string("Expected to decode ") + expected + " but found " + found.type_name()}));
}

void requireObject(const nlohmann::json& json, const std::vector<std::string>& path) {
  if (!json.is_object()) throwTypeMismatch("Dictionary", json, path);
}

std::string stringValue(const nlohmann::json& json) {
  if (!json.is_string()) throwTypeMismatch("String", json, {});
  return json.get<std::string>();
}

}  // namespace lx::coremodel::detail

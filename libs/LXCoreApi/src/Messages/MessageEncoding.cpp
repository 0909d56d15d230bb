#include "LXCoreApi/Messages/MessageEncoding.h"

#include <cmath>
#include <limits>

#include "LXFoundation/FoundationExtensions/JSONFile.h"

namespace lx::coreapi {

namespace {

bool hasNonFiniteNumber(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::number_float: return !std::isfinite(json.get<double>());
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
      for (const auto& element : json) {
        if (hasNonFiniteNumber(element)) return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

foundation::Error encodingErrorOfCurrentException() { return foundation::JSONFile::encodingErrorFromCurrentException(); }

foundation::Result<std::string> encodeJSONText(const nlohmann::json& json) {
  if (hasNonFiniteNumber(json)) {
    return foundation::Error(foundation::EncodingError::invalidValue({{}, "Non-finite number"}));
  }
  try {
    return json.dump();
  } catch (...) {
    return encodingErrorOfCurrentException();
  }
}

foundation::EncodingError int32OutOfRange(const char* key) {
  return foundation::EncodingError::invalidValue({{key}, "Value does not fit a 32-bit signed integer"});
}

std::int32_t checkedInt32(std::int64_t value, const char* key) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw foundation::Error(int32OutOfRange(key));
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace lx::coreapi

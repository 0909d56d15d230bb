#include "LXUtils/Persistence/UserDefaultsCodable.h"

namespace lx::utils {

nlohmann::json jsonFromDate(platform::foundation::Date date) { return date.timeIntervalSinceReferenceDate(); }

std::optional<platform::foundation::Date> dateFromJSON(const nlohmann::json& json) {
  if (!json.is_number()) return std::nullopt;
  return platform::foundation::Date::fromTimeIntervalSinceReferenceDate(json.get<double>());
}

namespace detail {

std::optional<std::string> storedJSONText(const platform::foundation::UserDefaults& defaults, const std::string& key) {
  if (auto text = defaults.string(key)) return text;
  if (auto bytes = defaults.data(key)) return platform::foundation::stringFromData(*bytes);
  return std::nullopt;
}

std::optional<std::string> userDefaultsJSONText(const nlohmann::json& json) {
  // nlohmann keeps object keys sorted and never escapes '/'; strict UTF-8 checking throws.
  try {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace detail
}  // namespace lx::utils

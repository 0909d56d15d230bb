#include "LXCoreModel/JSONDecoder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

using foundation::Result;
using platform::foundation::Date;

JSONDateRule JSONDateRule::formatted(std::shared_ptr<const platform::foundation::DateFormatter> formatter) {
  JSONDateRule rule;
  rule.formatter_ = std::move(formatter);
  return rule;
}

Result<Date> JSONDateRule::decode(const nlohmann::json& json) const {
  if (!formatter_) {
    if (!json.is_number()) return detail::typeMismatchError("Double", json);
    const double seconds = json.get<double>();
    if (!std::isfinite(seconds)) return detail::dataCorruptedError("Date is not a finite number of seconds.");
    return Date::fromTimeIntervalSinceReferenceDate(seconds);
  }
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  if (auto date = formatter_->date(json.get_ref<const std::string&>())) return *date;
  return detail::dataCorruptedError("Date string does not match format expected by formatter.");
}

nlohmann::json JSONDateRule::encode(Date date) const {
  if (!formatter_) return date.timeIntervalSinceReferenceDate();
  return formatter_->string(date);
}

Result<nlohmann::json> JSONDecoder::parse(std::string_view text) const { return detail::parseJSONText(text); }

}  // namespace lx::coremodel

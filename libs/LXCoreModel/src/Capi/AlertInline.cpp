#include "LXCoreModel/Capi/AlertInline.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

std::string rawValue(AlertInline value) { return value == AlertInline::inline_ ? "inline" : "not_inline"; }

std::optional<AlertInline> alertInlineFromRawValue(std::string_view rawValue) {
  if (rawValue == "inline") return AlertInline::inline_;
  if (rawValue == "not_inline") return AlertInline::notInline;
  return std::nullopt;
}

foundation::Result<AlertInline> decodeAlertInline(const nlohmann::json& json) {
  const std::string text = LX_TRY(detail::decodeValue<std::string>(json));
  const auto found = alertInlineFromRawValue(text);
  if (!found) return detail::dataCorruptedError("Cannot initialize Inline from invalid String value");
  return *found;
}

}  // namespace lx::coremodel

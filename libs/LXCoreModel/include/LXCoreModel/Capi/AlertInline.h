#pragma once

// AlertInline (also spelled Alert::Inline): whether the checking service allows a suggestion
// to be shown inline. Closed: "inline" and "not_inline" only.
//
// Guarantees:
// - Created from its raw value; any other text gives none.
// - Equality and hashing are those of the raw value (one case, one text).
// - JSON: one string. Any other string fails with DecodingError::dataCorrupted, a value that
//   is not a string with typeMismatch. Alerts are never encoded, so there is no encoding.
//
//   alertInlineFromRawValue("not_inline");   // AlertInline::notInline
//   alertInlineFromRawValue("INLINE");       // none

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

enum class AlertInline {
  inline_,    // "inline"
  notInline,  // "not_inline"
};

[[nodiscard]] std::string rawValue(AlertInline value);
// The case of that raw value (exact, case-sensitive); none for any other text.
[[nodiscard]] std::optional<AlertInline> alertInlineFromRawValue(std::string_view rawValue);

[[nodiscard]] foundation::Result<AlertInline> decodeAlertInline(const nlohmann::json& json);

}  // namespace lx::coremodel

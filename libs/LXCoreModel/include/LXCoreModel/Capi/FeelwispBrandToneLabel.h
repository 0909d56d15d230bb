#pragma once

// FeelwispBrandToneLabel: the service's flag on a detected tone that is one of the
// organisation's brand tones ("on" / "off"). Closed: building one from another text gives
// none; decoding another string fails with DecodingError::dataCorrupted, and a JSON value
// that is not a string with DecodingError::typeMismatch.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

enum class FeelwispBrandToneLabel {
  on,   // "on"
  off,  // "off"
};

[[nodiscard]] std::string rawValue(FeelwispBrandToneLabel label);
// The case of that raw value (exact, case-sensitive); none for any other text.
[[nodiscard]] std::optional<FeelwispBrandToneLabel> feelwispBrandToneLabelFromRawValue(std::string_view rawValue);

[[nodiscard]] foundation::Result<FeelwispBrandToneLabel> decodeFeelwispBrandToneLabel(const nlohmann::json& json);
void to_json(nlohmann::json& json, FeelwispBrandToneLabel label);
// Throws the Error of decodeFeelwispBrandToneLabel.
void from_json(const nlohmann::json& json, FeelwispBrandToneLabel& label);

}  // namespace lx::coremodel

#pragma once

// ToneSlider: the tone choices an alert about tone offers, each an emoji identifier and a
// name, in the order sent.
//
// Guarantees:
// - The service sends the slider as one JSON string whose text is a JSON array of choice
//   objects. decode() reads that string and parses its text on its own (within the default
//   JSONInputLimits) as the array. A value that is not a string (null included) fails with
//   DecodingError::typeMismatch; a text that is not JSON with dataCorrupted; JSON of another
//   shape, or a choice member of the wrong kind, with the error naming it. One bad choice
//   fails the whole slider.
// - Equality and hashing go by the choices, element by element; an absent field equals only
//   an absent one.
//
//   auto slider = ToneSlider::decode(nlohmann::json(R"([{"emoji_id": "smile", "name": "Joyful"}])"));

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct ToneSlider {
  struct Choice {
    std::optional<std::string> emojiID;  // "emoji_id"
    std::optional<std::string> name;     // "name"

    // One choice object; the members are optional texts.
    [[nodiscard]] static foundation::Result<Choice> decode(const nlohmann::json& json);
    friend bool operator==(const Choice&, const Choice&) = default;
  };

  std::vector<Choice> choices;

  // The slider of one JSON string holding the array's text.
  [[nodiscard]] static foundation::Result<ToneSlider> decode(const nlohmann::json& json);
  // The slider of the array's text itself (init(from:) with a text).
  [[nodiscard]] static foundation::Result<ToneSlider> fromText(std::string_view text);

  friend bool operator==(const ToneSlider&, const ToneSlider&) = default;
};

// Written only when present.
void to_json(nlohmann::json& json, const ToneSlider::Choice& choice);

[[nodiscard]] std::size_t hashValue(const ToneSlider::Choice& choice);
[[nodiscard]] std::size_t hashValue(const ToneSlider& slider);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::ToneSlider::Choice> {
  std::size_t operator()(const lx::coremodel::ToneSlider::Choice& choice) const noexcept {
    return lx::coremodel::hashValue(choice);
  }
};
template <>
struct std::hash<lx::coremodel::ToneSlider> {
  std::size_t operator()(const lx::coremodel::ToneSlider& slider) const noexcept {
    return lx::coremodel::hashValue(slider);
  }
};

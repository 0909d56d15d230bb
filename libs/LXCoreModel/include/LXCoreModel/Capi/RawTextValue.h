#pragma once

// RawTextValue: the shape of the service's open word sets (mute states, promotion kinds,
// underline styles, ...): one text `rawValue`, any text accepted and kept exactly.
//
// Guarantees:
// - Construction never fails, trims nothing and folds no case.
// - Equality and hashing go by the text alone (case-sensitive), so a value from JSON, from a
//   named constant and from a constructor with the same text are equal and hash alike.
// - JSON: one string holding the text, written and read unchanged (the empty string
//   included). Any other JSON value fails to decode with DecodingError::typeMismatch.
//
//   struct MuteType : RawTextValue<MuteType> {
//     using RawTextValue::RawTextValue;
//     static const MuteType& notMuted();
//   };

#include <concepts>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

namespace detail {
struct RawTextValueTag {};
// The text of a JSON string; typeMismatch ("String") for any other value.
[[nodiscard]] foundation::Result<std::string> decodeRawText(const nlohmann::json& json);
void encodeRawText(nlohmann::json& json, const std::string& text);
}  // namespace detail

template <class Derived>
struct RawTextValue : detail::RawTextValueTag {
  std::string rawValue;

  RawTextValue() = default;
  explicit RawTextValue(std::string rawValue) : rawValue(std::move(rawValue)) {}

  // The value of one JSON string.
  [[nodiscard]] static foundation::Result<Derived> decode(const nlohmann::json& json) {
    auto text = detail::decodeRawText(json);
    if (text.isFailure()) return *text.error();
    return Derived(std::move(text).get());
  }

  friend bool operator==(const Derived& a, const Derived& b) { return a.rawValue == b.rawValue; }
  friend void to_json(nlohmann::json& json, const Derived& value) { detail::encodeRawText(json, value.rawValue); }
  friend std::ostream& operator<<(std::ostream& out, const Derived& value) { return out << value.rawValue; }
};

}  // namespace lx::coremodel

template <class T>
  requires std::derived_from<T, lx::coremodel::detail::RawTextValueTag>
struct std::hash<T> {
  std::size_t operator()(const T& value) const noexcept { return std::hash<std::string>{}(value.rawValue); }
};

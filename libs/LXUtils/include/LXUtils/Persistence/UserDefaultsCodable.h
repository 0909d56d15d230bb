#pragma once

// JSON-coded values in user defaults.
//
// A type T follows UserDefaultsCodable when it has to_json/from_json (nlohmann::json) and
// declares it:
//   template <> inline constexpr bool enableUserDefaultsCodable<InstallerInfo> = true;
// UDCodableWrapper<T> stores any such T without the declaration.
//
// Guarantees:
// - Written as one line of JSON text with object keys sorted, no spaces, and '/' written
//   as a plain slash. Dates inside records are numbers of seconds since 2001-01-01: use
//   jsonFromDate/dateFromJSON in to_json/from_json. A value that cannot be encoded (an
//   exception from to_json, text that is not UTF-8) is not written: the key keeps its
//   earlier content.
// - Read from stored text; when the key holds no text, from stored bytes (what other
//   writers may have stored). Text that does not decode gives none, and the bytes are then
//   not tried. Nothing is logged or thrown.
//
//   storage.setValue(UDCodableWrapper<UserModel>(user), UserDefaultsKey::user);
//   auto user = storage.getValue<std::optional<UDCodableWrapper<UserModel>>>(UserDefaultsKey::user);

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "LXUtils/Persistence/UserDefaultsStoreable.h"

namespace lx::utils {

template <class T>
inline constexpr bool enableUserDefaultsCodable = false;

template <class T>
concept UserDefaultsCodable = enableUserDefaultsCodable<T> && requires(const T& value, const nlohmann::json& json) {
  { nlohmann::json(value) };
  { json.get<T>() } -> std::same_as<T>;
};

// A date as the JSON coders of the platform write it by default: seconds since 2001-01-01.
[[nodiscard]] nlohmann::json jsonFromDate(platform::foundation::Date date);
// Reads such a number; none for anything else.
[[nodiscard]] std::optional<platform::foundation::Date> dateFromJSON(const nlohmann::json& json);

namespace detail {
// The text under `key`, else the bytes under `key` as text; none when neither is stored.
std::optional<std::string> storedJSONText(const platform::foundation::UserDefaults& defaults, const std::string& key);
// The one-line sorted-keys text of `json`; none when it holds text that is not UTF-8.
std::optional<std::string> userDefaultsJSONText(const nlohmann::json& json);
}  // namespace detail

template <UserDefaultsCodable T>
  requires(!UserDefaultsRawRepresentable<T> && !UserDefaultsLosslessStringConvertible<T>)
struct UserDefaultsConversion<T> {
  static std::optional<T> fromUserDefaults(const platform::foundation::UserDefaults& defaults, const std::string& key) {
    auto text = detail::storedJSONText(defaults, key);
    if (!text) return std::nullopt;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    try {
      return json.get<T>();
    } catch (...) {
      return std::nullopt;
    }
  }
  static void saveToUserDefaults(const T& value, platform::foundation::UserDefaults& defaults, const std::string& key) {
    std::optional<std::string> text;
    try {
      text = detail::userDefaultsJSONText(nlohmann::json(value));
    } catch (...) {
      return;
    }
    if (text) defaults.set(platform::foundation::PropertyListValue(std::move(*text)), key);
  }
};

// Any JSON-coded T, stored as UserDefaultsCodable. Encodes exactly as `object` does.
template <class T>
struct UDCodableWrapper {
  T object;

  UDCodableWrapper() = default;
  explicit UDCodableWrapper(T object) : object(std::move(object)) {}

  friend bool operator==(const UDCodableWrapper&, const UDCodableWrapper&) = default;
};

template <class T>
void to_json(nlohmann::json& json, const UDCodableWrapper<T>& wrapper) {
  json = wrapper.object;
}
template <class T>
void from_json(const nlohmann::json& json, UDCodableWrapper<T>& wrapper) {
  wrapper.object = json.get<T>();
}

template <class T>
inline constexpr bool enableUserDefaultsCodable<UDCodableWrapper<T>> = true;

}  // namespace lx::utils

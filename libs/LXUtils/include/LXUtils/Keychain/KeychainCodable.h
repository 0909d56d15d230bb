#pragma once

// The keychain form of a type with a JSON coding: its compact JSON text. A type opts in with
//
//   template <> struct lx::utils::KeychainStoreable<Credentials> : lx::utils::KeychainCodable<Credentials> {};
//
// Values that cannot be encoded give no bytes (the storage then deletes the item); bytes
// that do not decode read as none.

#include <optional>

#include <nlohmann/json.hpp>

#include "LXUtils/Keychain/KeychainStoreable.h"

namespace lx::utils {

template <class T>
struct KeychainCodable {
  static std::optional<T> fromKeychainData(const std::optional<Data>& data) {
    if (!data) return std::nullopt;
    try {
      return nlohmann::json::parse(data->begin(), data->end()).template get<T>();
    } catch (...) {
      return std::nullopt;
    }
  }
  static std::optional<Data> makeKeychainData(const T& value) {
    try {
      const std::string text = nlohmann::json(value).dump();
      return Data(text.begin(), text.end());
    } catch (...) {
      return std::nullopt;
    }
  }
};

}  // namespace lx::utils

#pragma once

// KeychainStoreable<T>: the bytes a value of T is kept as in the keychain, and back.
//
// Each storeable type has a specialisation with two functions:
//   static std::optional<T> fromKeychainData(const std::optional<Data>& data);  // none: not readable
//   static std::optional<Data> makeKeychainData(const T& value);                // none: store nothing
//
// Given here: text (UTF-8 bytes; bytes that are not UTF-8 read as none), flags (one byte, 0x01
// for true; any other first byte reads as false, no bytes as none), bytes (unchanged) and
// may-be-absent values of a storeable type. Types with a JSON coding derive their
// specialisation from KeychainCodable (KeychainCodable.h).

#include <concepts>
#include <optional>
#include <string>

#include "Foundation/Data.h"

namespace lx::utils {

using platform::foundation::Data;

template <class T>
struct KeychainStoreable;

template <class T>
concept KeychainStoreableType = requires(const T& value, const std::optional<Data>& data) {
  { KeychainStoreable<T>::fromKeychainData(data) } -> std::same_as<std::optional<T>>;
  { KeychainStoreable<T>::makeKeychainData(value) } -> std::same_as<std::optional<Data>>;
};

namespace detail {
[[nodiscard]] bool isValidUTF8(const Data& data);
}

template <>
struct KeychainStoreable<std::string> {
  static std::optional<std::string> fromKeychainData(const std::optional<Data>& data) {
    if (!data || !detail::isValidUTF8(*data)) return std::nullopt;
    return std::string(data->begin(), data->end());
  }
  static std::optional<Data> makeKeychainData(const std::string& value) { return Data(value.begin(), value.end()); }
};

template <>
struct KeychainStoreable<bool> {
  static std::optional<bool> fromKeychainData(const std::optional<Data>& data) {
    if (!data || data->empty()) return std::nullopt;
    return data->front() == 0x01;
  }
  static std::optional<Data> makeKeychainData(const bool& value) { return Data{value ? std::uint8_t{1} : std::uint8_t{0}}; }
};

template <>
struct KeychainStoreable<Data> {
  static std::optional<Data> fromKeychainData(const std::optional<Data>& data) { return data; }
  static std::optional<Data> makeKeychainData(const Data& value) { return value; }
};

template <KeychainStoreableType W>
struct KeychainStoreable<std::optional<W>> {
  static std::optional<std::optional<W>> fromKeychainData(const std::optional<Data>& data) {
    if (!data) return std::nullopt;
    return std::optional<std::optional<W>>(KeychainStoreable<W>::fromKeychainData(data));
  }
  static std::optional<Data> makeKeychainData(const std::optional<W>& value) {
    if (!value) return std::nullopt;
    return KeychainStoreable<W>::makeKeychainData(*value);
  }
};

}  // namespace lx::utils

#pragma once

// The stored form of every value type kept in user defaults.
//
// A type T is UserDefaultsStoreable when UserDefaultsConversion<T> gives
//   static std::optional<T> fromUserDefaults(const UserDefaults&, const std::string& key);
//   static void saveToUserDefaults(const T&, UserDefaults&, const std::string& key);
// Both receive the full stored key. Reading never fails: nothing stored, or something that
// cannot be read as T, gives none.
//
// Provided here:
// - primitives (the kinds the store holds natively; they may be elements of stored arrays,
//   sets and dictionaries): std::string, std::int64_t, bool, double, Date, Data, arrays of
//   primitives and dictionaries from text to primitives;
// - URL (stored as its absolute text), sets of primitives (stored as arrays);
// - std::optional<T>: none is never stored, writing none removes the key, and reading gives
//   none (not a present none) when T's read gives none;
// - types that opt in by specialising UserDefaultsRawRepresentation (stored as their raw
//   value) or UserDefaultsStringConversion (stored as their text form);
// - JSON-coded types: see UserDefaultsCodable.h.
//
// Integers, flags and doubles read through the store's own conversions once something is
// stored under the key: text "12" reads as the integer 12, text "YES" as true, and a stored
// object that is no number reads as 0 (false). Elements of arrays, sets and dictionaries
// convert strictly: text never reads as a number; numbers convert between integer, double
// and flag only when exact (a flag is 0 or 1); any element that does not convert makes the
// whole value none.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/Date.h"
#include "Foundation/PropertyList.h"
#include "Foundation/URL.h"
#include "Foundation/UserDefaults.h"

namespace lx::utils {

// Specialised for every stored type; the primary template has no members.
template <class T>
struct UserDefaultsConversion {};

template <class T>
concept UserDefaultsStoreable =
    requires(const platform::foundation::UserDefaults& defaults, platform::foundation::UserDefaults& target,
             const T& value, const std::string& key) {
      { UserDefaultsConversion<T>::fromUserDefaults(defaults, key) } -> std::same_as<std::optional<T>>;
      UserDefaultsConversion<T>::saveToUserDefaults(value, target, key);
    };

// The two requirements as free functions.
template <UserDefaultsStoreable T>
[[nodiscard]] std::optional<T> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                const std::string& key) {
  return UserDefaultsConversion<T>::fromUserDefaults(defaults, key);
}
template <UserDefaultsStoreable T>
void saveToUserDefaults(const T& value, platform::foundation::UserDefaults& defaults, const std::string& key) {
  UserDefaultsConversion<T>::saveToUserDefaults(value, defaults, key);
}

// ---- Primitives ---------------------------------------------------------------------------

// How a primitive converts to and from a property-list value (element conversions).
template <class T>
struct UserDefaultsPrimitiveTraits {};

template <class T>
concept UserDefaultsPrimitive =
    requires(const platform::foundation::PropertyListValue& plist, const T& value) {
      { UserDefaultsPrimitiveTraits<T>::fromPropertyList(plist) } -> std::same_as<std::optional<T>>;
      { UserDefaultsPrimitiveTraits<T>::toPropertyList(value) } -> std::same_as<platform::foundation::PropertyListValue>;
    };

namespace detail {
std::optional<std::int64_t> strictInteger(const platform::foundation::PropertyListValue& value);
std::optional<double> strictDouble(const platform::foundation::PropertyListValue& value);
std::optional<bool> strictBool(const platform::foundation::PropertyListValue& value);
}  // namespace detail

template <>
struct UserDefaultsPrimitiveTraits<std::string> {
  static std::optional<std::string> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    if (const auto* text = value.asString()) return *text;
    return std::nullopt;
  }
  static platform::foundation::PropertyListValue toPropertyList(const std::string& value) { return value; }
};
template <>
struct UserDefaultsPrimitiveTraits<std::int64_t> {
  static std::optional<std::int64_t> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    return detail::strictInteger(value);
  }
  static platform::foundation::PropertyListValue toPropertyList(std::int64_t value) { return value; }
};
template <>
struct UserDefaultsPrimitiveTraits<double> {
  static std::optional<double> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    return detail::strictDouble(value);
  }
  static platform::foundation::PropertyListValue toPropertyList(double value) { return value; }
};
template <>
struct UserDefaultsPrimitiveTraits<bool> {
  static std::optional<bool> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    return detail::strictBool(value);
  }
  static platform::foundation::PropertyListValue toPropertyList(bool value) { return value; }
};
template <>
struct UserDefaultsPrimitiveTraits<platform::foundation::Date> {
  static std::optional<platform::foundation::Date> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    if (const auto* date = value.asDate()) return *date;
    return std::nullopt;
  }
  static platform::foundation::PropertyListValue toPropertyList(platform::foundation::Date value) { return value; }
};
template <>
struct UserDefaultsPrimitiveTraits<platform::foundation::Data> {
  static std::optional<platform::foundation::Data> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    if (const auto* data = value.asData()) return *data;
    return std::nullopt;
  }
  static platform::foundation::PropertyListValue toPropertyList(const platform::foundation::Data& value) {
    return value;
  }
};
template <UserDefaultsPrimitive E>
struct UserDefaultsPrimitiveTraits<std::vector<E>> {
  static std::optional<std::vector<E>> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    const auto* array = value.asArray();
    if (array == nullptr) return std::nullopt;
    std::vector<E> result;
    result.reserve(array->size());
    for (const auto& element : *array) {
      auto converted = UserDefaultsPrimitiveTraits<E>::fromPropertyList(element);
      if (!converted) return std::nullopt;
      result.push_back(std::move(*converted));
    }
    return result;
  }
  static platform::foundation::PropertyListValue toPropertyList(const std::vector<E>& value) {
    platform::foundation::PropertyListValue::Array array;
    array.reserve(value.size());
    for (const auto& element : value) array.push_back(UserDefaultsPrimitiveTraits<E>::toPropertyList(element));
    return array;
  }
};
template <UserDefaultsPrimitive V>
struct UserDefaultsPrimitiveTraits<std::map<std::string, V>> {
  static std::optional<std::map<std::string, V>> fromPropertyList(const platform::foundation::PropertyListValue& value) {
    const auto* dictionary = value.asDictionary();
    if (dictionary == nullptr) return std::nullopt;
    std::map<std::string, V> result;
    for (const auto& [key, element] : *dictionary) {
      auto converted = UserDefaultsPrimitiveTraits<V>::fromPropertyList(element);
      if (!converted) return std::nullopt;
      result.emplace(key, std::move(*converted));
    }
    return result;
  }
  static platform::foundation::PropertyListValue toPropertyList(const std::map<std::string, V>& value) {
    platform::foundation::PropertyListValue::Dictionary dictionary;
    for (const auto& [key, element] : value) dictionary.emplace(key, UserDefaultsPrimitiveTraits<V>::toPropertyList(element));
    return dictionary;
  }
};

// Text: the store's text reading (numbers read as their text).
template <>
struct UserDefaultsConversion<std::string> {
  static std::optional<std::string> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                     const std::string& key) {
    return defaults.string(key);
  }
  static void saveToUserDefaults(const std::string& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<std::int64_t> {
  static std::optional<std::int64_t> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                      const std::string& key) {
    if (!defaults.object(key)) return std::nullopt;
    return defaults.integer(key);
  }
  static void saveToUserDefaults(std::int64_t value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<bool> {
  static std::optional<bool> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                              const std::string& key) {
    if (!defaults.object(key)) return std::nullopt;
    return defaults.bool_(key);
  }
  static void saveToUserDefaults(bool value, platform::foundation::UserDefaults& defaults, const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<double> {
  static std::optional<double> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                const std::string& key) {
    if (!defaults.object(key)) return std::nullopt;
    return defaults.double_(key);
  }
  static void saveToUserDefaults(double value, platform::foundation::UserDefaults& defaults, const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<platform::foundation::Date> {
  static std::optional<platform::foundation::Date> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                                    const std::string& key) {
    auto object = defaults.object(key);
    if (!object || object->asDate() == nullptr) return std::nullopt;
    return *object->asDate();
  }
  static void saveToUserDefaults(platform::foundation::Date value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<platform::foundation::Data> {
  static std::optional<platform::foundation::Data> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                                    const std::string& key) {
    return defaults.data(key);
  }
  static void saveToUserDefaults(const platform::foundation::Data& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value), key);
  }
};

template <>
struct UserDefaultsConversion<platform::foundation::URL> {
  static std::optional<platform::foundation::URL> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                                   const std::string& key) {
    auto text = defaults.string(key);
    if (!text) return std::nullopt;
    return platform::foundation::URL::fromString(*text);
  }
  static void saveToUserDefaults(const platform::foundation::URL& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(value.absoluteString()), key);
  }
};

template <UserDefaultsPrimitive E>
struct UserDefaultsConversion<std::vector<E>> {
  static std::optional<std::vector<E>> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                        const std::string& key) {
    auto object = defaults.object(key);
    if (!object) return std::nullopt;
    return UserDefaultsPrimitiveTraits<std::vector<E>>::fromPropertyList(*object);
  }
  static void saveToUserDefaults(const std::vector<E>& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(UserDefaultsPrimitiveTraits<std::vector<E>>::toPropertyList(value), key);
  }
};

template <UserDefaultsPrimitive V>
struct UserDefaultsConversion<std::map<std::string, V>> {
  static std::optional<std::map<std::string, V>> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                                  const std::string& key) {
    auto object = defaults.object(key);
    if (!object) return std::nullopt;
    return UserDefaultsPrimitiveTraits<std::map<std::string, V>>::fromPropertyList(*object);
  }
  static void saveToUserDefaults(const std::map<std::string, V>& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    defaults.set(UserDefaultsPrimitiveTraits<std::map<std::string, V>>::toPropertyList(value), key);
  }
};

namespace detail {
// A stored array whose elements are all E, collected into the set S.
template <class S, class E>
std::optional<S> setFromUserDefaults(const platform::foundation::UserDefaults& defaults, const std::string& key) {
  auto object = defaults.object(key);
  if (!object) return std::nullopt;
  auto elements = UserDefaultsPrimitiveTraits<std::vector<E>>::fromPropertyList(*object);
  if (!elements) return std::nullopt;
  return S(std::make_move_iterator(elements->begin()), std::make_move_iterator(elements->end()));
}
template <class S, class E>
void setToUserDefaults(const S& value, platform::foundation::UserDefaults& defaults, const std::string& key) {
  platform::foundation::PropertyListValue::Array array;
  array.reserve(value.size());
  for (const auto& element : value) array.push_back(UserDefaultsPrimitiveTraits<E>::toPropertyList(element));
  defaults.set(platform::foundation::PropertyListValue(std::move(array)), key);
}
}  // namespace detail

// Sets are stored as arrays of their elements in iteration order; duplicates collapse on read.
template <UserDefaultsPrimitive E>
struct UserDefaultsConversion<std::set<E>> {
  static std::optional<std::set<E>> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                     const std::string& key) {
    return detail::setFromUserDefaults<std::set<E>, E>(defaults, key);
  }
  static void saveToUserDefaults(const std::set<E>& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    detail::setToUserDefaults<std::set<E>, E>(value, defaults, key);
  }
};
template <UserDefaultsPrimitive E>
struct UserDefaultsConversion<std::unordered_set<E>> {
  static std::optional<std::unordered_set<E>> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                               const std::string& key) {
    return detail::setFromUserDefaults<std::unordered_set<E>, E>(defaults, key);
  }
  static void saveToUserDefaults(const std::unordered_set<E>& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    detail::setToUserDefaults<std::unordered_set<E>, E>(value, defaults, key);
  }
};

// May-be-absent values: one level of absence when nothing is stored.
template <UserDefaultsStoreable T>
struct UserDefaultsConversion<std::optional<T>> {
  static std::optional<std::optional<T>> fromUserDefaults(const platform::foundation::UserDefaults& defaults,
                                                          const std::string& key) {
    auto value = UserDefaultsConversion<T>::fromUserDefaults(defaults, key);
    if (!value) return std::nullopt;
    return std::optional<T>(std::move(*value));
  }
  static void saveToUserDefaults(const std::optional<T>& value, platform::foundation::UserDefaults& defaults,
                                 const std::string& key) {
    if (value) {
      UserDefaultsConversion<T>::saveToUserDefaults(*value, defaults, key);
    } else {
      defaults.removeObject(key);
    }
  }
};

// ---- Raw-representable types --------------------------------------------------------------

// Specialise to store T as its raw value:
//   template <> struct UserDefaultsRawRepresentation<Feed> {
//     using RawValue = std::string;
//     static RawValue rawValue(Feed feed);
//     static std::optional<Feed> fromRawValue(const RawValue& raw);   // none: no such case
//   };
template <class T>
struct UserDefaultsRawRepresentation {};

template <class T>
concept UserDefaultsRawRepresentable =
    requires { typename UserDefaultsRawRepresentation<T>::RawValue; } &&
    UserDefaultsStoreable<typename UserDefaultsRawRepresentation<T>::RawValue> &&
    requires(const T& value, const typename UserDefaultsRawRepresentation<T>::RawValue& raw) {
      {
        UserDefaultsRawRepresentation<T>::rawValue(value)
      } -> std::convertible_to<typename UserDefaultsRawRepresentation<T>::RawValue>;
      { UserDefaultsRawRepresentation<T>::fromRawValue(raw) } -> std::same_as<std::optional<T>>;
    };

template <UserDefaultsRawRepresentable T>
struct UserDefaultsConversion<T> {
  using RawValue = typename UserDefaultsRawRepresentation<T>::RawValue;
  static std::optional<T> fromUserDefaults(const platform::foundation::UserDefaults& defaults, const std::string& key) {
    auto raw = UserDefaultsConversion<RawValue>::fromUserDefaults(defaults, key);
    if (!raw) return std::nullopt;
    return UserDefaultsRawRepresentation<T>::fromRawValue(*raw);
  }
  static void saveToUserDefaults(const T& value, platform::foundation::UserDefaults& defaults, const std::string& key) {
    UserDefaultsConversion<RawValue>::saveToUserDefaults(RawValue(UserDefaultsRawRepresentation<T>::rawValue(value)),
                                                         defaults, key);
  }
};

// ---- Types with a lossless text form ------------------------------------------------------

// Specialise to store T as its text form:
//   template <> struct UserDefaultsStringConversion<Dialect> {
//     static std::string description(const Dialect& dialect);
//     static std::optional<Dialect> fromDescription(std::string_view text);   // none: does not parse
//   };
template <class T>
struct UserDefaultsStringConversion {};

template <class T>
concept UserDefaultsLosslessStringConvertible = requires(const T& value, std::string_view text) {
  { UserDefaultsStringConversion<T>::description(value) } -> std::convertible_to<std::string>;
  { UserDefaultsStringConversion<T>::fromDescription(text) } -> std::same_as<std::optional<T>>;
};

template <UserDefaultsLosslessStringConvertible T>
  requires(!UserDefaultsRawRepresentable<T>)
struct UserDefaultsConversion<T> {
  static std::optional<T> fromUserDefaults(const platform::foundation::UserDefaults& defaults, const std::string& key) {
    auto text = defaults.string(key);
    if (!text) return std::nullopt;
    return UserDefaultsStringConversion<T>::fromDescription(*text);
  }
  static void saveToUserDefaults(const T& value, platform::foundation::UserDefaults& defaults, const std::string& key) {
    defaults.set(platform::foundation::PropertyListValue(std::string(UserDefaultsStringConversion<T>::description(value))),
                 key);
  }
};

}  // namespace lx::utils

#pragma once

// Dictionary helpers for std::map and std::unordered_map: building from pairs, re-keying
// with a stop on duplicate keys, dropping absent keys or values, merging, reverse lookup,
// and typed reads of dictionaries whose values may be of any type (std::any), as user
// information and property lists hold them.
//
// Guarantees:
// - mapKeysUnique and compactMapKeysUnique end the process ("Duplicate values for key:
//   '<key>'") when two entries get the same key: use them only where the transform keeps
//   keys distinct by construction, never on outside data. A failing transform (a failed
//   Result, or an exception) stops the operation and its failure passes on; no partial
//   dictionary results.
// - The typed reads never fail and never convert: a text "1" is no number and no flag.

#include <any>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/Geometry.h"
#include "Foundation/URL.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

namespace detail {

template <class Map, class K, class V>
struct RebindMap;
template <template <class, class, class...> class M, class K0, class V0, class... Rest, class K, class V>
struct RebindMap<M<K0, V0, Rest...>, K, V> {
  using type = M<K, V>;
};

template <class Map, class K, class V>
using Rebound = typename RebindMap<std::remove_cvref_t<Map>, K, V>::type;

template <class Map, class NewMap>
void insertUnique(NewMap& result, typename NewMap::key_type key, typename Map::mapped_type value) {
  auto [position, inserted] = result.try_emplace(std::move(key), std::move(value));
  if (!inserted) {
    fatalError("Duplicate values for key: '" + Logger::Message::StringInterpolation::textOf(position->first) + "'");
  }
}

template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {
  using Wrapped = T;
};

}  // namespace detail

// A dictionary of the pairs; of equal keys, the later pair wins.
template <class Map, class Pairs>
[[nodiscard]] Map dictionaryFromPairs(const Pairs& pairs) {
  Map result;
  for (const auto& [key, value] : pairs) result.insert_or_assign(key, value);
  return result;
}

// The same values under transformed keys. Stops the process on a duplicate key. A transform
// that returns Result<K> makes the answer a Result, the first failure of the transform.
template <class Map, class Transform>
[[nodiscard]] auto mapKeysUnique(const Map& dictionary, Transform&& transform) {
  using Returned = std::remove_cvref_t<std::invoke_result_t<Transform&, const typename Map::key_type&>>;
  if constexpr (ResultProtocol<Returned>) {
    using NewMap = detail::Rebound<Map, typename Returned::Success, typename Map::mapped_type>;
    NewMap result;
    for (const auto& [key, value] : dictionary) {
      Returned newKey = transform(key);
      if (newKey.isFailure()) return Result<NewMap>(*newKey.error());
      detail::insertUnique<Map>(result, std::move(newKey).get(), value);
    }
    return Result<NewMap>(std::move(result));
  } else {
    detail::Rebound<Map, Returned, typename Map::mapped_type> result;
    for (const auto& [key, value] : dictionary) detail::insertUnique<Map>(result, transform(key), value);
    return result;
  }
}

// The same, leaving out entries whose transformed key is none. The transform returns
// std::optional<K>, or Result<std::optional<K>>.
template <class Map, class Transform>
[[nodiscard]] auto compactMapKeysUnique(const Map& dictionary, Transform&& transform) {
  using Returned = std::remove_cvref_t<std::invoke_result_t<Transform&, const typename Map::key_type&>>;
  if constexpr (ResultProtocol<Returned>) {
    using Optional = typename Returned::Success;
    static_assert(detail::IsStdOptional<Optional>::value, "the transform returns a std::optional key");
    using NewMap = detail::Rebound<Map, typename detail::IsStdOptional<Optional>::Wrapped, typename Map::mapped_type>;
    NewMap result;
    for (const auto& [key, value] : dictionary) {
      Returned newKey = transform(key);
      if (newKey.isFailure()) return Result<NewMap>(*newKey.error());
      if (auto present = std::move(newKey).get()) detail::insertUnique<Map>(result, std::move(*present), value);
    }
    return Result<NewMap>(std::move(result));
  } else {
    static_assert(detail::IsStdOptional<Returned>::value, "the transform returns a std::optional key");
    using NewKey = typename detail::IsStdOptional<Returned>::Wrapped;
    detail::Rebound<Map, NewKey, typename Map::mapped_type> result;
    for (const auto& [key, value] : dictionary) {
      if (auto newKey = transform(key)) detail::insertUnique<Map>(result, std::move(*newKey), value);
    }
    return result;
  }
}

// The entries whose key is present, the key unwrapped.
template <class Map>
  requires detail::IsStdOptional<typename Map::key_type>::value
[[nodiscard]] auto compactKeys(const Map& dictionary) {
  using Key = typename detail::IsStdOptional<typename Map::key_type>::Wrapped;
  detail::Rebound<Map, Key, typename Map::mapped_type> result;
  for (const auto& [key, value] : dictionary) {
    if (key) result.emplace(*key, value);
  }
  return result;
}

// The entries whose value is present, the value unwrapped.
template <class Map>
  requires detail::IsStdOptional<typename Map::mapped_type>::value
[[nodiscard]] auto compactValues(const Map& dictionary) {
  using Value = typename detail::IsStdOptional<typename Map::mapped_type>::Wrapped;
  detail::Rebound<Map, typename Map::key_type, Value> result;
  for (const auto& [key, value] : dictionary) {
    if (value) result.emplace(key, *value);
  }
  return result;
}

// Puts every entry of `other` into `dictionary`; for a key in both, `overwrite` keeps the
// other's value, otherwise the existing one stays.
template <class Map>
void merge(Map& dictionary, const Map& other, bool overwrite) {
  for (const auto& [key, value] : other) {
    if (overwrite) {
      dictionary.insert_or_assign(key, value);
    } else {
      dictionary.emplace(key, value);
    }
  }
}

template <class Map>
[[nodiscard]] Map merging(Map dictionary, const Map& other, bool overwrite) {
  merge(dictionary, other, overwrite);
  return dictionary;
}

// Every key whose value satisfies `predicate`, in the dictionary's order.
template <class Map, class Predicate>
  requires std::predicate<Predicate&, const typename Map::mapped_type&>
[[nodiscard]] std::vector<typename Map::key_type> allKeys(const Map& dictionary, Predicate&& predicate) {
  std::vector<typename Map::key_type> keys;
  for (const auto& [key, value] : dictionary) {
    if (predicate(value)) keys.push_back(key);
  }
  return keys;
}

// Every key whose value equals `value`.
template <class Map>
  requires std::equality_comparable<typename Map::mapped_type>
[[nodiscard]] std::vector<typename Map::key_type> allKeys(const Map& dictionary,
                                                          const typename Map::mapped_type& value) {
  return allKeys(dictionary, [&](const typename Map::mapped_type& candidate) { return candidate == value; });
}

// Typed reads of [Key: Any] dictionaries. A number is a std::any holding an arithmetic type
// other than a character type (bool included).

namespace detail {
struct AnyNumber {
  enum class Kind { boolean, signedInteger, unsignedInteger, floating };
  Kind kind;
  std::int64_t signedValue = 0;
  std::uint64_t unsignedValue = 0;
  double floatingValue = 0;
};
[[nodiscard]] std::optional<AnyNumber> anyNumber(const std::any& value);
[[nodiscard]] bool boolValue(const AnyNumber& number);
[[nodiscard]] std::optional<std::int64_t> integerValue(const AnyNumber& number);
[[nodiscard]] double doubleValue(const AnyNumber& number);
[[nodiscard]] std::optional<std::string> anyString(const std::any& value);

template <class Map>
const std::any* findAny(const Map& dictionary, const typename Map::key_type& key) {
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &it->second;
}

template <class Map>
std::optional<AnyNumber> findNumber(const Map& dictionary, const typename Map::key_type& key) {
  const std::any* value = findAny(dictionary, key);
  return value == nullptr ? std::nullopt : anyNumber(*value);
}
}  // namespace detail

// A rectangle (a CGRect held as such, as the platform boxes rectangles).
template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<platform::foundation::CGRect> cgRect(const Map& dictionary,
                                                                 const typename Map::key_type& key) {
  const std::any* value = detail::findAny(dictionary, key);
  if (value == nullptr) return std::nullopt;
  if (const auto* rect = std::any_cast<platform::foundation::CGRect>(value)) return *rect;
  return std::nullopt;
}

// A number's truth: non-zero is true.
template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<bool> bool_(const Map& dictionary, const typename Map::key_type& key) {
  const auto number = detail::findNumber(dictionary, key);
  if (!number) return std::nullopt;
  return detail::boolValue(*number);
}

// A number as an integer, a fraction cut toward zero; none for a number outside the range.
template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<std::int64_t> int_(const Map& dictionary, const typename Map::key_type& key) {
  const auto number = detail::findNumber(dictionary, key);
  if (!number) return std::nullopt;
  return detail::integerValue(*number);
}

template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<double> double_(const Map& dictionary, const typename Map::key_type& key) {
  const auto number = detail::findNumber(dictionary, key);
  if (!number) return std::nullopt;
  return detail::doubleValue(*number);
}

// A text (std::string, std::string_view or const char*).
template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<std::string> string(const Map& dictionary, const typename Map::key_type& key) {
  const std::any* value = detail::findAny(dictionary, key);
  if (value == nullptr) return std::nullopt;
  return detail::anyString(*value);
}

// A text that is a URL.
template <class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<platform::foundation::URL> stringURL(const Map& dictionary,
                                                                 const typename Map::key_type& key) {
  auto text = string(dictionary, key);
  if (!text) return std::nullopt;
  return platform::foundation::URL::fromString(*text);
}

// A value of exactly type T.
template <class T, class Map>
  requires std::same_as<typename Map::mapped_type, std::any>
[[nodiscard]] std::optional<T> get(const Map& dictionary, const typename Map::key_type& key) {
  const std::any* value = detail::findAny(dictionary, key);
  if (value == nullptr) return std::nullopt;
  if (const T* typed = std::any_cast<T>(value)) return *typed;
  return std::nullopt;
}

}  // namespace lx::foundation

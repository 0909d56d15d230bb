#pragma once

// Reading the JSON records of the checking service.
//
// Rules every record follows:
// - A record has `static foundation::Result<T> decode(const nlohmann::json&)` and reads its
//   members with ObjectMembers, one LX_TRY per field, in the order of its field table, so the
//   first member that fails decides the error.
// - Coding paths are relative: a record reports paths from its own object, and the reader of
//   a member puts the member's key (or "Index n" for an array element) in front when the
//   member fails. Nested records therefore end with the full path without passing one in.
// - Required: a missing key fails with keyNotFound, null with valueNotFound, another kind of
//   value with typeMismatch. Optional: a missing key and null both give none. Unknown keys
//   are ignored. Lists are strict: one bad element fails the list.
// - Integers and IndexOffset values are JSON integers within the signed 64-bit range; a
//   float (even 3.0) or an integer outside the range fails with typeMismatch.
// - decodeIntIfPresent / decodeBool are the lenient readers of LXFoundation (an integer or a
//   base-10 text; a Boolean or the texts "true" / "false").
// - Embedded members hold a JSON text inside a JSON string: the string is parsed on its own,
//   within JSONInputLimits, and decoded by a fresh reader; its errors get the member's key
//   in front. A text that is not JSON fails with dataCorrupted.
// - Text from outside (a socket frame, a file) goes through decodeJSONText, which checks the
//   size and nesting limits before parsing. Nothing here throws.
//
//   foundation::Result<Span> Span::decode(const nlohmann::json& json) {
//     const auto members = LX_TRY(detail::ObjectMembers::make(json));
//     Span span;
//     span.begin = LX_TRY(members.required<foundation::UTF16Offset>("s"));
//     span.style = LX_TRY(members.optional<Span::Style>("style"));        // Style::decode
//     span.rank = LX_TRY(members.decodeIntIfPresent("rank"));             // lenient
//     span.items = LX_TRY(members.optionalEmbedded<std::vector<Item>>("items"));
//     span.kind = LX_TRY(members.required("kind", &decodeKind));          // a custom reader
//     return span;
//   }
//   auto alert = detail::decodeJSONText<Alert>(frameText);                 // outside text
//
// The throwing helpers at the end serve the from_json functions of CapiDocumentContext.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Cast.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::coremodel::detail {

using CodingPath = std::vector<std::string>;

// --- errors

// How an error message names the kind of a JSON value ("a string", "a number", "null").
[[nodiscard]] std::string kindName(const nlohmann::json& value);
[[nodiscard]] foundation::DecodingError typeMismatchError(const std::string& expected, const nlohmann::json& found,
                                                          CodingPath path = {});
[[nodiscard]] foundation::DecodingError valueNotFoundError(const std::string& expected, CodingPath path = {});
[[nodiscard]] foundation::DecodingError keyNotFoundError(const std::string& key, CodingPath path = {});
[[nodiscard]] foundation::DecodingError dataCorruptedError(std::string description, CodingPath path = {});

// `error` with `prefix` put in front of its coding path when it is a DecodingError; any other
// error unchanged.
[[nodiscard]] foundation::Error prefixedError(const foundation::Error& error, const CodingPath& prefix);
[[nodiscard]] foundation::Error prefixedError(const foundation::Error& error, std::string component);
// "Index 3": the path component of an array element.
[[nodiscard]] std::string indexComponent(std::size_t index);

// --- value readers

template <class T>
struct JSONValue;

// A type with its own reader: `static Result<T> decode(const nlohmann::json&)`.
template <class T>
concept SelfDecoding = requires(const nlohmann::json& json) {
  { T::decode(json) } -> std::same_as<foundation::Result<T>>;
};

// The reader of T: its own decode, otherwise its nlohmann from_json (whose thrown Error is
// returned; a thrown nlohmann error becomes typeMismatch).
template <class T>
struct JSONValue {
  static foundation::Result<T> decode(const nlohmann::json& json) {
    if constexpr (SelfDecoding<T>) {
      return T::decode(json);
    } else {
      try {
        return json.template get<T>();
      } catch (const foundation::Error& error) {
        return error;
      } catch (const nlohmann::json::exception&) {
        return typeMismatchError(foundation::typeName<T>(), json);
      }
    }
  }
  static std::string typeName() { return foundation::typeName<T>(); }
};

template <>
struct JSONValue<std::string> {
  static foundation::Result<std::string> decode(const nlohmann::json& json);
  static std::string typeName() { return "String"; }
};
template <>
struct JSONValue<bool> {
  static foundation::Result<bool> decode(const nlohmann::json& json);
  static std::string typeName() { return "Bool"; }
};
template <>
struct JSONValue<std::int64_t> {
  static foundation::Result<std::int64_t> decode(const nlohmann::json& json);
  static std::string typeName() { return "Int"; }
};
template <>
struct JSONValue<double> {
  static foundation::Result<double> decode(const nlohmann::json& json);
  static std::string typeName() { return "Double"; }
};
template <class View>
struct JSONValue<foundation::IndexOffset<View>> {
  static foundation::Result<foundation::IndexOffset<View>> decode(const nlohmann::json& json) {
    return foundation::IndexOffset<View>(LX_TRY(JSONValue<std::int64_t>::decode(json)));
  }
  static std::string typeName() { return "Int"; }
};
// Any JSON value, kept as it is.
template <>
struct JSONValue<nlohmann::json> {
  static foundation::Result<nlohmann::json> decode(const nlohmann::json& json) { return json; }
  static std::string typeName() { return "JSON"; }
};

template <class T>
struct JSONValue<std::vector<T>> {
  static foundation::Result<std::vector<T>> decode(const nlohmann::json& json) {
    if (!json.is_array()) return typeMismatchError(typeName(), json);
    std::vector<T> elements;
    elements.reserve(json.size());
    for (std::size_t index = 0; index < json.size(); ++index) {
      const nlohmann::json& element = json[index];
      if (element.is_null() && !std::is_same_v<T, nlohmann::json>) {
        return valueNotFoundError(JSONValue<T>::typeName(), {indexComponent(index)});
      }
      auto decoded = JSONValue<T>::decode(element);
      if (decoded.isFailure()) return prefixedError(*decoded.error(), indexComponent(index));
      elements.push_back(std::move(decoded).get());
    }
    return elements;
  }
  static std::string typeName() { return "Array<" + JSONValue<T>::typeName() + ">"; }
};

template <class T>
struct JSONValue<std::map<std::string, T>> {
  static foundation::Result<std::map<std::string, T>> decode(const nlohmann::json& json) {
    if (!json.is_object()) return typeMismatchError(typeName(), json);
    std::map<std::string, T> entries;
    for (const auto& [key, element] : json.items()) {
      if (element.is_null() && !std::is_same_v<T, nlohmann::json>) return valueNotFoundError(JSONValue<T>::typeName(), {key});
      auto decoded = JSONValue<T>::decode(element);
      if (decoded.isFailure()) return prefixedError(*decoded.error(), key);
      entries.emplace(key, std::move(decoded).get());
    }
    return entries;
  }
  static std::string typeName() { return "Dictionary<String, " + JSONValue<T>::typeName() + ">"; }
};

// The value of `json` read as T (null fails with typeMismatch or T's own error).
template <class T>
[[nodiscard]] foundation::Result<T> decodeValue(const nlohmann::json& json) {
  return JSONValue<T>::decode(json);
}

// --- JSON text

// The JSON of an outside text, within the limits: dataCorrupted when it is too large, nested
// too deeply or not JSON.
[[nodiscard]] foundation::Result<nlohmann::json> parseJSONText(std::string_view text,
                                                               const delta::JSONInputLimits& limits = {});

// T read from an outside text.
template <class T>
[[nodiscard]] foundation::Result<T> decodeJSONText(std::string_view text, const delta::JSONInputLimits& limits = {}) {
  const nlohmann::json json = LX_TRY(parseJSONText(text, limits));
  return JSONValue<T>::decode(json);
}

// T read from a JSON string whose text is itself JSON; a value that is not a string fails
// with typeMismatch.
template <class T>
[[nodiscard]] foundation::Result<T> decodeEmbeddedJSON(const nlohmann::json& json) {
  if (!json.is_string()) return typeMismatchError("String", json);
  return decodeJSONText<T>(json.get_ref<const std::string&>());
}

// --- objects

// The members of one JSON object. Holds a reference: the object must outlive it.
class ObjectMembers {
 public:
  // typeMismatch ("Dictionary") for a value that is not an object.
  [[nodiscard]] static foundation::Result<ObjectMembers> make(const nlohmann::json& json);

  [[nodiscard]] const nlohmann::json& object() const { return container_.object(); }
  // The keys present (null values included), in sorted order.
  [[nodiscard]] std::vector<std::string> keys() const;
  [[nodiscard]] bool contains(std::string_view key) const;
  // The member under `key`, null included; none when missing.
  [[nodiscard]] const nlohmann::json* find(std::string_view key) const;

  template <class T>
  [[nodiscard]] foundation::Result<T> required(std::string_view key) const {
    return requiredNamed(key, &JSONValue<T>::decode, &JSONValue<T>::typeName);
  }
  template <class T>
  [[nodiscard]] foundation::Result<std::optional<T>> optional(std::string_view key) const {
    return optional(key, &JSONValue<T>::decode);
  }

  // The same with a reader of one's own: `Result<T> read(const nlohmann::json&)`.
  template <class Read, class T = typename std::invoke_result_t<Read, const nlohmann::json&>::Success>
  [[nodiscard]] foundation::Result<T> required(std::string_view key, Read&& read,
                                               const std::string& typeName = "Value") const {
    return requiredNamed(key, std::forward<Read>(read), [&typeName] { return typeName; });
  }
  template <class Read, class T = typename std::invoke_result_t<Read, const nlohmann::json&>::Success>
  [[nodiscard]] foundation::Result<std::optional<T>> optional(std::string_view key, Read&& read) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr || value->is_null()) return std::optional<T>();
    auto decoded = read(*value);
    if (decoded.isFailure()) return prefixedError(*decoded.error(), std::string(key));
    return std::optional<T>(std::move(decoded).get());
  }

  // A JSON string holding a JSON text, read as T.
  template <class T>
  [[nodiscard]] foundation::Result<T> requiredEmbedded(std::string_view key) const {
    return required(key, &decodeEmbeddedJSON<T>, "String");
  }
  template <class T>
  [[nodiscard]] foundation::Result<std::optional<T>> optionalEmbedded(std::string_view key) const {
    return optional(key, &decodeEmbeddedJSON<T>);
  }

  // Lenient readers (see DecodingContainer.h).
  // A missing key and null give none at once; most optional members are absent.
  [[nodiscard]] foundation::Result<std::optional<std::int64_t>> decodeIntIfPresent(std::string_view key) const {
    return container_.decodeIntIfPresent(key);
  }
  [[nodiscard]] foundation::Result<std::optional<bool>> decodeBool(std::string_view key) const {
    return container_.decodeBool(key);
  }

 private:
  // required() with the type name made only for the error of a null member.
  template <class Read, class NameOf, class T = typename std::invoke_result_t<Read, const nlohmann::json&>::Success>
  [[nodiscard]] foundation::Result<T> requiredNamed(std::string_view key, Read&& read, NameOf&& nameOf) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return keyNotFoundError(std::string(key));
    if (value->is_null()) return valueNotFoundError(nameOf(), {std::string(key)});
    auto decoded = read(*value);
    if (decoded.isFailure()) return prefixedError(*decoded.error(), std::string(key));
    return decoded;
  }

  explicit ObjectMembers(foundation::KeyedDecodingContainer container) : container_(std::move(container)) {}

  foundation::KeyedDecodingContainer container_;
};

// --- throwing helpers for from_json (failures are thrown as an Error)

[[noreturn]] void throwTypeMismatch(const char* expected, const nlohmann::json& found, std::vector<std::string> path);

// Throws typeMismatch unless `json` is an object.
void requireObject(const nlohmann::json& json, const std::vector<std::string>& path);

// The member under `key` read as T with its from_json; none for a missing key or null.
template <class T>
std::optional<T> optionalMember(const nlohmann::json& object, std::string_view key,
                                const std::vector<std::string>& path = {}) {
  const auto position = object.find(key);
  if (position == object.end() || position->is_null()) return std::nullopt;
  try {
    return position->template get<T>();
  } catch (const foundation::Error& error) {
    auto memberPath = path;
    memberPath.emplace_back(key);
    throw prefixedError(error, memberPath);
  }
}

// A JSON string as its text; typeMismatch otherwise.
[[nodiscard]] std::string stringValue(const nlohmann::json& json);

}  // namespace lx::coremodel::detail

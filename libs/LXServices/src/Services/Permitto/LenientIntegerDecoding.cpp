#include "LXServices/Services/Permitto/LenientIntegerDecoding.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "Services/JSONObjectReader.h"

namespace lx::services {

using foundation::Error;
using foundation::KeyedDecodingContainer;
using foundation::Result;

namespace {

template <class Int>
struct IntegerKind;
template <>
struct IntegerKind<std::int64_t> {
  static constexpr std::string_view name = "Int64";
  static std::int64_t fromNumber(const nlohmann::json& value, const detail::CodingPath& path) {
    return detail::asInt64(value, path);
  }
};
template <>
struct IntegerKind<std::int32_t> {
  static constexpr std::string_view name = "Int32";
  static std::int32_t fromNumber(const nlohmann::json& value, const detail::CodingPath& path) {
    return detail::asInt32(value, path);
  }
};

template <class Int>
std::optional<Int> parseText(const std::string& text) {
  const auto parsed = foundation::parseBase10Integer(text);
  if (!parsed || *parsed < std::numeric_limits<Int>::min() || *parsed > std::numeric_limits<Int>::max()) {
    return std::nullopt;
  }
  return static_cast<Int>(*parsed);
}

// Runs a reading that throws and gives its value or failure as a Result.
template <class T, class F>
Result<T> catching(F&& read) {
  try {
    return read();
  } catch (const Error& error) {
    return error;
  }
}

template <class Int>
Result<Int> decodeRequired(const KeyedDecodingContainer& container, std::string_view key) {
  return catching<Int>([&]() -> Result<Int> {
    const detail::JSONObjectReader reader(container.object(), container.codingPath());
    const nlohmann::json& value = reader.required(key, IntegerKind<Int>::name);
    if (value.is_number()) return IntegerKind<Int>::fromNumber(value, reader.pathFor(key));
    const std::string text = detail::asString(value, reader.pathFor(key));
    if (auto parsed = parseText<Int>(text)) return *parsed;
    return foundation::OptionalError<Int>::empty("Failed to decode value: Expected " +
                                                 std::string(IntegerKind<Int>::name) +
                                                 ", received invalid String instead");
  });
}

template <class Int>
Result<std::optional<Int>> decodeOptional(const KeyedDecodingContainer& container, std::string_view key) {
  return catching<std::optional<Int>>([&]() -> Result<std::optional<Int>> {
    const detail::JSONObjectReader reader(container.object(), container.codingPath());
    const nlohmann::json* value = reader.find(key);
    if (value == nullptr) return std::optional<Int>();
    if (value->is_number()) return std::optional<Int>(IntegerKind<Int>::fromNumber(*value, reader.pathFor(key)));
    if (!value->is_string()) detail::throwTypeMismatch(IntegerKind<Int>::name, *value, reader.pathFor(key));
    return parseText<Int>(value->get<std::string>());
  });
}

}  // namespace

Result<std::int64_t> decodeInt64(const KeyedDecodingContainer& container, std::string_view key) {
  return decodeRequired<std::int64_t>(container, key);
}

Result<std::optional<std::int64_t>> decodeInt64IfPresent(const KeyedDecodingContainer& container, std::string_view key) {
  return decodeOptional<std::int64_t>(container, key);
}

Result<std::int32_t> decodeInt32(const KeyedDecodingContainer& container, std::string_view key) {
  return decodeRequired<std::int32_t>(container, key);
}

Result<std::optional<std::int32_t>> decodeInt32IfPresent(const KeyedDecodingContainer& container, std::string_view key) {
  return decodeOptional<std::int32_t>(container, key);
}

}  // namespace lx::services

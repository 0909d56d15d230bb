#include "Foundation/PropertyList.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform::foundation {
namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& data) {
  std::string text;
  text.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned triple = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    for (int shift : {18, 12, 6, 0}) text += kBase64Alphabet[(triple >> shift) & 0x3F];
  }
  if (i + 1 == data.size()) {
    const unsigned triple = data[i] << 16;
    text += kBase64Alphabet[(triple >> 18) & 0x3F];
    text += kBase64Alphabet[(triple >> 12) & 0x3F];
    text += "==";
  } else if (i + 2 == data.size()) {
    const unsigned triple = (data[i] << 16) | (data[i + 1] << 8);
    text += kBase64Alphabet[(triple >> 18) & 0x3F];
    text += kBase64Alphabet[(triple >> 12) & 0x3F];
    text += kBase64Alphabet[(triple >> 6) & 0x3F];
    text += '=';
  }
  return text;
}

std::optional<Data> base64Decode(std::string_view text) {
  auto valueOf = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  Data data;
  data.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int values[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        values[k] = 0;
        ++padding;
      } else {
        if (padding > 0) return std::nullopt;
        values[k] = valueOf(c);
        if (values[k] < 0) return std::nullopt;
      }
    }
    const unsigned triple = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    data.push_back(static_cast<std::uint8_t>(triple >> 16));
    if (padding < 2) data.push_back(static_cast<std::uint8_t>(triple >> 8));
    if (padding < 1) data.push_back(static_cast<std::uint8_t>(triple));
  }
  return data;
}

nlohmann::json toJSON(const PropertyListValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Date>) {
          return {{"$date", v.timeIntervalSinceReferenceDate()}};
        } else if constexpr (std::is_same_v<V, Data>) {
          return {{"$data", base64Encode(v)}};
        } else if constexpr (std::is_same_v<V, PropertyListValue::Array>) {
          nlohmann::json array = nlohmann::json::array();
          for (const auto& element : v) array.push_back(toJSON(element));
          return array;
        } else if constexpr (std::is_same_v<V, PropertyListValue::Dictionary>) {
          nlohmann::json object = nlohmann::json::object();
          for (const auto& [key, element] : v) object[key] = toJSON(element);
          // A dictionary that would read as one of the marked values above is marked itself.
          if (v.size() == 1 && v.begin()->first.starts_with('$')) return {{"$dict", std::move(object)}};
          return object;
        } else if constexpr (std::is_same_v<V, double>) {
          // JSON has no NaN or infinity; they are kept as texts the reader knows.
          if (std::isnan(v)) return {{"$double", "nan"}};
          if (std::isinf(v)) return {{"$double", v > 0 ? "inf" : "-inf"}};
          return v;
        } else {
          return v;
        }
      },
      value.storage());
}

// Deeper JSON is refused rather than converted by recursion.
constexpr int kMaximumDepth = 512;

std::optional<PropertyListValue> fromJSON(const nlohmann::json& json, int depth = 0) {
  if (depth > kMaximumDepth) return std::nullopt;
  switch (json.type()) {
    case nlohmann::json::value_t::boolean: return PropertyListValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer: return PropertyListValue(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const auto value = json.get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return PropertyListValue(static_cast<double>(value));
      }
      return PropertyListValue(static_cast<std::int64_t>(value));
    }
    case nlohmann::json::value_t::number_float: return PropertyListValue(json.get<double>());
    case nlohmann::json::value_t::string: return PropertyListValue(json.get<std::string>());
    case nlohmann::json::value_t::array: {
      PropertyListValue::Array array;
      for (const auto& element : json) {
        auto value = fromJSON(element, depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return PropertyListValue(std::move(array));
    }
    case nlohmann::json::value_t::object: {
      if (json.size() == 1) {
        if (auto date = json.find("$date"); date != json.end() && date->is_number()) {
          return PropertyListValue(Date::fromTimeIntervalSinceReferenceDate(date->get<double>()));
        }
        if (auto data = json.find("$data"); data != json.end() && data->is_string()) {
          auto bytes = base64Decode(data->get<std::string>());
          if (!bytes) return std::nullopt;
          return PropertyListValue(std::move(*bytes));
        }
        if (auto dict = json.find("$dict"); dict != json.end() && dict->is_object()) {
          PropertyListValue::Dictionary dictionary;
          for (const auto& [key, element] : dict->items()) {
            auto value = fromJSON(element, depth + 1);
            if (!value) return std::nullopt;
            dictionary.emplace(key, std::move(*value));
          }
          return PropertyListValue(std::move(dictionary));
        }
        if (auto special = json.find("$double"); special != json.end() && special->is_string()) {
          const auto text = special->get<std::string>();
          if (text == "nan") return PropertyListValue(std::numeric_limits<double>::quiet_NaN());
          if (text == "inf") return PropertyListValue(std::numeric_limits<double>::infinity());
          if (text == "-inf") return PropertyListValue(-std::numeric_limits<double>::infinity());
          return std::nullopt;
        }
      }
      PropertyListValue::Dictionary dictionary;
      for (const auto& [key, element] : json.items()) {
        auto value = fromJSON(element, depth + 1);
        if (!value) return std::nullopt;
        dictionary.emplace(key, std::move(*value));
      }
      return PropertyListValue(std::move(dictionary));
    }
    default: return std::nullopt;
  }
}

std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && *begin == ' ') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr == begin) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> PropertyListValue::integerValue() const {
  if (const auto* i = asInteger()) return *i;
  if (const auto* b = asBool()) return *b ? 1 : 0;
  std::optional<double> number;
  if (const auto* d = asDouble()) number = *d;
  if (const auto* s = asString()) number = parseNumber(*s);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  if (*number >= 9.2e18 || *number <= -9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

std::optional<double> PropertyListValue::doubleValue() const {
  if (const auto* d = asDouble()) return *d;
  if (const auto* i = asInteger()) return static_cast<double>(*i);
  if (const auto* b = asBool()) return *b ? 1.0 : 0.0;
  if (const auto* s = asString()) return parseNumber(*s);
  return std::nullopt;
}

std::optional<bool> PropertyListValue::boolValue() const {
  if (const auto* b = asBool()) return *b;
  if (const auto* s = asString()) {
    if (*s == "YES" || *s == "yes" || *s == "true" || *s == "TRUE") return true;
    if (*s == "NO" || *s == "no" || *s == "false" || *s == "FALSE") return false;
  }
  if (auto number = doubleValue()) return *number != 0;
  return std::nullopt;
}

std::string PropertyListValue::toJSONText() const {
  return toJSON(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PropertyListValue> PropertyListValue::fromJSONText(std::string_view text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return fromJSON(json);
}

}  // namespace platform::foundation

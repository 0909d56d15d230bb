#include "LXFoundation/FoundationExtensions/DecodingContainer.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/DateTimestampFormatters.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::foundation {

using platform::foundation::Date;

namespace {

// How the decoder names the kind of a JSON value in its messages.
std::string kindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::object: return "a dictionary";
    case nlohmann::json::value_t::array: return "an array";
    default: return "a number";
  }
}

class Reader {
 public:
  Reader(const nlohmann::json& object, const std::vector<std::string>& path, std::string_view key)
      : object_(object), path_(path), key_(key) {}

  CodingContext context(std::string description) const {
    std::vector<std::string> path = path_;
    path.emplace_back(key_);
    return {std::move(path), std::move(description)};
  }

  // The value under the key, or null when there is none.
  const nlohmann::json* find() const {
    const auto it = object_.find(key_);
    return it == object_.end() ? nullptr : &*it;
  }

  DecodingError mismatch(const std::string& type, const nlohmann::json& found) const {
    return DecodingError::typeMismatch(type, context("Expected to decode " + type + " but found " + kindName(found) +
                                                     " instead."));
  }

  // decode(T): a missing key and null fail.
  Result<const nlohmann::json*> required(const std::string& type) const {
    const nlohmann::json* value = find();
    if (value == nullptr) {
      const std::string key(key_);
      return DecodingError::keyNotFound(key, CodingContext{path_, "No value associated with key \"" + key + "\"."});
    }
    if (value->is_null()) {
      return DecodingError::valueNotFound(type, context("Expected " + type + " value but found null instead."));
    }
    return value;
  }

  // decodeIfPresent(T): a missing key and null give none.
  const nlohmann::json* optional() const {
    const nlohmann::json* value = find();
    return value == nullptr || value->is_null() ? nullptr : value;
  }

  // A JSON number as a 64-bit integer: a whole value in range, or dataCorrupted.
  Result<std::int64_t> integer(const nlohmann::json& value) const {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
      const auto unsignedValue = value.get<std::uint64_t>();
      if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(unsignedValue);
      }
    } else {
      const double number = value.get<double>();
      // 2^63 is the first double beyond the range.
      if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
          number < 9223372036854775808.0) {
        return static_cast<std::int64_t>(number);
      }
    }
    return DecodingError::dataCorrupted(context("Parsed JSON number does not fit in Int."));
  }

  std::string_view key() const { return key_; }

 private:
  const nlohmann::json& object_;
  const std::vector<std::string>& path_;
  // Borrowed from the caller for the duration of one read; copied only into errors.
  std::string_view key_;
};

const std::string kInvalidIntText = "Failed to decode value: Expected Int, received invalid String instead";

}  // namespace

std::optional<std::int64_t> parseBase10Integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate negatively so that the minimum value fits.
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return -value;
}

Result<KeyedDecodingContainer> KeyedDecodingContainer::make(const nlohmann::json& value,
                                                            std::vector<std::string> codingPath) {
  if (!value.is_object()) {
    return DecodingError::typeMismatch(
        "Dictionary", CodingContext{codingPath, "Expected to decode a dictionary but found " + kindName(value) + " instead."});
  }
  return KeyedDecodingContainer(value, std::move(codingPath));
}

Result<std::optional<bool>> KeyedDecodingContainer::decodeBool(std::string_view key) const {
  const Reader reader(*object_, codingPath_, key);
  const nlohmann::json* value = reader.optional();
  if (value == nullptr) return std::optional<bool>();
  if (value->is_boolean()) return std::optional<bool>(value->get<bool>());
  if (!value->is_string()) return reader.mismatch("String", *value);
  const auto& text = value->get_ref<const std::string&>();
  if (text == "true") return std::optional<bool>(true);
  if (text == "false") return std::optional<bool>(false);
  return std::optional<bool>();
}

Result<std::int64_t> KeyedDecodingContainer::decodeInt(std::string_view key) const {
  const Reader reader(*object_, codingPath_, key);
  const nlohmann::json* value = LX_TRY(reader.required("Int"));
  if (value->is_number()) return reader.integer(*value);
  if (!value->is_string()) return reader.mismatch("String", *value);
  if (auto parsed = parseBase10Integer(value->get_ref<const std::string&>())) return *parsed;
  return OptionalError<std::int64_t>::empty(kInvalidIntText);
}

Result<std::optional<std::int64_t>> KeyedDecodingContainer::decodeIntIfPresent(std::string_view key) const {
  const Reader reader(*object_, codingPath_, key);
  const nlohmann::json* value = reader.optional();
  if (value == nullptr) return std::optional<std::int64_t>();
  if (value->is_number()) {
    const std::int64_t number = LX_TRY(reader.integer(*value));
    return std::optional<std::int64_t>(number);
  }
  if (!value->is_string()) return reader.mismatch("Int", *value);
  return parseBase10Integer(value->get_ref<const std::string&>());
}

Result<Date> KeyedDecodingContainer::decodeISO8601DateWithFallback(std::string_view key) const {
  const Reader reader(*object_, codingPath_, key);
  const nlohmann::json* value = LX_TRY(reader.required("String"));
  if (!value->is_string()) return reader.mismatch("String", *value);
  const auto& text = value->get_ref<const std::string&>();
  if (auto date = timestampDate().date(text)) return *date;
  if (auto date = timestampDateFallback().date(text)) return *date;
  return DecodingError::dataCorrupted(reader.context("Invalid `" + std::string(reader.key()) + "` format"));
}

}  // namespace lx::foundation

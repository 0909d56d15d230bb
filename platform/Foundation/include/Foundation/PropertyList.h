#pragma once

// Property-list values: what user defaults and information dictionaries hold. A value is a
// Boolean, an integer, a double, a text, a date, bytes, an array of values or a dictionary
// from text to values.
//
// Stored as JSON in files of our own: numbers, texts, Booleans, arrays and objects as
// themselves; dates as {"$date": seconds since 2001-01-01}, bytes as {"$data": base64},
// NaN and infinities as {"$double": "nan"}, and a dictionary whose only key starts with
// "$" as {"$dict": {...}}. Text that is not UTF-8 is written with U+FFFD in place of the
// bytes that do not decode. Reading refuses nesting deeper than 512.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/Date.h"

namespace platform::foundation {

class PropertyListValue {
 public:
  using Array = std::vector<PropertyListValue>;
  using Dictionary = std::map<std::string, PropertyListValue>;
  using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dictionary>;

  PropertyListValue() : storage_(std::string()) {}
  PropertyListValue(bool value) : storage_(value) {}  // NOLINT: values convert implicitly
  PropertyListValue(int value) : storage_(static_cast<std::int64_t>(value)) {}  // NOLINT
  PropertyListValue(std::int64_t value) : storage_(value) {}  // NOLINT
  PropertyListValue(double value) : storage_(value) {}  // NOLINT
  PropertyListValue(const char* value) : storage_(std::string(value)) {}  // NOLINT
  PropertyListValue(std::string value) : storage_(std::move(value)) {}  // NOLINT
  PropertyListValue(Date value) : storage_(value) {}  // NOLINT
  PropertyListValue(Data value) : storage_(std::move(value)) {}  // NOLINT
  PropertyListValue(Array value) : storage_(std::move(value)) {}  // NOLINT
  PropertyListValue(Dictionary value) : storage_(std::move(value)) {}  // NOLINT

  [[nodiscard]] const Storage& storage() const { return storage_; }

  // The value as that kind, without conversion.
  [[nodiscard]] const bool* asBool() const { return std::get_if<bool>(&storage_); }
  [[nodiscard]] const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
  [[nodiscard]] const double* asDouble() const { return std::get_if<double>(&storage_); }
  [[nodiscard]] const std::string* asString() const { return std::get_if<std::string>(&storage_); }
  [[nodiscard]] const Date* asDate() const { return std::get_if<Date>(&storage_); }
  [[nodiscard]] const Data* asData() const { return std::get_if<Data>(&storage_); }
  [[nodiscard]] const Array* asArray() const { return std::get_if<Array>(&storage_); }
  [[nodiscard]] const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

  // Numeric readings as the platform's user defaults convert them: numbers and Booleans
  // convert, texts that hold a number convert, anything else gives none.
  [[nodiscard]] std::optional<std::int64_t> integerValue() const;
  [[nodiscard]] std::optional<double> doubleValue() const;
  [[nodiscard]] std::optional<bool> boolValue() const;

  friend bool operator==(const PropertyListValue&, const PropertyListValue&) = default;

  // The JSON text form described above, and back. Parsing fails (none) on malformed text
  // or on values that are not property-list values (null).
  [[nodiscard]] std::string toJSONText() const;
  [[nodiscard]] static std::optional<PropertyListValue> fromJSONText(std::string_view text);

 private:
  Storage storage_;
};

}  // namespace platform::foundation

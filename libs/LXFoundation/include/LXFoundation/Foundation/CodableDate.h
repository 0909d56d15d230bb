#pragma once

// CodableDate<P>: a date field that JSON records write as text in a format chosen per kind
// of field, and that never makes a record fail to decode because of a bad date.
//
// Guarantees:
// - Decoding never fails: a value that is not text, or text the provider's formatter does
//   not read, leaves the date absent and logs one ERROR under "DataStorage" ("Failed to
//   parse date " and the error's sanitized description, which holds no part of the text).
// - A present date is written as the formatter's text of it, one JSON string. An absent
//   date has no text: records write it with encode(object, key, date), which leaves the key
//   out, so that reading the record back logs nothing. (to_json alone can only write null.)
// - Two values are equal when both dates are absent, or both present and equal.
//
//   struct RegistrationDateFormat {
//     static const platform::foundation::DateFormatter& dateFormatter();
//   };
//   CodableDate<RegistrationDateFormat> registrationDate;

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "LXFoundation/Foundation/Error.h"

namespace lx::foundation {

// A kind of date field: the type gives, through a static dateFormatter(), the shared
// formatter (format, locale, time zone set up) for its fields.
template <class P>
concept CodableDateFormatProvider = requires {
  { P::dateFormatter() } -> std::convertible_to<const platform::foundation::DateFormatter&>;
};

class CodableDateError final : public ErrorBase {
 public:
  enum class Case { failedToParseDate };

  [[nodiscard]] static CodableDateError failedToParseDate(std::string text, std::string format) {
    return CodableDateError(std::move(text), std::move(format));
  }

  [[nodiscard]] Case value() const { return Case::failedToParseDate; }
  // The text that did not parse (user data: never log it).
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] const std::string& format() const { return format_; }

  // "Invalid date: `2024-13-01`, using format: yyyy-MM-dd". Holds the text.
  [[nodiscard]] std::string localizedDescription() const;
  [[nodiscard]] std::optional<std::string> errorDescription() const { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> failureReason() const { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> recoverySuggestion() const { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> helpAnchor() const { return std::nullopt; }

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.CodableDateError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 0; }
  [[nodiscard]] std::string typeName() const override { return "CodableDateError"; }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override { return ErrorCase{"failedToParseDate", {}}; }
  [[nodiscard]] std::string debugDescription() const override { return localizedDescription(); }

  friend bool operator==(const CodableDateError&, const CodableDateError&) = default;

 private:
  CodableDateError(std::string text, std::string format) : text_(std::move(text)), format_(std::move(format)) {}
  std::string text_;
  std::string format_;
};

namespace detail {
// The date a JSON value writes in `formatter`'s format; logs and gives none otherwise.
[[nodiscard]] std::optional<platform::foundation::Date> decodeCodableDate(
    const nlohmann::json& json, const platform::foundation::DateFormatter& formatter);
// The formatter's text of the date, or null for none.
void encodeCodableDate(nlohmann::json& json, const std::optional<platform::foundation::Date>& date,
                       const platform::foundation::DateFormatter& formatter);
// Puts the formatter's text of the date under `key` of the object, or leaves the key out.
void encodeCodableDate(nlohmann::json& object, std::string_view key,
                       const std::optional<platform::foundation::Date>& date,
                       const platform::foundation::DateFormatter& formatter);
}  // namespace detail

template <CodableDateFormatProvider P>
struct CodableDate {
  // Absent by default and after a failed decoding.
  std::optional<platform::foundation::Date> value;

  CodableDate() = default;
  explicit CodableDate(platform::foundation::Date date) : value(date) {}

  friend bool operator==(const CodableDate&, const CodableDate&) = default;
};

template <CodableDateFormatProvider P>
void from_json(const nlohmann::json& json, CodableDate<P>& date) {
  date.value = detail::decodeCodableDate(json, P::dateFormatter());
}

template <CodableDateFormatProvider P>
void to_json(nlohmann::json& json, const CodableDate<P>& date) {
  detail::encodeCodableDate(json, date.value, P::dateFormatter());
}

// Writes the date under `key` of a JSON object; an absent date leaves the key out.
template <CodableDateFormatProvider P>
void encode(nlohmann::json& object, std::string_view key, const CodableDate<P>& date) {
  detail::encodeCodableDate(object, key, date.value, P::dateFormatter());
}

}  // namespace lx::foundation

#pragma once

// printf-style formatting with the platform's rules ("%@" for text and objects, "%d", "%f",
// positional "%1$@", ...), and localized format strings.
//
// Guarantees:
// - Formatting never reads past its arguments: a placeholder without an argument is written
//   as it stands, and an argument of another kind than its placeholder asks for is converted
//   (a text given to "%d" is written as text). A bad format or a translation that does not
//   match its arguments therefore shows, but never crashes.
// - Localized strings come from the main bundle's table: Resources/<language>.lproj/
//   Localizable.strings (the platform's text format, UTF-8 or UTF-16), for the current
//   locale's language, then "Base", then "en". A key without an entry gives the key. Tables
//   are read once per file and kept; any thread may look up.
//
//   NSLocalizedStringFormat("%d items in %@", "Folder size", 3, folderName)

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "LXFoundation/FoundationExtensions/Character.h"

namespace lx::foundation {

// One argument of a format: an integer, a floating-point number or a text.
class FormatArgument {
 public:
  using Value = std::variant<std::int64_t, std::uint64_t, double, std::string>;

  template <std::signed_integral T>
  FormatArgument(T value) : value_(static_cast<std::int64_t>(value)) {}  // NOLINT(google-explicit-constructor)
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>)
  FormatArgument(T value) : value_(static_cast<std::uint64_t>(value)) {}  // NOLINT
  FormatArgument(bool value) : value_(std::int64_t{value ? 1 : 0}) {}     // NOLINT
  template <std::floating_point T>
  FormatArgument(T value) : value_(static_cast<double>(value)) {}  // NOLINT
  FormatArgument(std::string value) : value_(std::move(value)) {}  // NOLINT
  FormatArgument(std::string_view value) : value_(std::string(value)) {}  // NOLINT
  FormatArgument(const char* value) : value_(std::string(value)) {}  // NOLINT
  FormatArgument(const Character& value) : value_(value.utf8()) {}  // NOLINT

  [[nodiscard]] const Value& value() const { return value_; }

 private:
  Value value_;
};

// `format` filled with `arguments`.
[[nodiscard]] std::string formatString(std::string_view format, std::span<const FormatArgument> arguments);

// The main bundle's translation of `key`, or `key` itself. The comment is for translators.
[[nodiscard]] std::string localizedString(std::string_view key, std::string_view comment);

// The localized format of `key` filled with `params`.
template <class... Params>
[[nodiscard]] std::string NSLocalizedStringFormat(std::string_view key, std::string_view comment, Params&&... params) {
  const std::array<FormatArgument, sizeof...(Params)> arguments{FormatArgument(std::forward<Params>(params))...};
  return formatString(localizedString(key, comment), arguments);
}

// Appends `format` filled with `params`.
template <class... Params>
void appendFormat(std::string& text, std::string_view format, Params&&... params) {
  const std::array<FormatArgument, sizeof...(Params)> arguments{FormatArgument(std::forward<Params>(params))...};
  text += formatString(format, arguments);
}

}  // namespace lx::foundation

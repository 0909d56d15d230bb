#pragma once

// A locale: the identifier of a language and region ("en_US", "fr_CA", "en_US_POSIX"),
// as ICU reads it.
//
// Guarantees: a cheap immutable value, usable from any thread; equal when the identifiers
// are equal.

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
  // The user's locale (LC_ALL, LC_MESSAGES or LANG, as ICU reads them).
  [[nodiscard]] static Locale current();

  [[nodiscard]] const std::string& identifier() const { return identifier_; }
  // The region's code as ICU canonicalises it ("US" for "en_us"); none when there is none.
  [[nodiscard]] std::optional<std::string> regionCode() const;

  friend bool operator==(const Locale&, const Locale&) = default;

 private:
  std::string identifier_;
};

}  // namespace platform::foundation

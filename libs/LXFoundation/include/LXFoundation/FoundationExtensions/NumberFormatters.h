#pragma once

// Three shared number formatters and the text of a number through them.
//
// Guarantees:
// - commaDelimitedThousands() and spaceDelimitedThousands() format for "en_US" with the
//   platform's default style: whole numbers (a double is rounded half to even), grouped
//   every 3 digits with "," or " ": 1234567 gives "1,234,567" and "1 234 567", -1234.5
//   gives "-1,234". decimal() formats in the decimal style of the current locale (at most
//   3 digits after the point, the locale's grouping).
// - Each formatter is made once on first use (thread-safe) and shared; formatting is safe
//   from any thread and the settings never change.
// - string(formatter, number) never fails: when the formatter gives nothing it falls back to
//   the integer's plain digits, or the double's shortest text that reads back the same.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lx::foundation {

// A number formatter with fixed settings.
class NumberFormatter {
 public:
  struct Impl;
  explicit NumberFormatter(std::unique_ptr<Impl> impl);
  ~NumberFormatter();
  NumberFormatter(const NumberFormatter&) = delete;
  NumberFormatter& operator=(const NumberFormatter&) = delete;

  // The formatted text, or none when formatting failed.
  [[nodiscard]] std::optional<std::string> stringFromNumber(std::int64_t number) const;
  [[nodiscard]] std::optional<std::string> stringFromNumber(double number) const;

 private:
  std::unique_ptr<Impl> impl_;
};

[[nodiscard]] const NumberFormatter& commaDelimitedThousands();
[[nodiscard]] const NumberFormatter& spaceDelimitedThousands();
[[nodiscard]] const NumberFormatter& decimal();

[[nodiscard]] std::string string(const NumberFormatter& formatter, std::int64_t number);
[[nodiscard]] std::string string(const NumberFormatter& formatter, double number);

}  // namespace lx::foundation

#pragma once

// Decimal: the platform's decimal number. A value is a sign, a mantissa of at most 38
// decimal digits and a power of ten from -128 to 127, or NaN (not a number).
//
// Guarantees:
// - Arithmetic is exact while the result fits in 38 digits; beyond that it rounds to 38
//   digits (half away from zero). Nothing raises: a result too large for the exponent is
//   NaN, one too small is 0, and NaN in gives NaN out.
// - Values are kept compact (no trailing zeros in the mantissa), so equal values have one
//   form: 1.50 and 1.5 are the same value and print as "1.5".
// - Rounding modes act on the magnitude: plain rounds half away from zero, down toward zero,
//   up away from zero, bankers half to even. So rounding -7.9 down gives -7.
// - Plain values: every operation is pure and may run on any thread.
//
//   Decimal::fromString("12.3456")->rounded(2, RoundingMode::plain).description() == "12.35"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// The platform's rounding modes, with their raw values.
enum class RoundingMode : int { plain = 0, down = 1, up = 2, bankers = 3 };

class Decimal {
 public:
  static constexpr int maxDigits = 38;
  static constexpr int minExponent = -128;
  static constexpr int maxExponent = 127;

  // Zero.
  Decimal() = default;
  Decimal(std::int64_t value);  // NOLINT: integers convert implicitly
  // mantissa x 10^exponent.
  Decimal(std::int64_t mantissa, int exponent);

  [[nodiscard]] static Decimal notANumber();
  // Decimal text: an optional sign, digits with an optional point, an optional exponent
  // ("e-3"). None for anything else.
  [[nodiscard]] static std::optional<Decimal> fromString(std::string_view text);

  [[nodiscard]] bool isNaN() const { return nan_; }
  [[nodiscard]] bool isZero() const { return !nan_ && mantissa_ == 0; }
  [[nodiscard]] bool isNegative() const { return negative_; }
  // Plain decimal digits: "12.3456", "-7", "1200", "0.001", "NaN".
  [[nodiscard]] std::string description() const;

  [[nodiscard]] Decimal adding(const Decimal& other) const;
  [[nodiscard]] Decimal subtracting(const Decimal& other) const;
  [[nodiscard]] Decimal multiplyingByPowerOf10(std::int16_t power) const;
  // The value with at most `scale` digits after the point (a negative scale rounds to tens,
  // hundreds, ...).
  [[nodiscard]] Decimal rounded(std::int16_t scale, RoundingMode mode) const;

  friend Decimal operator+(const Decimal& a, const Decimal& b) { return a.adding(b); }
  friend Decimal operator-(const Decimal& a, const Decimal& b) { return a.subtracting(b); }
  friend Decimal operator-(const Decimal& a);

  // NaN equals NaN and is unordered against everything else.
  friend bool operator==(const Decimal& a, const Decimal& b);
  friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);

 private:
  __extension__ using Mantissa = unsigned __int128;

  // The value ±mantissa x 10^exponent brought into range: at most 38 digits (rounded),
  // compact, exponent in range (or NaN / 0).
  static Decimal make(bool negative, Mantissa mantissa, long long exponent);

  Mantissa mantissa_ = 0;
  int exponent_ = 0;
  bool negative_ = false;
  bool nan_ = false;
};

}  // namespace platform::foundation

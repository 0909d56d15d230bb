#include "Foundation/Decimal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace platform::foundation {
namespace {

__extension__ using Mantissa = unsigned __int128;

constexpr std::array<Mantissa, 39> makePowers() {
  std::array<Mantissa, 39> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}
constexpr std::array<Mantissa, 39> kPowers = makePowers();  // 10^0 ... 10^38

int digitCount(Mantissa m) {
  int digits = 1;
  while (digits < 39 && m >= kPowers[static_cast<std::size_t>(digits)]) ++digits;
  return digits;
}

// m / 10^k rounded with `mode` (acting on the magnitude).
Mantissa divideRounded(Mantissa m, long long k, RoundingMode mode) {
  if (k <= 0) return m;
  if (k > 38) {
    // 10^k exceeds every mantissa, so the remainder is below half of it.
    return (mode == RoundingMode::up && m != 0) ? 1 : 0;
  }
  const Mantissa divisor = kPowers[static_cast<std::size_t>(k)];
  const Mantissa quotient = m / divisor;
  const Mantissa remainder = m % divisor;
  bool increment = false;
  switch (mode) {
    case RoundingMode::plain:
      increment = remainder * 2 >= divisor;
      break;
    case RoundingMode::down:
      increment = false;
      break;
    case RoundingMode::up:
      increment = remainder != 0;
      break;
    case RoundingMode::bankers:
      increment = remainder * 2 > divisor || (remainder * 2 == divisor && quotient % 2 == 1);
      break;
  }
  return increment ? quotient + 1 : quotient;
}

std::string digitsOf(Mantissa m) {
  std::string text;
  do {
    text.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

}  // namespace

Decimal::Decimal(std::int64_t value) : Decimal(value, 0) {}

Decimal::Decimal(std::int64_t mantissa, int exponent) {
  const bool negative = mantissa < 0;
  const Mantissa magnitude =
      negative ? Mantissa(0) - static_cast<Mantissa>(static_cast<__int128>(mantissa)) : static_cast<Mantissa>(mantissa);
  *this = make(negative, magnitude, exponent);
}

Decimal Decimal::notANumber() {
  Decimal result;
  result.nan_ = true;
  return result;
}

Decimal Decimal::make(bool negative, Mantissa mantissa, long long exponent) {
  Decimal result;
  if (mantissa == 0) return result;
  const int digits = digitCount(mantissa);
  if (digits > maxDigits) {
    const int excess = digits - maxDigits;
    mantissa = divideRounded(mantissa, excess, RoundingMode::plain);
    exponent += excess;
    if (mantissa == kPowers[maxDigits]) {
      mantissa /= 10;
      ++exponent;
    }
  }
  while (mantissa % 10 == 0 && exponent < maxExponent) {
    mantissa /= 10;
    ++exponent;
  }
  while (exponent > maxExponent && digitCount(mantissa) < maxDigits) {
    mantissa *= 10;
    --exponent;
  }
  if (exponent > maxExponent) return notANumber();
  if (exponent < minExponent) {
    mantissa = divideRounded(mantissa, minExponent - exponent, RoundingMode::plain);
    exponent = minExponent;
    if (mantissa == 0) return result;
    while (mantissa % 10 == 0 && exponent < maxExponent) {
      mantissa /= 10;
      ++exponent;
    }
  }
  result.mantissa_ = mantissa;
  result.exponent_ = static_cast<int>(exponent);
  result.negative_ = negative;
  return result;
}

std::optional<Decimal> Decimal::fromString(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string significant;
  long long exponent = 0;
  bool sawDigit = false;
  bool sawPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !sawPoint) {
      sawPoint = true;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
    sawDigit = true;
    if (significant.empty() && c == '0') {
      if (sawPoint) --exponent;
      continue;
    }
    if (significant.size() < static_cast<std::size_t>(maxDigits) + 1) {
      significant.push_back(c);
      if (sawPoint) --exponent;
    } else if (!sawPoint) {
      ++exponent;  // a digit beyond what rounding needs
    }
  }
  if (!sawDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
      if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return std::nullopt;
      value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000);
    }
    exponent += negativeExponent ? -value : value;
  }
  if (i != text.size()) return std::nullopt;
  Mantissa mantissa = 0;
  for (char c : significant) mantissa = mantissa * 10 + static_cast<Mantissa>(c - '0');
  return make(negative, mantissa, exponent);
}

std::string Decimal::description() const {
  if (nan_) return "NaN";
  if (mantissa_ == 0) return "0";
  std::string digits = digitsOf(mantissa_);
  std::string text;
  if (exponent_ >= 0) {
    text = digits + std::string(static_cast<std::size_t>(exponent_), '0');
  } else {
    const long long point = static_cast<long long>(digits.size()) + exponent_;
    if (point > 0) {
      text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    } else {
      text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
  }
  return negative_ ? "-" + text : text;
}

Decimal operator-(const Decimal& a) {
  Decimal result = a;
  if (!result.nan_ && result.mantissa_ != 0) result.negative_ = !result.negative_;
  return result;
}

Decimal Decimal::adding(const Decimal& other) const {
  if (nan_ || other.nan_) return notANumber();
  if (mantissa_ == 0) return other;
  if (other.mantissa_ == 0) return *this;
  Decimal big = exponent_ >= other.exponent_ ? *this : other;
  Decimal small = exponent_ >= other.exponent_ ? other : *this;
  // Scale the operand with the larger exponent up as far as 38 digits allow, then round the
  // other one to the common exponent.
  long long gap = static_cast<long long>(big.exponent_) - small.exponent_;
  const long long room = std::min<long long>(gap, maxDigits - digitCount(big.mantissa_));
  big.mantissa_ *= kPowers[static_cast<std::size_t>(room)];
  big.exponent_ -= static_cast<int>(room);
  gap -= room;
  Mantissa smallMantissa = divideRounded(small.mantissa_, gap, RoundingMode::plain);
  const long long exponent = big.exponent_;
  if (big.negative_ == small.negative_) return make(big.negative_, big.mantissa_ + smallMantissa, exponent);
  if (big.mantissa_ >= smallMantissa) return make(big.negative_, big.mantissa_ - smallMantissa, exponent);
  return make(small.negative_, smallMantissa - big.mantissa_, exponent);
}

Decimal Decimal::subtracting(const Decimal& other) const { return adding(-other); }

Decimal Decimal::multiplyingByPowerOf10(std::int16_t power) const {
  if (nan_) return notANumber();
  return make(negative_, mantissa_, static_cast<long long>(exponent_) + power);
}

Decimal Decimal::rounded(std::int16_t scale, RoundingMode mode) const {
  if (nan_) return notANumber();
  const long long dropped = -static_cast<long long>(scale) - exponent_;
  if (dropped <= 0) return *this;
  return make(negative_, divideRounded(mantissa_, dropped, mode), -static_cast<long long>(scale));
}

bool operator==(const Decimal& a, const Decimal& b) {
  if (a.nan_ || b.nan_) return a.nan_ && b.nan_;
  return a.mantissa_ == b.mantissa_ && a.exponent_ == b.exponent_ && a.negative_ == b.negative_;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.nan_ || b.nan_) return std::partial_ordering::unordered;
  const Decimal difference = a - b;
  if (difference.mantissa_ == 0) return std::partial_ordering::equivalent;
  return difference.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace platform::foundation

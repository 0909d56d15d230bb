#pragma once

// Rounding floating-point values to a multiple of a step under a rounding rule, comparison
// within a tolerance, sign arithmetic, and integers made from rounded floating-point values.
//
// Guarantees:
// - rounded(x, rule, step) is total: a negative or NaN step, a NaN or infinite x, a zero x
//   (its sign kept) and a zero step give x back; an infinite step gives 0 (or +infinity for
//   up and awayFromZero); a quotient that overflows gives x back; values so small that
//   x / step would underflow are rounded as x itself, times the step.
// - isEqual(x, y, accuracy) is |x - y| < accuracy, strictly: NaN anywhere, and a zero
//   tolerance, give false.
// - x * sign keeps x's exponent and significand and multiplies the signs (zeros and
//   infinities included).
// - roundedInteger<I>(x, rule) stops the process when the rounded value is NaN, infinite or
//   outside I (a programming error); checkedRoundedInteger<I> is the form for values from
//   outside and fails with IntegerConversionError instead.
//
//   rounded(1.3, FloatingPointRoundingRule::toNearestOrAwayFromZero, 0.5) == 1.5
//   rounded(-11.0, FloatingPointRoundingRule::up, 10.0) == -10.0

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <source_location>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The platform's floating-point rounding rules.
enum class FloatingPointRoundingRule {
  toNearestOrAwayFromZero,
  toNearestOrEven,
  up,
  down,
  towardZero,
  awayFromZero,
};

// x rounded to an integral value with `rule`.
template <std::floating_point T>
[[nodiscard]] T roundedToIntegral(T x, FloatingPointRoundingRule rule) {
  switch (rule) {
    case FloatingPointRoundingRule::toNearestOrAwayFromZero:
      return std::round(x);
    case FloatingPointRoundingRule::toNearestOrEven: {
      const T away = std::round(x);
      if (std::abs(x - std::trunc(x)) != T(0.5)) return away;
      return T(2) * std::round(x / T(2));
    }
    case FloatingPointRoundingRule::up:
      return std::ceil(x);
    case FloatingPointRoundingRule::down:
      return std::floor(x);
    case FloatingPointRoundingRule::towardZero:
      return std::trunc(x);
    case FloatingPointRoundingRule::awayFromZero:
      return std::signbit(x) ? std::floor(x) : std::ceil(x);
  }
  return x;
}

// x rounded to a multiple of `step` with `rule` (see the guarantees above).
template <std::floating_point T>
[[nodiscard]] T rounded(T x, FloatingPointRoundingRule rule, T step) {
  if (!(step >= T(0))) return x;
  if (std::isnan(x) || std::isinf(x)) return x;
  if (x == T(0)) return x;
  if (step == T(0)) return x;
  if (std::isinf(step)) {
    const bool toInfinity = rule == FloatingPointRoundingRule::up || rule == FloatingPointRoundingRule::awayFromZero;
    return toInfinity ? std::numeric_limits<T>::infinity() : T(0);
  }
  const T quotient = x / step;
  if (!std::isfinite(quotient)) return x;
  if (std::abs(x) >= step * std::numeric_limits<T>::denorm_min()) return roundedToIntegral(quotient, rule) * step;
  return roundedToIntegral(x, rule) * step;
}

// x becomes rounded(x, rule, step).
template <std::floating_point T>
void round(T& x, FloatingPointRoundingRule rule, T step) {
  x = rounded(x, rule, step);
}

// Whether |x - other| < accuracy.
template <std::floating_point T>
[[nodiscard]] bool isEqual(T x, T other, T accuracy) {
  return std::abs(x - other) < accuracy;
}

// The platform's floating-point sign.
enum class FloatingPointSign { plus, minus };

constexpr void negate(FloatingPointSign& sign) {
  sign = sign == FloatingPointSign::plus ? FloatingPointSign::minus : FloatingPointSign::plus;
}
[[nodiscard]] constexpr FloatingPointSign negated(FloatingPointSign sign) {
  negate(sign);
  return sign;
}
// Equal signs give plus, different signs minus.
[[nodiscard]] constexpr FloatingPointSign operator*(FloatingPointSign a, FloatingPointSign b) {
  return a == b ? FloatingPointSign::plus : FloatingPointSign::minus;
}
constexpr FloatingPointSign& operator*=(FloatingPointSign& a, FloatingPointSign b) {
  a = a * b;
  return a;
}

template <std::floating_point T>
[[nodiscard]] FloatingPointSign sign(T x) {
  return std::signbit(x) ? FloatingPointSign::minus : FloatingPointSign::plus;
}

// x with its sign multiplied by `s`.
template <std::floating_point T>
[[nodiscard]] T operator*(T x, FloatingPointSign s) {
  return std::copysign(x, sign(x) * s == FloatingPointSign::minus ? T(-1) : T(1));
}
template <std::floating_point T>
[[nodiscard]] T operator*(FloatingPointSign s, T x) {
  return x * s;
}
template <std::floating_point T>
T& operator*=(T& x, FloatingPointSign s) {
  x = x * s;
  return x;
}

// Why a rounded floating-point value did not convert to an integer type.
class IntegerConversionError final : public CaseError {
 public:
  enum class Case { notANumber, infinite, outOfRange };
  explicit IntegerConversionError(Case value) : CaseError(table(), static_cast<int>(value)) {}
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }

 private:
  static const Table& table();
};

// x rounded to an integral value with `rule`, as I; a failure when that value is NaN,
// infinite or outside I.
template <std::integral I, std::floating_point F>
[[nodiscard]] Result<I> checkedRoundedInteger(F x, FloatingPointRoundingRule rule) {
  if (std::isnan(x)) return IntegerConversionError(IntegerConversionError::Case::notANumber);
  if (std::isinf(x)) return IntegerConversionError(IntegerConversionError::Case::infinite);
  const F integral = roundedToIntegral(x, rule);
  // Both limits are exact in F: the minimum is 0 or a power of two, the end a power of two.
  const F lowest = static_cast<F>(std::numeric_limits<I>::min());
  const F end = std::ldexp(F(1), std::numeric_limits<I>::digits);
  if (!(integral >= lowest && integral < end)) return IntegerConversionError(IntegerConversionError::Case::outOfRange);
  return static_cast<I>(integral);
}

// x rounded to an integral value with `rule`, as I; stops the process when it does not fit.
template <std::integral I, std::floating_point F>
[[nodiscard]] I roundedInteger(F x, FloatingPointRoundingRule rule,
                               std::source_location location = std::source_location::current()) {
  Result<I> result = checkedRoundedInteger<I>(x, rule);
  if (result.isFailure()) fatalError("Rounded value cannot be represented as an integer", location);
  return *std::move(result).value();
}

}  // namespace lx::foundation

#pragma once

// Integers written with any list of digits; the radix is the number of digits.
//
// Guarantees: a digit list with a repeated text (texts compared by canonical equivalence)
// or with fewer than two digits gives none and writes one log line, never a stop. Any
// integer type works, its most negative value included. Any thread may call these.
//
//   stringWithDigits(255, hexDigits) == "FF"
//   stringWithDigitsIn(-5, ClosedRange(U'0', U'1')) == "-101"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

namespace detail {
std::optional<std::string> digitString(std::uint64_t magnitude, bool negative, std::span<const std::string> digits);
std::vector<std::string> digitsOfScalars(const ClosedRange<char32_t>& scalars);
}  // namespace detail

// `value` written with `digits` (String(_:digits:)): "-" first for a negative value, then the
// most significant digit. Each digit is written unchanged, whatever its length.
template <std::integral T>
[[nodiscard]] std::optional<std::string> stringWithDigits(T value, std::span<const std::string> digits) {
  using Unsigned = std::make_unsigned_t<T>;
  const bool negative = value < 0;
  // 0 - v computed without overflow, so the most negative value has its true magnitude.
  const auto magnitude = negative ? static_cast<std::uint64_t>(static_cast<Unsigned>(Unsigned(0) - static_cast<Unsigned>(value)))
                                  : static_cast<std::uint64_t>(value);
  return detail::digitString(magnitude, negative, digits);
}

// The same with every scalar of a range as a digit, in increasing order, surrogates left out
// (String(_:digitsIn:)).
template <std::integral T>
[[nodiscard]] std::optional<std::string> stringWithDigitsIn(T value, const ClosedRange<char32_t>& scalars) {
  const std::vector<std::string> digits = detail::digitsOfScalars(scalars);
  return stringWithDigits(value, std::span<const std::string>(digits));
}

}  // namespace lx::foundation

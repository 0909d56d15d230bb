#include "LXFoundation/FoundationExtensions/DictionaryExtensions.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace lx::foundation::detail {

namespace {

template <class T>
std::optional<AnyNumber> numberOf(const std::any& value) {
  const T* number = std::any_cast<T>(&value);
  if (number == nullptr) return std::nullopt;
  AnyNumber result{};
  if constexpr (std::is_same_v<T, bool>) {
    result.kind = AnyNumber::Kind::boolean;
    result.signedValue = *number ? 1 : 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    result.kind = AnyNumber::Kind::floating;
    result.floatingValue = static_cast<double>(*number);
  } else if constexpr (std::is_signed_v<T>) {
    result.kind = AnyNumber::Kind::signedInteger;
    result.signedValue = static_cast<std::int64_t>(*number);
  } else {
    result.kind = AnyNumber::Kind::unsignedInteger;
    result.unsignedValue = static_cast<std::uint64_t>(*number);
  }
  return result;
}

template <class... T>
std::optional<AnyNumber> firstNumber(const std::any& value) {
  std::optional<AnyNumber> result;
  ((result = result ? result : numberOf<T>(value)), ...);
  return result;
}

}  // namespace

std::optional<AnyNumber> anyNumber(const std::any& value) {
  return firstNumber<bool, signed char, short, int, long, long long, unsigned char, unsigned short, unsigned int,
                     unsigned long, unsigned long long, float, double, long double>(value);
}

bool boolValue(const AnyNumber& number) {
  switch (number.kind) {
    case AnyNumber::Kind::boolean:
    case AnyNumber::Kind::signedInteger: return number.signedValue != 0;
    case AnyNumber::Kind::unsignedInteger: return number.unsignedValue != 0;
    case AnyNumber::Kind::floating: return number.floatingValue != 0;
  }
  return false;
}

std::optional<std::int64_t> integerValue(const AnyNumber& number) {
  switch (number.kind) {
    case AnyNumber::Kind::boolean:
    case AnyNumber::Kind::signedInteger: return number.signedValue;
    case AnyNumber::Kind::unsignedInteger:
      if (number.unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number.unsignedValue);
    case AnyNumber::Kind::floating: {
      const double truncated = std::trunc(number.floatingValue);
      if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(truncated);
    }
  }
  return std::nullopt;
}

double doubleValue(const AnyNumber& number) {
  switch (number.kind) {
    case AnyNumber::Kind::boolean:
    case AnyNumber::Kind::signedInteger: return static_cast<double>(number.signedValue);
    case AnyNumber::Kind::unsignedInteger: return static_cast<double>(number.unsignedValue);
    case AnyNumber::Kind::floating: return number.floatingValue;
  }
  return 0;
}

std::optional<std::string> anyString(const std::any& value) {
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  if (const auto* text = std::any_cast<std::string_view>(&value)) return std::string(*text);
  if (const auto* text = std::any_cast<const char*>(&value); text != nullptr && *text != nullptr) {
    return std::string(*text);
  }
  return std::nullopt;
}

}  // namespace lx::foundation::detail

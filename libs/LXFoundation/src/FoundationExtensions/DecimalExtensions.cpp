#include "LXFoundation/FoundationExtensions/DecimalExtensions.h"

namespace lx::foundation {

using platform::foundation::Decimal;
using platform::foundation::RoundingMode;

Decimal rounded(const Decimal& number, RoundingMode roundingMode, std::int16_t digitsAfterComma) {
  return number.rounded(digitsAfterComma, roundingMode);
}

Decimal decimalDigitsAfterComma(const Decimal& number, std::int16_t n) {
  const Decimal integerPart = number.rounded(0, RoundingMode::down);
  const Decimal fraction = number - integerPart;
  return fraction.multiplyingByPowerOf10(n).rounded(0, RoundingMode::down);
}

Decimal truncateFractionPart(const Decimal& number) {
  const Decimal whole = number.rounded(0, RoundingMode::down);
  return number - (number - whole);
}

}  // namespace lx::foundation

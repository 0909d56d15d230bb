#pragma once

// Rounding and splitting of decimal numbers (Foundation/Decimal.h).
//
// Guarantees:
// - Exact decimal arithmetic: no binary floating point is involved.
// - Nothing raises: NaN in gives NaN out; results that do not fit become NaN or 0 as the
//   decimal type says.
// - Mode down acts on the magnitude (toward zero), so the helpers below keep the sign:
//   truncateFractionPart(-7.9) == -7 and decimalDigitsAfterComma(-12.3456, 2) == -34.
//
//   decimalDigitsAfterComma(*Decimal::fromString("12.3456"), 2) == Decimal(34)

#include <cstdint>

#include "Foundation/Decimal.h"

namespace lx::foundation {

// The number rounded to `digitsAfterComma` digits after the point with `roundingMode`.
[[nodiscard]] platform::foundation::Decimal rounded(const platform::foundation::Decimal& number,
                                                    platform::foundation::RoundingMode roundingMode,
                                                    std::int16_t digitsAfterComma);

// The first n digits after the point, as a whole number: 34 for 12.3456 and n = 2.
[[nodiscard]] platform::foundation::Decimal decimalDigitsAfterComma(const platform::foundation::Decimal& number,
                                                                    std::int16_t n);

// The number without its fractional part: 7 for 7.9.
[[nodiscard]] platform::foundation::Decimal truncateFractionPart(const platform::foundation::Decimal& number);

}  // namespace lx::foundation

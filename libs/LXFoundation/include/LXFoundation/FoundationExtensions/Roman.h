#pragma once

// Roman numerals for list labels.
//
// Guarantees:
// - romanBase() and romanBaseInDecimal() are two parallel lists of 13 entries, from "m"/1000
//   down to "i"/1, made once on first use (thread-safe) and then only read.
// - roman(n) of a value below 1 is the empty text; there is no upper limit: every thousand
//   adds one "m" (4000 gives "mmmm"), so the text grows with the value.
//
//   roman(1994, false) == "mcmxciv";  roman(4, true) == "IV"

#include <cstdint>
#include <string>
#include <vector>

namespace lx::foundation {

[[nodiscard]] const std::vector<std::string>& romanBase();
[[nodiscard]] const std::vector<std::int64_t>& romanBaseInDecimal();

// The Roman numeral of `value`, lower case unless `uppercase`.
[[nodiscard]] std::string roman(std::int64_t value, bool uppercase);

}  // namespace lx::foundation

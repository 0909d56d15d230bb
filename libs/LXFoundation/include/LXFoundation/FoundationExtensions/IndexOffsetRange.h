#pragma once

// Half-open and closed ranges of an ordered bound type: ranges of text offsets, of string
// positions and of integers.
//
// Guarantees:
// - lowerBound <= upperBound always: the constructors stop the process when asked for a
//   range whose lower bound exceeds its upper bound. Ranges that come from outside are
//   checked by the caller before they are built.
// - A half-open range holds lowerBound <= v < upperBound and is empty when both bounds are
//   equal; a closed range holds lowerBound <= v <= upperBound and is never empty.

#include <concepts>
#include <ostream>

namespace lx::foundation {

namespace detail {
[[noreturn]] void invalidRangeBounds();
}  // namespace detail

template <std::totally_ordered Bound>
struct Range {
  Bound lowerBound{};
  Bound upperBound{};

  constexpr Range() = default;
  constexpr Range(Bound lower, Bound upper) : lowerBound(lower), upperBound(upper) {
    if (upper < lower) detail::invalidRangeBounds();
  }

  [[nodiscard]] constexpr bool isEmpty() const { return lowerBound == upperBound; }
  [[nodiscard]] constexpr bool contains(const Bound& value) const { return !(value < lowerBound) && value < upperBound; }

  friend constexpr bool operator==(const Range&, const Range&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Range& range) {
    return out << range.lowerBound << "..<" << range.upperBound;
  }
};

template <std::totally_ordered Bound>
struct ClosedRange {
  Bound lowerBound{};
  Bound upperBound{};

  constexpr ClosedRange() = default;
  constexpr ClosedRange(Bound lower, Bound upper) : lowerBound(lower), upperBound(upper) {
    if (upper < lower) detail::invalidRangeBounds();
  }

  [[nodiscard]] constexpr bool contains(const Bound& value) const { return !(value < lowerBound) && !(upperBound < value); }

  friend constexpr bool operator==(const ClosedRange&, const ClosedRange&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ClosedRange& range) {
    return out << range.lowerBound << "..." << range.upperBound;
  }
};

}  // namespace lx::foundation

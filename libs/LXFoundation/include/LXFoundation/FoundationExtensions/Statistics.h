#pragma once

// Sum, mean and population standard deviation of a collection of numbers.
//
// Guarantees:
// - sum adds from the first element to the last, starting at the element type's zero
//   (a value-initialised element); the addition follows the element type's own rules.
// - average and standardDeviation of an empty collection are NaN (0 / 0), never a failure.
//
//   average(std::vector{1.0, 2.0}) == 1.5
//   standardDeviation(std::vector{2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}) == 2.0

#include <cmath>
#include <concepts>
#include <ranges>

namespace lx::foundation {

template <std::ranges::input_range C>
  requires requires(std::ranges::range_value_t<C> a) { a + a; }
[[nodiscard]] std::ranges::range_value_t<C> sum(const C& collection) {
  std::ranges::range_value_t<C> total{};
  for (const auto& element : collection) total = total + element;
  return total;
}

// The sum divided by the count.
template <std::ranges::forward_range C>
  requires std::floating_point<std::ranges::range_value_t<C>>
[[nodiscard]] std::ranges::range_value_t<C> average(const C& collection) {
  using T = std::ranges::range_value_t<C>;
  return sum(collection) / static_cast<T>(std::ranges::distance(collection));
}

// The population standard deviation: sqrt(sum((x - mean)^2) / count).
template <std::ranges::forward_range C>
  requires std::floating_point<std::ranges::range_value_t<C>>
[[nodiscard]] std::ranges::range_value_t<C> standardDeviation(const C& collection) {
  using T = std::ranges::range_value_t<C>;
  const T mean = average(collection);
  T squares{};
  for (const auto& element : collection) squares += (element - mean) * (element - mean);
  return std::sqrt(squares / static_cast<T>(std::ranges::distance(collection)));
}

}  // namespace lx::foundation

#pragma once

// NumericStatistics<T>: count, range, average, minimum, maximum and population standard
// deviation of a collection of floating-point values.
//
// Guarantees:
// - make() gives none for an empty collection; it reads the collection twice, in order.
// - Minimum and maximum use strict comparisons, so a NaN value never becomes either; NaN
//   and infinite values flow through the arithmetic otherwise (one NaN makes the average
//   and the deviation NaN; only NaNs give minimum +inf, maximum -inf, range -inf).
// - The JSON form is {"ct", "range", "avg", "min", "max", "stddev"}, every key required. A
//   summary holding NaN or an infinity writes null there, which JSON writers of this code
//   base refuse (the statistics storage stores nothing for it); reading one back fails.
//
//   auto summary = NumericStatistics<double>::make(std::vector{2.0, 4, 4, 4, 5, 5, 7, 9});
//   // count 8, range 7, average 5, minimum 2, maximum 9, standardDeviation 2

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>

#include <nlohmann/json_fwd.hpp>

namespace lx::utils {

template <std::floating_point T>
class NumericStatistics {
 public:
  // The summary of `values`; none when there are none.
  template <std::ranges::forward_range C>
    requires std::convertible_to<std::ranges::range_value_t<C>, T>
  [[nodiscard]] static std::optional<NumericStatistics> make(const C& values) {
    if (std::ranges::empty(values)) return std::nullopt;
    std::int64_t n = 0;
    T sum = 0;
    T minimum = std::numeric_limits<T>::infinity();
    T maximum = -std::numeric_limits<T>::infinity();
    for (const auto& element : values) {
      const T v = static_cast<T>(element);
      ++n;
      sum += v;
      if (v < minimum) minimum = v;
      if (v > maximum) maximum = v;
    }
    const T average = sum / static_cast<T>(n);
    T squares = 0;
    for (const auto& element : values) {
      const T deviation = static_cast<T>(element) - average;
      squares += deviation * deviation;
    }
    return NumericStatistics(n, maximum - minimum, average, minimum, maximum, std::sqrt(squares / static_cast<T>(n)));
  }

  [[nodiscard]] std::int64_t count() const { return count_; }
  // maximum() - minimum()
  [[nodiscard]] T range() const { return range_; }
  [[nodiscard]] T average() const { return average_; }
  [[nodiscard]] T minimum() const { return minimum_; }
  [[nodiscard]] T maximum() const { return maximum_; }
  // Divided by the count, not by count - 1.
  [[nodiscard]] T standardDeviation() const { return standardDeviation_; }

  // JSON, for the JSON library's serializer below.
  static void encode(nlohmann::json& json, const NumericStatistics& statistics);
  // Throws lx::foundation::Error (a DecodingError) for a missing key or a value of the wrong kind.
  [[nodiscard]] static NumericStatistics decode(const nlohmann::json& json);

 private:
  NumericStatistics(std::int64_t count, T range, T average, T minimum, T maximum, T standardDeviation)
      : count_(count),
        range_(range),
        average_(average),
        minimum_(minimum),
        maximum_(maximum),
        standardDeviation_(standardDeviation) {}

  std::int64_t count_;
  T range_;
  T average_;
  T minimum_;
  T maximum_;
  T standardDeviation_;
};

// JSON coding exists for float and double.
extern template class NumericStatistics<float>;
extern template class NumericStatistics<double>;

}  // namespace lx::utils

// Summaries have no empty value, so the JSON library reads them through this serializer.
NLOHMANN_JSON_NAMESPACE_BEGIN
template <class T>
struct adl_serializer<lx::utils::NumericStatistics<T>> {
  static void to_json(json& j, const lx::utils::NumericStatistics<T>& statistics) {
    lx::utils::NumericStatistics<T>::encode(j, statistics);
  }
  static lx::utils::NumericStatistics<T> from_json(const json& j) { return lx::utils::NumericStatistics<T>::decode(j); }
};
NLOHMANN_JSON_NAMESPACE_END

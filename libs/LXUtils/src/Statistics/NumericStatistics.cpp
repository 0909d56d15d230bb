#include "LXUtils/Statistics/NumericStatistics.h"

#include <nlohmann/json.hpp>

#include "Statistics/JSONCoding.h"

namespace lx::utils {

template <std::floating_point T>
void NumericStatistics<T>::encode(nlohmann::json& json, const NumericStatistics& statistics) {
  json = nlohmann::json::object();
  json["ct"] = statistics.count_;
  json["range"] = statistics.range_;
  json["avg"] = statistics.average_;
  json["min"] = statistics.minimum_;
  json["max"] = statistics.maximum_;
  json["stddev"] = statistics.standardDeviation_;
}

template <std::floating_point T>
NumericStatistics<T> NumericStatistics<T>::decode(const nlohmann::json& json) {
  const auto number = [&](std::string_view key) { return static_cast<T>(detail::decodeDouble(json, key)); };
  const std::int64_t count = detail::decodeInt64(json, "ct");
  const T range = number("range");
  const T average = number("avg");
  const T minimum = number("min");
  const T maximum = number("max");
  const T standardDeviation = number("stddev");
  return NumericStatistics(count, range, average, minimum, maximum, standardDeviation);
}

template class NumericStatistics<float>;
template class NumericStatistics<double>;

}  // namespace lx::utils

#include "LXUtils/PerformanceMetrics/TrackableUserDefaults.h"

#include <utility>

namespace lx::utils {

using platform::foundation::Data;
using platform::foundation::PropertyListValue;
using Metric = StoragePerformanceMetrics::UserDefaults;

TrackableUserDefaults::TrackableUserDefaults(std::shared_ptr<lx::foundation::UserDefaultsProtocol> defaults,
                                             std::shared_ptr<StorageMetricsCollector> metricsCollector)
    : defaults_(std::move(defaults)), metricsCollector_(std::move(metricsCollector)) {}

std::optional<PropertyListValue> TrackableUserDefaults::object(const std::string& key) const {
  return metricsCollector_->measure(Metric::get(key), [&] { return defaults_->object(key); });
}

std::optional<std::string> TrackableUserDefaults::string(const std::string& key) const {
  return metricsCollector_->measure(Metric::get(key), [&] { return defaults_->string(key); });
}

std::optional<PropertyListValue::Dictionary> TrackableUserDefaults::dictionary(const std::string& key) const {
  return metricsCollector_->measure(Metric::get(key), [&] { return defaults_->dictionary(key); });
}

std::optional<Data> TrackableUserDefaults::data(const std::string& key) const {
  return metricsCollector_->measure(Metric::get(key), [&] { return defaults_->data(key); });
}

bool TrackableUserDefaults::bool_(const std::string& key) const {
  return metricsCollector_->measure(Metric::get(key), [&] { return defaults_->bool_(key); });
}

void TrackableUserDefaults::set(std::optional<PropertyListValue> value, const std::string& key) {
  metricsCollector_->measure(Metric::set(key), [&] { defaults_->set(std::move(value), key); });
}

void TrackableUserDefaults::removeObject(const std::string& key) {
  metricsCollector_->measure(Metric::remove(key), [&] { defaults_->removeObject(key); });
}

bool TrackableUserDefaults::synchronize() {
  return metricsCollector_->measure(Metric::synchronize(), [&] { return defaults_->synchronize(); });
}

}  // namespace lx::utils

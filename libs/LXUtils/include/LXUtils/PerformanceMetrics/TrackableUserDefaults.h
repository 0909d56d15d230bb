#pragma once

// TrackableUserDefaults: a user-defaults store that times every access it forwards.
//
// Guarantees:
// - Every operation forwards to the wrapped store on the caller's thread and returns the
//   store's answer unchanged; its duration goes to the metrics collector, under
//   StoragePerformanceMetrics::UserDefaults: get for every read (object, string, dictionary,
//   data, bool_), set, remove, and synchronize (no key).
// - It adds no lock and no wait: a timed access costs two clock readings and one queued task.
//
//   auto defaults = std::make_shared<TrackableUserDefaults>(store, collector);
//   defaults->set(PropertyListValue("dark"), "theme");   // recorded as UserDefaults.Set

#include <memory>
#include <optional>
#include <string>

#include "LXFoundation/Foundation/UserDefaultsProtocol.h"
#include "LXUtils/PerformanceMetrics/StorageMetrics.h"

namespace lx::utils {

class TrackableUserDefaults final : public lx::foundation::UserDefaultsProtocol {
 public:
  // Neither may be null.
  TrackableUserDefaults(std::shared_ptr<lx::foundation::UserDefaultsProtocol> defaults,
                        std::shared_ptr<StorageMetricsCollector> metricsCollector);

  [[nodiscard]] std::optional<platform::foundation::PropertyListValue> object(const std::string& key) const override;
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const override;
  [[nodiscard]] std::optional<platform::foundation::PropertyListValue::Dictionary> dictionary(
      const std::string& key) const override;
  [[nodiscard]] std::optional<platform::foundation::Data> data(const std::string& key) const override;
  [[nodiscard]] bool bool_(const std::string& key) const override;
  void set(std::optional<platform::foundation::PropertyListValue> value, const std::string& key) override;
  void removeObject(const std::string& key) override;
  bool synchronize() override;

  [[nodiscard]] const std::shared_ptr<lx::foundation::UserDefaultsProtocol>& defaults() const { return defaults_; }
  [[nodiscard]] const std::shared_ptr<StorageMetricsCollector>& metricsCollector() const { return metricsCollector_; }

 private:
  std::shared_ptr<lx::foundation::UserDefaultsProtocol> defaults_;
  std::shared_ptr<StorageMetricsCollector> metricsCollector_;
};

}  // namespace lx::utils

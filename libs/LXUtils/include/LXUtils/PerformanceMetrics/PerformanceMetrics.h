#pragma once

// Performance metrics: how long named activities take, each measured once.
//
// Guarantees:
// - A metric names an activity by a prefix and a short name; its full name is the prefix
//   followed by the short name with its first letter upper-cased ("foundation" +
//   "LazyLoadingAssets" gives "foundationLazyLoadingAssets").
// - An activity counts only its first start and the first finish after it, on the wall
//   clock of the installed clock (a VirtualClock in tests). Its duration is in seconds, -1
//   until it has both started and finished.
// - A collector gives the same activity for equal metrics (equal prefix and full name) until
//   reset(); look-up, reset() and report() are safe from any thread. An activity may be
//   started and finished from several threads; the first start and first finish win.
// - Nothing here fails: a block that fails inside measure() leaves its activity started but
//   not finished and passes the failure on.
//
//   auto activity = (*PerformanceMetrics::defaultCollector())[
//       PerformanceMetrics::Metric::Foundation::lazyLoading("Assets")];
//   auto assets = activity->measure([&] { return loadAssets(); });
//   // report().metrics["foundationLazyLoadingAssets"] holds the seconds it took

#include <any>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils {

// The name of a measured activity.
class PerformanceMetric {
 public:
  virtual ~PerformanceMetric() = default;

  // The prefix of the metric's type; by default the type's own unqualified name.
  [[nodiscard]] virtual std::string prefix() const;
  [[nodiscard]] virtual std::string shortName() const = 0;
  // The prefix (when not empty) followed by the short name with its first letter
  // upper-cased (when not empty).
  [[nodiscard]] virtual std::string fullName() const;
};

// One measured activity.
class PerformanceActivity {
 public:
  virtual ~PerformanceActivity() = default;

  // Notes the start (only the first counts); gives the activity itself.
  virtual PerformanceActivity& start() = 0;
  // Notes the finish (only the first after a start counts).
  virtual void finish() = 0;
  // Seconds from start to finish; -1 until both are noted.
  [[nodiscard]] virtual double duration() const = 0;

  // Runs `block` between start() and finish() and gives its result. A block that throws, or
  // returns a failed Result, passes its failure on and the activity is not finished.
  template <class F>
    requires std::invocable<F&>
  std::invoke_result_t<F&> measure(F&& block) {
    using R = std::invoke_result_t<F&>;
    (void)start();
    if constexpr (std::is_void_v<R>) {
      block();
      finish();
    } else if constexpr (lx::foundation::ResultProtocol<R>) {
      R result = block();
      if (result.isSuccess()) finish();
      return result;
    } else {
      R result = block();
      finish();
      return result;
    }
  }
};

// Durations by metric full name.
struct PerformanceMetricsReport {
  // Full name to seconds (a double), -1 for an activity that has not both started and
  // finished.
  std::map<std::string, std::any> metrics;
};

// Keeps one activity per metric.
class PerformanceMetricsCollector {
 public:
  virtual ~PerformanceMetricsCollector() = default;

  // The activity of `metric`, made on first look-up.
  template <std::derived_from<PerformanceMetric> M>
  [[nodiscard]] std::shared_ptr<PerformanceActivity> operator[](M metric) {
    return activity(std::make_shared<const M>(std::move(metric)));
  }
  // The same for a metric held already; `metric` must not be null.
  [[nodiscard]] virtual std::shared_ptr<PerformanceActivity> activity(std::shared_ptr<const PerformanceMetric> metric) = 0;
  // Forgets every activity: the next look-up of any metric makes a new one.
  virtual void reset() = 0;
  [[nodiscard]] virtual PerformanceMetricsReport report() const = 0;
};

namespace PerformanceMetrics {

class Activity final : public PerformanceActivity {
 public:
  Activity() = default;
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  Activity& start() override;
  void finish() override;
  [[nodiscard]] double duration() const override;

  // The wall-clock times noted; none before they are.
  [[nodiscard]] std::optional<platform::foundation::Date> startTime() const;
  [[nodiscard]] std::optional<platform::foundation::Date> finishTime() const;

  // <"startTime"="10:15:02.120"; "finishTime"="10:15:02.740"; "duration"="0.620000" "WARN:TOO HEAVY">
  // Times in defaultDateFormatter()'s form or UNDEFINED; "WARN:TOO HEAVY" above 0.5 s,
  // "WARN:FRAME DROP" above 0.015 s, else nothing between the last quotes.
  [[nodiscard]] std::string debugDescription() const;

 private:
  using WallTime = std::chrono::system_clock::time_point;

  // Several holders may share an activity, so its two times are read and written together.
  mutable lx::foundation::Lock lock_;
  std::optional<WallTime> startTime_;
  std::optional<WallTime> finishTime_;
};

// A collector's key: equal for metrics with equal prefix and equal full name. Both are
// taken once, when the key is made.
struct ActivityKey {
  explicit ActivityKey(std::shared_ptr<const PerformanceMetric> metric);

  std::shared_ptr<const PerformanceMetric> metric;
  std::string prefix;
  std::string fullName;

  friend bool operator==(const ActivityKey& a, const ActivityKey& b) {
    return a.prefix == b.prefix && a.fullName == b.fullName;
  }
  // Combines the prefix, then the full name.
  struct Hash {
    [[nodiscard]] std::size_t operator()(const ActivityKey& key) const noexcept;
  };
};

class Collector final : public PerformanceMetricsCollector {
 public:
  Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  using PerformanceMetricsCollector::operator[];
  [[nodiscard]] std::shared_ptr<PerformanceActivity> activity(std::shared_ptr<const PerformanceMetric> metric) override;
  void reset() override;
  // One entry per activity. Two activities whose metrics differ in prefix but share a full
  // name report the larger of their durations under that name.
  [[nodiscard]] PerformanceMetricsReport report() const override;

  // When the collector was made (wall clock).
  [[nodiscard]] platform::foundation::Date startupTime() const { return startupTime_; }

 private:
  std::unordered_map<ActivityKey, std::shared_ptr<Activity>, ActivityKey::Hash> activities_;
  platform::foundation::Date startupTime_;
  mutable lx::foundation::Lock lock_;
};

namespace Metric {

// The library's own metrics.
class Foundation final : public PerformanceMetric {
 public:
  enum class Case { lazyLoading };

  // Loading a lazily loaded value; full name "foundationLazyLoading" + the identifier.
  [[nodiscard]] static Foundation lazyLoading(std::string localIdentifier) {
    return Foundation(Case::lazyLoading, std::move(localIdentifier));
  }

  [[nodiscard]] Case value() const { return case_; }
  [[nodiscard]] const std::string& localIdentifier() const { return localIdentifier_; }

  // "foundation".
  [[nodiscard]] std::string prefix() const override { return "foundation"; }
  // The description.
  [[nodiscard]] std::string shortName() const override { return description(); }
  // "LazyLoading" followed by the local identifier.
  [[nodiscard]] std::string description() const { return "LazyLoading" + localIdentifier_; }

  friend bool operator==(const Foundation&, const Foundation&) = default;

 private:
  Foundation(Case value, std::string localIdentifier) : case_(value), localIdentifier_(std::move(localIdentifier)) {}

  Case case_;
  std::string localIdentifier_;
};

}  // namespace Metric

// The process-wide collector, made on first use.
[[nodiscard]] const std::shared_ptr<PerformanceMetricsCollector>& defaultCollector();
// The process-wide formatter of activity descriptions: "HH:mm:ss.SSS", default locale and
// time zone, made on first use.
[[nodiscard]] const platform::foundation::DateFormatter& defaultDateFormatter();

}  // namespace PerformanceMetrics

}  // namespace lx::utils

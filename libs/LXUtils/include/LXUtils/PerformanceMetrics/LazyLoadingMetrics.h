#pragma once

// measureAndLoad: a LazyLoading whose load is measured as the activity
// PerformanceMetrics::Metric::Foundation::lazyLoading(metricName).
//
// Guarantees:
// - Loads as LazyLoading<V>::load does (the same phase, tracker and executor).
// - The activity is looked up when the load runs on the executor, so its start is the moment
//   the load begins. Only the first start and finish of an activity count: a metric name
//   shared by several lazy values records the first load that ran.
// - The collector is held for as long as the lazy loading may still load.
//
//   auto assets = measureAndLoad<Assets>(Launch::ready, tracker, executor, "Assets",
//       PerformanceMetrics::defaultCollector(), [](const CancellationToken&) { return loadAssets(); });

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "LXFoundation/Foundation/Cancellation.h"
#include "LXFoundation/Lazy/LazyLoading.h"
#include "LXFoundation/Lazy/LazyLoadingExecutor.h"
#include "LXFoundation/Lazy/MonotonicFlowTracker.h"
#include "LXUtils/PerformanceMetrics/PerformanceMetrics.h"

namespace lx::utils {

template <class V, lx::foundation::MonotonicFlowPhase Phase>
[[nodiscard]] std::shared_ptr<lx::foundation::LazyLoading<V>> measureAndLoad(
    const Phase& phase, lx::foundation::MonotonicFlowTracker<Phase>& tracker,
    std::shared_ptr<lx::foundation::LazyLoadingExecutor> executor, std::string metricName,
    std::shared_ptr<PerformanceMetricsCollector> performanceMetricsCollector,
    typename lx::foundation::LazyLoading<V>::SetupBlock setup) {
  auto measuredSetup = [metricName = std::move(metricName), collector = std::move(performanceMetricsCollector),
                        setup = std::move(setup)](const lx::foundation::CancellationToken& token) -> std::optional<V> {
    auto activity = (*collector)[PerformanceMetrics::Metric::Foundation::lazyLoading(metricName)];
    return activity->measure([&] { return setup(token); });
  };
  return lx::foundation::LazyLoading<V>::load(phase, tracker, std::move(executor), std::move(measuredSetup));
}

}  // namespace lx::utils

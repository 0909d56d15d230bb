// Cost that a timed user-defaults access adds for its caller: two clock readings and one
// queued task, no lock and no wait.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "LXUtils/PerformanceMetrics/StorageMetrics.h"

namespace {

using lx::utils::StorageMetricsCollectorImpl;
using Metric = lx::utils::StoragePerformanceMetrics::UserDefaults;

void BM_StorageMetricsMeasure(benchmark::State& state) {
  auto collector = std::make_shared<StorageMetricsCollectorImpl>();
  const std::string key = "theme";
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(collector->measure(Metric::get(key), [&] { return ++value; }));
  }
  // Waits for the queued bookkeeping, so that it is not left to the next benchmark.
  benchmark::DoNotOptimize(collector->prepareLogReport());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StorageMetricsMeasure);

}  // namespace

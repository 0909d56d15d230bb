#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LXFoundation/FoundationExtensions/OpaqueTimestamp.h"
#include "LXFoundation/Lazy/Lazy.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {
namespace {

// A timestamp of now on the real clock (target: under 50 ns).
void BM_OpaqueTimestampNow(benchmark::State& state) {
  for (auto _ : state) {
    OpaqueTimestamp stamp;
    benchmark::DoNotOptimize(stamp);
  }
}
BENCHMARK(BM_OpaqueTimestampNow);

// Elapsed time since a timestamp: one more clock reading.
void BM_OpaqueTimestampTimeIntervalUntilNow(benchmark::State& state) {
  const OpaqueTimestamp start;
  for (auto _ : state) benchmark::DoNotOptimize(start.timeIntervalUntilNow());
}
BENCHMARK(BM_OpaqueTimestampTimeIntervalUntilNow);

// Lock.sync with nobody else asking (target: under 30 ns).
void BM_LockSyncUncontended(benchmark::State& state) {
  Lock lock;
  int counter = 0;
  for (auto _ : state) {
    lock.sync([&] { ++counter; });
    benchmark::DoNotOptimize(counter);
  }
}
BENCHMARK(BM_LockSyncUncontended);

// Reading a Lazy whose value is already made.
void BM_LazyReadAfterLoad(benchmark::State& state) {
  auto lazy = std::make_shared<Lazy<std::string>>(nullptr, [] { return std::string("configuration"); });
  (void)lazy->value();
  for (auto _ : state) benchmark::DoNotOptimize(lazy->value().size());
}
BENCHMARK(BM_LazyReadAfterLoad);

}  // namespace
}  // namespace lx::foundation

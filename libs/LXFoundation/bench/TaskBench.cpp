// Cost of task chains: one operation and one queue hop per step.
//
// BM_MapChains:      N chains of 10 maps in flight at once on one queue; time per hop and per
//                    chain (throughput).
// BM_MapChainLatency: one chain of 10 maps at a time, waited for; time per hop (latency).
// BM_MainQueueHops:  10 maps on the main operation queue, pumped by the main run loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/Tasks/LXTask.h"

namespace {

using lx::foundation::LXTask;
using platform::foundation::OperationQueue;
using platform::foundation::QualityOfService;

constexpr int kMapsPerChain = 10;

std::shared_ptr<LXTask<int>> chainOfMaps(const OperationQueue& queue) {
  std::shared_ptr<LXTask<int>> task = LXTask<int>::sync(queue, [](auto&) { return 0; });
  for (int i = 0; i < kMapsPerChain; ++i) task = task->map(queue, [](int value) { return value + 1; });
  return task;
}

void BM_MapChains(benchmark::State& state) {
  const OperationQueue queue("TaskBench", QualityOfService::utility, -1);
  const auto chains = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::shared_ptr<LXTask<int>>> ends;
    ends.reserve(chains);
    for (std::size_t i = 0; i < chains; ++i) ends.push_back(chainOfMaps(queue));
    for (const auto& end : ends) benchmark::DoNotOptimize(end->result().wait().isSuccess());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ns_per_hop"] = benchmark::Counter(iterations * static_cast<double>(chains) * kMapsPerChain,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_chain"] = benchmark::Counter(iterations * static_cast<double>(chains),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MapChains)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MapChainLatency(benchmark::State& state) {
  const OperationQueue queue("TaskBench", QualityOfService::utility, -1);
  for (auto _ : state) benchmark::DoNotOptimize(chainOfMaps(queue)->result().wait().isSuccess());
  state.counters["ns_per_hop"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMapsPerChain,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MapChainLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MainQueueHops(benchmark::State& state) {
  const OperationQueue main = OperationQueue::main();
  for (auto _ : state) {
    auto end = chainOfMaps(main);
    platform::foundation::RunLoop::main().runUntil([&] { return end->isFinished(); });
  }
  state.counters["ns_per_hop"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMapsPerChain,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MainQueueHops)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

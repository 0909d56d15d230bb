// Cost of one execute() on a listener list: a snapshot of the live listeners, then one call
// each. Time per execute() call for 20 and 100 listeners.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "LXFoundation/Foundation/MulticastDelegate.h"

namespace {

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void notify(int value) = 0;
};

class CountingListener final : public Listener {
 public:
  void notify(int value) override { total += value; }
  long total = 0;
};

void BM_MulticastExecute(benchmark::State& state) {
  lx::foundation::MulticastDelegate<Listener> listeners;
  std::vector<std::shared_ptr<CountingListener>> owners;
  for (int i = 0; i < state.range(0); ++i) {
    owners.push_back(std::make_shared<CountingListener>());
    listeners.add(owners.back());
  }
  for (auto _ : state) listeners.execute([](Listener& listener) { listener.notify(1); });
  benchmark::DoNotOptimize(owners.front()->total);
  state.counters["ns_per_listener"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MulticastExecute)->Arg(20)->Arg(100);

}  // namespace

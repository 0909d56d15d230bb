#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <functional>
#include <thread>
#include <vector>

#include "Foundation/Block.h"
#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"

namespace platform::foundation {
namespace {

constexpr std::int64_t kBlocks = 1'000'000;

// Seconds per block, shown with an SI prefix (n for nanoseconds).
benchmark::Counter perBlock(benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations() * kBlocks),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Chains of blocks on the global queue, each block submitting the next: the cost of one hop
// through the worker pool, with one chain (latency) or 64 chains at once (throughput).
void BM_GlobalQueueHops(benchmark::State& state) {
  const int chains = static_cast<int>(state.range(0));
  constexpr int kHops = 2000;
  for (auto _ : state) {
    DispatchSemaphore done(0);
    std::atomic<int> finished{0};
    struct Chain {
      std::function<void(int)> step;
    };
    std::vector<std::shared_ptr<Chain>> all;
    for (int c = 0; c < chains; ++c) {
      auto chain = std::make_shared<Chain>();
      chain->step = [&, raw = chain.get()](int left) {
        if (left == 0) {
          if (++finished == chains) done.signal();
          return;
        }
        DispatchQueue::global().async([raw, left] { raw->step(left - 1); });
      };
      all.push_back(chain);
    }
    for (auto& chain : all) chain->step(kHops);
    done.wait();
  }
  state.counters["per_hop"] = benchmark::Counter(static_cast<double>(state.iterations()) * chains * kHops,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlobalQueueHops)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Posts kBlocks empty blocks to `queue` and waits for the last.
template <class Queue>
void postBlocks(benchmark::State& state, Queue& queue) {
  DispatchSemaphore last(0);
  for (auto _ : state) {
    for (std::int64_t i = 1; i < kBlocks; ++i) queue.async([] {});
    queue.async([&] { last.signal(); });
    last.wait();
  }
  state.counters["per_block"] = perBlock(state);
}

void BM_SerialDispatchQueue(benchmark::State& state) {
  DispatchQueue queue("bench.serial");
  postBlocks(state, queue);
}
BENCHMARK(BM_SerialDispatchQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: a deque behind a mutex and a condition variable, drained by one thread.
class PlainQueue {
 public:
  PlainQueue() : consumer_([this] { consume(); }) {}
  ~PlainQueue() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    available_.notify_one();
    consumer_.join();
  }
  PlainQueue(const PlainQueue&) = delete;
  PlainQueue& operator=(const PlainQueue&) = delete;

  void async(Block block) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(block));
    }
    available_.notify_one();
  }

 private:
  void consume() {
    std::unique_lock lock(mutex_);
    for (;;) {
      available_.wait(lock, [this] { return stopping_ || !items_.empty(); });
      if (items_.empty()) return;
      Block block = std::move(items_.front());
      items_.pop_front();
      lock.unlock();
      block();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable available_;
  std::deque<Block> items_;
  bool stopping_ = false;
  std::thread consumer_;  // last: starts once the rest is built
};

void BM_PlainMutexQueue(benchmark::State& state) {
  PlainQueue queue;
  postBlocks(state, queue);
}
BENCHMARK(BM_PlainMutexQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

// One iteration: a background thread posts a block to the main queue; this thread, the main
// thread, pumps the main run loop until the block ran.
void BM_MainQueueRoundTrip(benchmark::State& state) {
  if (!isMainThread()) {
    state.SkipWithError("needs the process's main thread");
    return;
  }
  DispatchSemaphore go(0);
  std::atomic<bool> stopping{false};
  std::atomic<bool> ran{false};
  std::thread poster([&] {
    for (;;) {
      go.wait();
      if (stopping.load()) return;
      DispatchQueue::main().async([&] { ran.store(true); });
    }
  });
  for (auto _ : state) {
    go.signal();
    if (!RunLoop::main().runUntil([&] { return ran.load(); })) {
      state.SkipWithError("the main-queue block did not run");
      break;
    }
    ran.store(false);
  }
  stopping.store(true);
  go.signal();
  poster.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainQueueRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A repeating 1 ms timer on the main run loop, real clock: how late each firing comes after
// its fire date. One iteration is one firing.
void BM_TimerLateness(benchmark::State& state) {
  if (!isMainThread()) {
    state.SkipWithError("needs the process's main thread");
    return;
  }
  constexpr TimeInterval kInterval = 0.001;
  std::int64_t firings = 0;
  std::chrono::nanoseconds total{0};
  std::chrono::nanoseconds worst{0};
  auto timer = Timer::make(kInterval, true, [&](Timer& t) {
    const auto lateness = MonotonicClock::now() - t.fireDate();
    total += lateness;
    worst = std::max(worst, std::chrono::duration_cast<std::chrono::nanoseconds>(lateness));
    ++firings;
  });
  RunLoop::main().addTimer(timer, RunLoopMode::default_);
  for (auto _ : state) {
    const std::int64_t before = firings;
    if (!RunLoop::main().runUntil([&] { return firings > before; })) {
      state.SkipWithError("the timer did not fire");
      break;
    }
  }
  timer->invalidate();
  if (firings > 0) {
    state.counters["mean_late_us"] = std::chrono::duration<double, std::micro>(total).count() / firings;
    state.counters["max_late_us"] = std::chrono::duration<double, std::micro>(worst).count();
  }
  state.counters["firings"] = static_cast<double>(firings);
}
BENCHMARK(BM_TimerLateness)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

}  // namespace
}  // namespace platform::foundation

// Costs of logging on the logging thread: a call below the enabled level, the console path
// with a private value, the composite sender under contention, and a burst into the remote
// sender. Allocations are counted by weak replacements of operator new (a program that
// brings its own keeps its own, and the counters then read -1).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "LXFoundation/Logging/CompositeLogSender.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/PrintLogSender.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LXFoundation/Logging/ZelogLogSender.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

__attribute__((weak)) void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
__attribute__((weak)) void operator delete(void* memory) noexcept { std::free(memory); }
__attribute__((weak)) void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace lx::foundation {
namespace {

bool countingAllocations() {
  const long long before = allocations.load();
  int* probe = new int(1);  // is the counting operator new the one in use?
  benchmark::DoNotOptimize(probe);
  delete probe;
  return allocations.load() != before;
}

void reportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs/op"] =
      countingAllocations() ? static_cast<double>(allocations.load() - before - 1) / static_cast<double>(state.iterations())
                            : -1;
}

class DiscardSink final : public SystemLogSink {
 public:
  void write(std::string_view, std::string_view, SystemLogType, std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
  }
};

class NullSender final : public LogSender {
 public:
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name&, LogLevel, const Logger::Message& message, const Logger::Extra&, std::string_view,
            std::uint32_t, std::string_view) override {
    benchmark::DoNotOptimize(&message);
  }
};

// Installs a global sender for one benchmark.
class InstalledSender {
 public:
  explicit InstalledSender(std::shared_ptr<LogSender> sender) : previous_(Logger::logSender()) {
    Logger::setLogSender(std::move(sender));
  }
  ~InstalledSender() { Logger::setLogSender(previous_); }

 private:
  std::shared_ptr<LogSender> previous_;
};

// 10M debug calls against a console at WARN: the message is never built.
void BM_DisabledLevel(benchmark::State& state) {
  InstalledSender installed(std::make_shared<PrintLogSender>(LogLevel::warn, true, false));
  const Logger logger(Logger::Name::network());
  const std::string user = "ann@example.com";
  logger.debug("warm up");
  const long long before = allocations.load();
  for (auto _ : state) {
    logger.debug([&] { return Logger::Message("Loaded ", 42, " items for ", Private(user)); });
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_DisabledLevel)->Iterations(10'000'000);

// 100k enabled console entries with a private value, redacted, to a sink that drops them.
void BM_ConsoleWithPrivateValue(benchmark::State& state) {
  auto previousSink = SystemLog::setSink(std::make_shared<DiscardSink>());
  {
    InstalledSender installed(std::make_shared<PrintLogSender>(LogLevel::trace, true, false));
    const Logger logger(Logger::Name::network());
    const std::string user = "ann@example.com";
    int count = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
      logger.info([&] { return Logger::Message("Loaded ", ++count, " items for ", Private(user)); });
    }
    reportAllocations(state, before);
  }
  SystemLog::setSink(previousSink);
}
BENCHMARK(BM_ConsoleWithPrivateValue)->Iterations(100'000);

// The composite's snapshot under contention: isEnabled and send from 1 and 8 threads.
void BM_CompositeSend(benchmark::State& state) {
  static std::shared_ptr<CompositeLogSender> composite;
  if (state.thread_index() == 0) {
    composite = std::make_shared<CompositeLogSender>(
        CompositeLogSender::Loggers{std::make_shared<NullSender>(), std::make_shared<NullSender>()});
  }
  const Logger::Message message("entry");
  const Logger::Name name = Logger::Name::network();
  for (auto _ : state) {
    if (composite->isEnabled(LogLevel::info)) composite->send(name, LogLevel::info, message, nullptr, "f.cpp", 1, "f");
  }
  if (state.thread_index() == 0) composite.reset();
}
BENCHMARK(BM_CompositeSend)->Threads(1)->Threads(8)->UseRealTime();

// A burst of ERROR entries into the remote sender: what the logging thread pays per entry.
// The endpoint (port 1 on 127.0.0.1) refuses connections, so nothing leaves the machine.
void BM_RemoteBurst(benchmark::State& state) {
  const auto burst = state.range(0);
  double dropped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sender = std::make_shared<ZelogLogSender>("http://127.0.0.1:1/logs", "https://app.example", "Bench",
                                                   Logger::Environment::adhoc, "1.0", LogLevel::info);
    const Logger::Message message("Request failed: ", Private(std::string("https://example.com/x?token=abc")));
    state.ResumeTiming();
    for (std::int64_t i = 0; i < burst; ++i) {
      sender->send(Logger::Name::network(), LogLevel::error, message, nullptr, "/src/Net/Client.cpp", 12, "fetch()");
    }
    state.PauseTiming();
    dropped += static_cast<double>(sender->droppedEntryCount());
    sender.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * burst);
  state.counters["dropped/burst"] = dropped / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RemoteBurst)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace lx::foundation

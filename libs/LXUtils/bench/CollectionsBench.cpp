// Cost of one LRU cache operation in a mix of reads, saves and removals (one million per
// iteration, keys drawn from twice the capacity, so that misses and evictions are common), at
// capacities 100, 1,000 and 10,000: constant time per operation means the same figure at every
// capacity. Also: reading a file line by line through the stream reader.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LXUtils/Collections/LRUCache.h"
#include "LXUtils/FileReading/StreamFileReader.h"

namespace lx::utils {
namespace {

constexpr std::int64_t kOperations = 1'000'000;

struct Operation {
  enum class Kind : std::uint8_t { read, save, remove };
  Kind kind;
  std::int64_t key;
};

std::vector<Operation> mixedOperations(std::int64_t capacity) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> keys(0, 2 * capacity - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<Operation> operations;
  operations.reserve(kOperations);
  for (std::int64_t i = 0; i < kOperations; ++i) {
    const int p = percent(random);
    const auto kind = p < 50 ? Operation::Kind::read : p < 85 ? Operation::Kind::save : Operation::Kind::remove;
    operations.push_back(Operation{kind, keys(random)});
  }
  return operations;
}

template <class Key, class MakeKey>
void runMixed(benchmark::State& state, MakeKey makeKey) {
  const std::int64_t capacity = state.range(0);
  std::vector<Operation> operations = mixedOperations(capacity);
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(2 * capacity));
  for (std::int64_t key = 0; key < 2 * capacity; ++key) keys.push_back(makeKey(key));

  for (auto _ : state) {
    LRUCache<Key, std::int64_t> cache(capacity);
    std::int64_t hits = 0;
    for (const Operation& operation : operations) {
      const Key& key = keys[static_cast<std::size_t>(operation.key)];
      switch (operation.kind) {
        case Operation::Kind::read: hits += cache[key].has_value(); break;
        case Operation::Kind::save: cache.save(key, operation.key); break;
        case Operation::Kind::remove: hits += cache.removeValue(key).has_value(); break;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["per_operation"] = benchmark::Counter(
      static_cast<double>(kOperations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LRUCacheMixedIntegerKeys(benchmark::State& state) {
  runMixed<std::int64_t>(state, [](std::int64_t key) { return key; });
}
BENCHMARK(BM_LRUCacheMixedIntegerKeys)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Text keys the size of a UUID string, as the field-identifier cache uses.
void BM_LRUCacheMixedTextKeys(benchmark::State& state) {
  runMixed<std::string>(state, [](std::int64_t key) {
    char text[64];
    std::snprintf(text, sizeof text, "8d3c1e2a-5b7f-4c9e-a1d0-%012lld", static_cast<long long>(key));
    return std::string(text);
  });
}
BENCHMARK(BM_LRUCacheMixedTextKeys)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Lines of 80 bytes, 4,096-byte chunks, as the keep-alive helper reads its log.
void BM_StreamFileReaderLines(benchmark::State& state) {
  char path[] = "/tmp/StreamFileReaderBench.XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  ::close(descriptor);
  constexpr int kLines = 100'000;
  {
    std::ofstream file(path, std::ios::binary);
    const std::string line(79, 'x');
    for (int i = 0; i < kLines; ++i) file << line << '\n';
  }
  const auto url = platform::foundation::URL::fileURLWithPath(path);
  for (auto _ : state) {
    const std::shared_ptr<StreamFileReader> reader = StreamFileReader::make(url, "\n", 4096).value().value();
    std::int64_t lines = 0;
    while (reader->nextLine()) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * kLines * 80);
  state.SetItemsProcessed(state.iterations() * kLines);
  std::remove(path);
}
BENCHMARK(BM_StreamFileReaderLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::utils

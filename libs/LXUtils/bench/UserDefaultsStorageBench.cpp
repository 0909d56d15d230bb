// Writes and reads through a user-defaults storage backed by a temporary folder.
// Target: 10k set calls of a small domain well under a second; a read is one stat and a
// map lookup.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Foundation/UserDefaults.h"
#include "LXUtils/Persistence/UserDefaultsStorage.h"

namespace {

using platform::foundation::UserDefaults;

struct TemporaryRoot {
  TemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lx-defaults-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    UserDefaults::setRootDirectory(path);
  }
  ~TemporaryRoot() {
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
};

// 10k set calls over `keys` distinct keys of a domain that already holds 180 values.
void BM_TenThousandSets(benchmark::State& state) {
  TemporaryRoot root;
  lx::utils::UserDefaultsStorage storage(UserDefaults("bench.domain"), "");
  for (int i = 0; i < 180; ++i) storage.setValue(std::string("value ") + std::to_string(i), "key" + std::to_string(i));
  const auto keys = state.range(0);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) storage.setValue(std::int64_t{i}, "counter" + std::to_string(i % keys));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandSets)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Get(benchmark::State& state) {
  TemporaryRoot root;
  lx::utils::UserDefaultsStorage storage(UserDefaults("bench.read"), "");
  for (int i = 0; i < 180; ++i) storage.setValue(std::int64_t{i}, "key" + std::to_string(i));
  for (auto _ : state) benchmark::DoNotOptimize(storage.getValue<std::int64_t>("key90"));
}
BENCHMARK(BM_Get);

}  // namespace

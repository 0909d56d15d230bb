// Reads of cached persistence-container members: the most frequent persistence operation.
// Target: 10 M reads on 8 threads, median under 100 ns per read.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Foundation/UserDefaults.h"
#include "LXUtils/Persistence/PersistenceAccessors.h"

namespace {

using namespace lx::utils;

class Settings final : public PreferencePersistenceContainer<Settings> {
 public:
  explicit Settings(std::shared_ptr<UserDefaultsStorage> preferences) : preferences_(std::move(preferences)) {}
  std::shared_ptr<UserDefaultsStorage> preferences() const override { return preferences_; }

  bool isDebugMode() const { return isDebugMode_.get(*this); }
  std::string userName() const { return userName_.get(*this); }

 private:
  std::shared_ptr<UserDefaultsStorage> preferences_;
  AnyPreference<Settings, bool> isDebugMode_{false, "isDebugMode", &Settings::preferences};
  AnyPreference<Settings, std::string> userName_{std::string("a user name"), "userName", &Settings::preferences};
};

Settings& settings() {
  static Settings* shared = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "persistence-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) platform::foundation::UserDefaults::setRootDirectory(pattern);
    auto* made = new Settings(
        std::make_shared<UserDefaultsStorage>(platform::foundation::UserDefaults("persistence-bench"), ""));
    (void)made->isDebugMode();  // the first read fills the cache
    (void)made->userName();
    return made;
  }();
  return *shared;
}

void BM_PersistenceContainerCachedFlagRead(benchmark::State& state) {
  Settings& owner = settings();
  for (auto _ : state) benchmark::DoNotOptimize(owner.isDebugMode());
}
BENCHMARK(BM_PersistenceContainerCachedFlagRead)
    ->Threads(8)
    ->Iterations(10'000'000 / 8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_PersistenceContainerCachedTextRead(benchmark::State& state) {
  Settings& owner = settings();
  for (auto _ : state) benchmark::DoNotOptimize(owner.userName());
}
BENCHMARK(BM_PersistenceContainerCachedTextRead)
    ->Threads(8)
    ->Iterations(10'000'000 / 8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_PersistenceContainerCachedFlagReadOneThread(benchmark::State& state) {
  Settings& owner = settings();
  for (auto _ : state) benchmark::DoNotOptimize(owner.isDebugMode());
}
BENCHMARK(BM_PersistenceContainerCachedFlagReadOneThread)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

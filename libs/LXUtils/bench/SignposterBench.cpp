#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Foundation/SignpostLog.h"
#include "LXUtils/Signposter/Signposter.h"

namespace {

using lx::utils::SignpostPreferences;
using lx::utils::Signposter;

class Fixed final : public SignpostPreferences {
 public:
  explicit Fixed(bool enabled) : enabled_(enabled) {}
  [[nodiscard]] bool isEnabled() const override { return enabled_; }

 private:
  bool enabled_;
};

class Discard final : public platform::foundation::SignpostRecorder {
 public:
  void record(const platform::foundation::SignpostMark& mark) override { benchmark::DoNotOptimize(mark.identifier); }
};

// An interval on a signposter that writes nothing: what every accessibility call pays.
void BM_IdleInterval(benchmark::State& state) {
  const bool enabled = state.range(0) != 0;
  const Signposter signposter("Bench", std::make_shared<Fixed>(enabled));
  std::string metadata = "AXValue";
  for (auto _ : state) {
    auto begun = signposter.beginInterval(std::nullopt, "rawAttributeValue(for:)", [&] { return metadata; });
    signposter.endInterval(begun, "rawAttributeValue(for:)");
    benchmark::DoNotOptimize(begun);
  }
}
BENCHMARK(BM_IdleInterval)->Arg(0)->Arg(1);

// The same interval while a recorder listens.
void BM_RecordedInterval(benchmark::State& state) {
  auto previous = platform::foundation::SignpostLog::setRecorder(std::make_shared<Discard>());
  const Signposter signposter("Bench", std::make_shared<Fixed>(true));
  std::string metadata = "AXValue";
  for (auto _ : state) {
    auto begun = signposter.beginInterval(std::nullopt, "rawAttributeValue(for:)", [&] { return metadata; });
    signposter.endInterval(begun, "rawAttributeValue(for:)");
  }
  platform::foundation::SignpostLog::setRecorder(previous);
}
BENCHMARK(BM_RecordedInterval);

}  // namespace

// Speed of the per-key-press query: characters per minute over a recent window of a long
// session. Target: logarithmic in the session's length (10k events x 1M queries).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "LXUtils/TypingStatistics/TypingStatistics.h"

namespace {

using lx::utils::ActiveTypingSession;
using lx::utils::TypingEvent;
using platform::foundation::Date;

ActiveTypingSession sessionOf(std::int64_t count) {
  ActiveTypingSession session;
  session.events.reserve(static_cast<std::size_t>(count));
  const Date start = Date::fromTimeIntervalSinceReferenceDate(800000000);
  for (std::int64_t i = 0; i < count; ++i) {
    session.events.emplace_back(TypingEvent::EventType::key("a"), start + static_cast<double>(i) * 0.15);
  }
  return session;
}

void BM_CpmForLastTimeInterval(benchmark::State& state) {
  const auto session = sessionOf(state.range(0));
  const Date first = session.events.front().timestamp;
  const double span = static_cast<double>(state.range(0)) * 0.15;
  double offset = 0;
  for (auto _ : state) {
    // Ends of the window spread over the whole session.
    offset += 7.3;
    if (offset > span) offset -= span;
    benchmark::DoNotOptimize(session.cpmForLast(5.0, first + offset));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CpmForLastTimeInterval)->Arg(10'000)->Iterations(1'000'000);
BENCHMARK(BM_CpmForLastTimeInterval)->Arg(1'000'000)->Iterations(1'000'000);

}  // namespace

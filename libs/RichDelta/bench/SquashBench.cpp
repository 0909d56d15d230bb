#include <vector>

#include <benchmark/benchmark.h>

#include "RichDelta/DeltaList.h"

namespace lx::delta {
namespace {

// A 10k-unit document of 200 inserts of 50 units, alternately bold, followed by 200 changes
// that each insert one character somewhere in it, folded into one document with squash().
// Target: under 5 ms for the whole fold.
void BM_SquashOneCharacterChanges(benchmark::State& state) {
  const auto changes = state.range(0);
  const Attributes bold{Attributes::Attribute::bold(true)};
  std::vector<Delta> list;
  Delta document;
  for (int i = 0; i < 200; ++i) {
    document.insert(std::u16string(50, static_cast<char16_t>(u'a' + i % 26)),
                    i % 2 == 0 ? std::optional<Attributes>(bold) : std::nullopt);
  }
  list.push_back(document);
  std::int64_t length = document.length().rawValue();
  for (std::int64_t i = 0; i < changes; ++i) {
    Delta change;
    change.retain(IndexOffset((i * 7919) % length));
    change.insert(u"x");
    list.push_back(std::move(change));
    ++length;
  }
  for (auto _ : state) {
    std::optional<Delta> squashed = squash(list);
    benchmark::DoNotOptimize(squashed);
  }
  state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_SquashOneCharacterChanges)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::delta

#include <benchmark/benchmark.h>

#include "RichDelta/Delta.h"
#include "RichDelta/OperationIterator.h"

namespace lx::delta {
namespace {

// Many one-character inserts with equal attributes merge into one text; the cost must stay
// linear in the number of inserts (target: under 100 ns per insert at 100k inserts).
void BM_DeltaPushSmallInserts(benchmark::State& state) {
  const auto count = state.range(0);
  for (auto _ : state) {
    Delta delta;
    for (std::int64_t i = 0; i < count; ++i) delta.insert(u"a");
    benchmark::DoNotOptimize(delta.length());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeltaPushSmallInserts)->Arg(1000)->Arg(100000);

// Walking a long text insert in pieces of 16 units.
void BM_OperationIteratorPieces(benchmark::State& state) {
  const Delta delta = Delta::withInsert(std::u16string(static_cast<std::size_t>(state.range(0)), u'x'));
  for (auto _ : state) {
    OperationIterator<DeltaTraitsStandard> it(delta.operations());
    while (it.hasNext()) benchmark::DoNotOptimize(it.next(IndexOffset(16)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OperationIteratorPieces)->Arg(100000);

// Decoding a change of 1000 operations from JSON text.
void BM_DeltaDecodeJSON(benchmark::State& state) {
  Delta delta;
  for (int i = 0; i < 1000; ++i) {
    delta.retain(IndexOffset(3));
    delta.insert(u"word", Attributes{Attributes::Attribute::bold(i % 2 == 0)});
  }
  const std::string text = delta.debugDescription();
  for (auto _ : state) benchmark::DoNotOptimize(Delta::decode(std::string_view(text)));
}
BENCHMARK(BM_DeltaDecodeJSON);

}  // namespace
}  // namespace lx::delta

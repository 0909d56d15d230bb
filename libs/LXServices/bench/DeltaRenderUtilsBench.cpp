// buildRenderInfo() runs on each render of a document. Target: under 5 ms for 10,000 lines of
// mixed nested lists, headings and body text. A line's position is its list's item count, so
// one long flat list must cost the same per line as short ones (linear in the line count).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>

#include "LXServices/DeltaRenderUtils.h"

namespace {

using lx::delta::Attributes;
using lx::delta::Delta;
using Attribute = Attributes::Attribute;
using ListType = Attributes::ListType;

Attributes listLine(ListType type, std::int64_t indent) {
  return Attributes{Attribute::list(type), Attribute::indent(indent)};
}

// A repeating pattern of 20 lines: nested ordered/bullet/dashed lists down to indent 3, a skip
// of two levels, a heading and body text between lists.
Delta mixedDocument(std::int64_t lines) {
  const std::array<std::optional<Attributes>, 20> pattern = {
      Attributes{Attribute::header(2)},
      std::nullopt,
      listLine(ListType::ordered, 0),
      listLine(ListType::ordered, 1),
      listLine(ListType::bullet, 2),
      listLine(ListType::bullet, 2),
      listLine(ListType::ordered, 1),
      listLine(ListType::dashed, 3),
      listLine(ListType::ordered, 0),
      listLine(ListType::bullet, 1),
      listLine(ListType::dashed, 1),
      listLine(ListType::ordered, 0),
      std::nullopt,
      listLine(ListType::bullet, 2),
      listLine(ListType::bullet, 0),
      listLine(ListType::bullet, 1),
      listLine(ListType::ordered, 3),
      listLine(ListType::bullet, 0),
      Attributes{Attribute::indent(1)},
      std::nullopt,
  };
  Delta document;
  for (std::int64_t i = 0; i < lines; ++i) {
    document.insert(u"Some line of text");
    document.insert(u"\n", pattern[static_cast<std::size_t>(i) % pattern.size()]);
  }
  return document;
}

Delta flatList(std::int64_t lines) {
  Delta document;
  for (std::int64_t i = 0; i < lines; ++i) {
    document.insert(u"item");
    document.insert(u"\n", listLine(ListType::ordered, 0));
  }
  return document;
}

void BM_BuildRenderInfoMixed(benchmark::State& state) {
  const Delta document = mixedDocument(state.range(0));
  for (auto _ : state) {
    auto info = lx::services::DeltaRenderUtils::buildRenderInfo(document);
    benchmark::DoNotOptimize(info);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildRenderInfoMixed)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The line walk alone, for comparison: what buildRenderInfo adds on top of it.
void BM_EachLineMixed(benchmark::State& state) {
  const Delta document = mixedDocument(state.range(0));
  for (auto _ : state) {
    std::int64_t lines = 0;
    (void)document.eachLine(Delta::defaultLineSeparator, [&](std::int64_t, const Delta&, const std::optional<Attributes>&) {
      ++lines;
      return true;
    });
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_EachLineMixed)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_BuildRenderInfoFlatList(benchmark::State& state) {
  const Delta document = flatList(state.range(0));
  for (auto _ : state) {
    auto info = lx::services::DeltaRenderUtils::buildRenderInfo(document);
    benchmark::DoNotOptimize(info);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildRenderInfoFlatList)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

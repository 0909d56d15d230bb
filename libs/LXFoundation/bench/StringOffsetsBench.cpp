// UTF-16 offsets to string positions and back, and safeSplit, over a document-sized text:
// every alert and highlight of a revision converts its range, so 500 ranges over a 100k-unit
// text must stay well under 2 ms, and the cost must grow linearly with the text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/StringOffsets.h"
#include "LXFoundation/FoundationExtensions/StringUtilities.h"

namespace lx::foundation {
namespace {

// Words with emoji, ZWJ sequences, flags and combining marks mixed in, `units` long.
std::u16string document(std::size_t units) {
  const std::u16string pieces[] = {
      u"The quick brown fox ", u"jumps over ", u"the lazy dog. ", u"\U0001F600 ", u"\U0001F469\u200D\U0001F4BB ",
      u"cafe\u0301 ", u"\U0001F1FA\U0001F1F8 ", u"na\u0308ive ", u"r\u00E9sum\u00E9, ", u"\U0001F44D\U0001F3FD ",
  };
  std::u16string text;
  std::mt19937 random(7);
  while (text.size() < units) text += pieces[random() % std::size(pieces)];
  text.resize(units);
  // Do not end inside a character: cut back to a boundary.
  while (!safeIndex(text, UTF16Offset(static_cast<std::int64_t>(text.size())))) text.pop_back();
  return text;
}

// 500 ranges whose bounds are character boundaries, as the checking service sends them.
std::vector<Range<UTF16Offset>> ranges(const std::u16string& text, std::size_t count) {
  std::vector<std::int64_t> boundaries;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (safeIndex(text, UTF16Offset(static_cast<std::int64_t>(i)))) boundaries.push_back(static_cast<std::int64_t>(i));
  }
  std::mt19937 random(11);
  std::vector<Range<UTF16Offset>> out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = random() % (boundaries.size() - 8);
    out.emplace_back(UTF16Offset(boundaries[at]), UTF16Offset(boundaries[at + 1 + random() % 6]));
  }
  return out;
}

void BM_SafeIndexRange500(benchmark::State& state) {
  const std::u16string text = document(static_cast<std::size_t>(state.range(0)));
  const auto wanted = ranges(text, 500);
  for (auto _ : state) {
    for (const auto& range : wanted) benchmark::DoNotOptimize(safeIndexRange(text, range));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SafeIndexRange500)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_IndexRangeBackToOffsets500(benchmark::State& state) {
  const std::u16string text = document(static_cast<std::size_t>(state.range(0)));
  std::vector<Range<std::size_t>> indices;
  for (const auto& range : ranges(text, 500)) indices.push_back(*safeIndexRange(text, range).value());
  for (auto _ : state) {
    for (const auto& range : indices) benchmark::DoNotOptimize(utf16OffsetRange(text, range));
  }
}
BENCHMARK(BM_IndexRangeBackToOffsets500)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same conversions on the text held as UTF-8, which walks from the start.
void BM_SafeIndexRangeUTF8_500(benchmark::State& state) {
  const std::u16string text = document(static_cast<std::size_t>(state.range(0)));
  const std::string utf8 = toUTF8(text);
  const auto wanted = ranges(text, 500);
  for (auto _ : state) {
    for (const auto& range : wanted) benchmark::DoNotOptimize(safeIndexRange(std::string_view(utf8), range));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SafeIndexRangeUTF8_500)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_SafeSplit(benchmark::State& state) {
  const std::u16string text = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(safeSplit(text, UTF16Offset(1000)));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SafeSplit)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_CharacterOffsetOfTheEnd(benchmark::State& state) {
  const std::u16string text = document(static_cast<std::size_t>(state.range(0)));
  const UTF16Offset end(static_cast<std::int64_t>(text.size()));
  for (auto _ : state) benchmark::DoNotOptimize(characterOffset(text, end));
}
BENCHMARK(BM_CharacterOffsetOfTheEnd)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lx::foundation

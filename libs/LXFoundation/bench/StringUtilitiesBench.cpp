// Word counts with a small maximum must not depend on the text's length (they stop one word
// past the maximum), and the edit distance must stay bounded by its cell cap.

#include <benchmark/benchmark.h>

#include <string>

#include "LXFoundation/FoundationExtensions/StringUtilities.h"

namespace lx::foundation {
namespace {

std::string words(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "lorem ipsum dolor sit amet, ";
  text.resize(bytes);
  return text;
}

void BM_WordCountMaximum3(benchmark::State& state) {
  const std::string text = words(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wordCount(text, 3));
}
BENCHMARK(BM_WordCountMaximum3)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_WordCountAll(benchmark::State& state) {
  const std::string text = words(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wordCount(text, std::numeric_limits<std::int64_t>::max()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordCountAll)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_LevenshteinAtTheCap(benchmark::State& state) {
  const std::string a = words(4096);
  const std::string b = words(4100).substr(4);
  for (auto _ : state) benchmark::DoNotOptimize(levenshteinDistance(a, b));
}
BENCHMARK(BM_LevenshteinAtTheCap)->Unit(benchmark::kMillisecond);

void BM_RangesOfString(benchmark::State& state) {
  const std::string text = words(1'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(rangesOfString(text, "dolor", CompareOptions::caseInsensitive));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RangesOfString)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::foundation

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RichDelta/Typed/DeltaTextScanner.h"
#include "RichDelta/Utility/ChunkSplittingStrategy.h"

namespace lx::delta {
namespace {

constexpr std::size_t kChunkUnits = 20000;
constexpr std::int64_t kCuts = 500;
constexpr std::size_t kCutUnits = kChunkUnits / kCuts;

// 20k units made of 40-unit blocks, each ending on a character boundary.
std::u16string chunkText(bool mixed) {
  // Accented letters (precomposed and combining), an astral emoji, CJK, a flag and CR LF.
  const std::u16string mixedBlock = u"Caf\u00E9 e\u0301t\u00E9 \U0001F600 \u65E5\u672C\u8A9E \U0001F1EB\U0001F1F7 ok\r\n";
  const std::u16string plainBlock = u"The quick brown fox jumps over the dog. ";
  std::u16string block = mixed ? mixedBlock : plainBlock;
  block.resize(kCutUnits, u'x');
  std::u16string text;
  while (text.size() < kChunkUnits) text += block;
  return text;
}

// Target: one 20k-unit chunk read in 500 cuts in under 20 ms.
void BM_ChunksScannerCuts(benchmark::State& state) {
  const std::vector<std::u16string> chunks{chunkText(state.range(0) != 0)};
  for (auto _ : state) {
    ChunksScanner scanner(SplitByUTF16CodeUnits(), chunks);
    std::int64_t cuts = 0;
    while (!scanner.isAtEnd()) {
      auto piece = scanner.readOne(IndexOffset(kCutUnits));
      if (piece.isFailure()) state.SkipWithError("cut refused");
      ++cuts;
    }
    if (cuts != kCuts) state.SkipWithError("unexpected number of cuts");
    benchmark::DoNotOptimize(scanner.position());
  }
}
BENCHMARK(BM_ChunksScannerCuts)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same through the delta text scanner, with attributes on the chunk.
void BM_DeltaTextScannerReadAll(benchmark::State& state) {
  const auto text = DeltaText::make(Delta::withInsert(chunkText(true), Attributes{Attributes::Attribute::bold(true)}))
                        .get();
  for (auto _ : state) {
    DeltaText::Scanner scanner(text);
    std::vector<DeltaText::Chunk> read;
    while (!scanner.isAtEnd()) {
      if (scanner.readAll(IndexOffset(kCutUnits), read).isFailure()) state.SkipWithError("cut refused");
    }
    benchmark::DoNotOptimize(read.size());
  }
}
BENCHMARK(BM_DeltaTextScannerReadAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::delta

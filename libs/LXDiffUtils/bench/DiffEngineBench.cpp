// The engine on two texts of about 100 000 code units with about 10% of the words edited
// (tests/reference/bench-100k.json, written by tools/diff-match-patch-reference/generate.mjs;
// bench.mjs there times the public package on the same input). No deadline on either side.
// Target: at least 5x faster than the package on Node.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LXDiffUtils/DiffEngine.h"
#include "LXDiffUtils/WordDiff.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace {

using lx::diff::DiffEngine;
using lx::diff::DiffList;

struct Input {
  std::u16string a;
  std::u16string b;
};

const Input& input() {
  static const Input value = [] {
    const auto path = std::filesystem::path(LX_DIFFUTILS_REFERENCE_DIR) / "bench-100k.json";
    std::ifstream file(path);
    if (!file) {
      std::fprintf(stderr, "missing %s\n", path.c_str());
      std::exit(1);
    }
    std::stringstream content;
    content << file.rdbuf();
    const auto json = nlohmann::json::parse(content.str());
    return Input{lx::foundation::toUTF16(json["a"].get<std::string>()),
                 lx::foundation::toUTF16(json["b"].get<std::string>())};
  }();
  return value;
}

DiffEngine untimed() {
  DiffEngine engine;
  engine.diffTimeout = 0;
  return engine;
}

void MainDiff100k(benchmark::State& state) {
  const DiffEngine engine = untimed();
  std::size_t pieces = 0;
  for (auto _ : state) {
    DiffList diffs = engine.mainDiff(input().a, input().b);
    pieces = diffs.size();
    benchmark::DoNotOptimize(diffs);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(MainDiff100k)->Unit(benchmark::kMillisecond);

void MainDiff100kSemantic(benchmark::State& state) {
  const DiffEngine engine = untimed();
  std::size_t pieces = 0;
  for (auto _ : state) {
    DiffList diffs = engine.mainDiff(input().a, input().b);
    DiffEngine::cleanupSemantic(diffs);
    pieces = diffs.size();
    benchmark::DoNotOptimize(diffs);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(MainDiff100kSemantic)->Unit(benchmark::kMillisecond);

void WordDiff100k(benchmark::State& state) {
  const DiffEngine engine = untimed();
  const lx::foundation::CharacterSet delimiters{U' ', U'\t', U'\n', U'\r', U'.', U',', U';', U':', U'!', U'?', U'-'};
  std::size_t pieces = 0;
  for (auto _ : state) {
    auto diffs = lx::diff::diffByWords(engine, input().a, input().b, delimiters);
    pieces = diffs.get().size();
    benchmark::DoNotOptimize(diffs);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(WordDiff100k)->Unit(benchmark::kMillisecond);

}  // namespace

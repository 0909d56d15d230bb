#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "LXDiffUtils/DiffToRender.h"

namespace lx::diff {
namespace {

// A text of about `units` code units made of sentences, and a suggestion for it in which
// about 30% of the words change: replaced, misspelled or re-cased.
struct TextPair {
  std::u16string original;
  std::u16string suggestion;
};

TextPair makePair(std::size_t units) {
  const std::vector<std::u16string> words = {u"the",    u"quick",  u"brown", u"fox",      u"jumps",  u"over",
                                             u"lazy",   u"dog",    u"while", u"separate", u"people", u"receive",
                                             u"letters", u"from",  u"their", u"friends",  u"every",  u"morning",
                                             u"caf\u00E9", u"\U0001F600"};
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  TextPair pair;
  int inSentence = 0;
  while (pair.original.size() < units) {
    std::u16string word = words[pick(random)];
    std::u16string changed = word;
    const int roll = percent(random);
    if (roll < 12) {
      changed = words[pick(random)];
    } else if (roll < 20) {
      changed = word + u"s";
    } else if (roll < 25 && word.size() > 3) {
      changed = word.substr(0, 2) + word.substr(3);
    } else if (roll < 30 && word[0] >= u'a' && word[0] <= u'z') {
      changed[0] = static_cast<char16_t>(changed[0] - u'a' + u'A');
    }
    const bool ends = ++inSentence == 9;
    const std::u16string separator = ends ? u". " : u" ";
    if (ends) inSentence = 0;
    pair.original += word + separator;
    pair.suggestion += changed + separator;
  }
  return pair;
}

// Target: 2,000 characters with 30% of the words changed under 5 ms; 20,000 under 100 ms.
void BM_DiffToRender(benchmark::State& state) {
  const TextPair pair = makePair(static_cast<std::size_t>(state.range(0)));
  const DiffEngine& engine = DiffEngine::shared();
  for (auto _ : state) {
    auto diffs = diffToRender(engine, pair.original, pair.suggestion);
    if (diffs.isFailure()) state.SkipWithError("diff failed");
    benchmark::DoNotOptimize(diffs);
  }
}
BENCHMARK(BM_DiffToRender)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::diff

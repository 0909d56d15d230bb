// Composition, transformation and position mapping.
//
// Targets: compose of a 100k-unit document (2,000 attributed inserts) with a retain of 50k and
// an insert under 0.5 ms; 1,000 ranges or positions through a 3-operation change under 0.3 ms;
// compose and transform of the two 10,000-operation changes at least 20 times as fast as the
// delta package on Node on the same machine.
// The two 10,000-operation changes are built by the same seeded generator as
// tools/quill-delta-reference/bench.mjs, which times the delta package on Node with the same
// inputs (run `node bench.mjs` there; compare the "ops" counters to check the inputs agree).

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;

// mulberry32 on 32-bit integers; bench.mjs holds the same generator, call for call.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : state_(seed) {}

  std::uint32_t next() {
    state_ += 0x6D2B79F5u;
    std::uint32_t t = state_;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
  }
  std::uint32_t below(std::uint32_t bound) { return next() % bound; }

  std::u16string text(std::uint32_t length) {
    static constexpr std::u16string_view kAlphabet = u"abcdefghij klmnop\u00E9\u4E2D\n";
    std::u16string result;
    for (std::uint32_t i = 0; i < length; ++i) result += kAlphabet[below(static_cast<std::uint32_t>(kAlphabet.size()))];
    return result;
  }

  // `steps` times: a retain (1-16 units, sometimes formatting), then an insert (1-8 units) or a
  // delete (1-4 units), never past `baseLength`.
  Delta change(std::int64_t baseLength, int steps) {
    Delta delta;
    std::int64_t position = 0;
    for (int step = 0; step < steps; ++step) {
      const std::int64_t retain = std::min<std::int64_t>(1 + below(16), baseLength - position);
      const std::uint32_t retainKind = below(4);
      delta.retain(IndexOffset(retain), retainAttributes(retainKind));
      position += retain;
      const bool insert = below(2) == 0 || position >= baseLength;
      if (insert) {
        const std::uint32_t length = 1 + below(8);
        std::u16string inserted = text(length);
        delta.insert(std::move(inserted), insertAttributes(below(3)));
      } else {
        const std::int64_t count = std::min<std::int64_t>(1 + below(4), baseLength - position);
        delta.delete_(IndexOffset(count));
        position += count;
      }
    }
    return delta;
  }

 private:
  static std::optional<Attributes> retainAttributes(std::uint32_t kind) {
    switch (kind) {
      case 1: return Attributes{Attribute::bold(true)};
      case 2: return Attributes{Attribute::italic(true)};
      case 3: return Attributes{Attribute::bold(std::nullopt)};
      default: return std::nullopt;
    }
  }
  static std::optional<Attributes> insertAttributes(std::uint32_t kind) {
    switch (kind) {
      case 1: return Attributes{Attribute::bold(true)};
      case 2: return Attributes{Attribute::italic(true)};
      default: return std::nullopt;
    }
  }

  std::uint32_t state_;
};

constexpr std::int64_t kDocumentLength = 100000;
constexpr int kSteps = 5000;  // two operations a step: about 10,000 operations a change

// A 100k-unit document of 2,000 inserts of 50 units with alternating formatting, changed in
// the middle: the leading-retain shortcut and the early finish do the work.
void BM_ComposeSmallChangeOnLongDocument(benchmark::State& state) {
  Delta document;
  for (int i = 0; i < 2000; ++i) {
    document.insert(std::u16string(50, static_cast<char16_t>(u'a' + i % 26)),
                    Attributes{i % 2 == 0 ? Attribute::bold(true) : Attribute::italic(true)});
  }
  Delta change;
  change.retain(IndexOffset(50000));
  change.insert(u"x");
  for (auto _ : state) benchmark::DoNotOptimize(document.compose(change));
  state.counters["ops"] = static_cast<double>(document.compose(change)->operations().size());
}
BENCHMARK(BM_ComposeSmallChangeOnLongDocument)->Unit(benchmark::kMicrosecond);

// Two changes of about 10,000 operations, the second applying to the result of the first.
void BM_ComposeTwoLongChanges(benchmark::State& state) {
  Generator first(1);
  const Delta a = first.change(kDocumentLength, kSteps);
  Generator second(2);
  const Delta b = second.change((IndexOffset(kDocumentLength) + a.changeLength()).rawValue(), kSteps);
  for (auto _ : state) benchmark::DoNotOptimize(a.compose(b));
  state.counters["ops"] = static_cast<double>(a.operations().size() + b.operations().size());
  state.counters["resultOps"] = static_cast<double>(a.compose(b)->operations().size());
}
BENCHMARK(BM_ComposeTwoLongChanges)->Unit(benchmark::kMillisecond);

// Two concurrent changes of about 10,000 operations of one document.
void BM_TransformTwoLongChanges(benchmark::State& state) {
  Generator first(1);
  const Delta a = first.change(kDocumentLength, kSteps);
  Generator third(3);
  const Delta b = third.change(kDocumentLength, kSteps);
  const bool priority = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(a.transform(b, priority));
  state.counters["ops"] = static_cast<double>(a.operations().size() + b.operations().size());
  state.counters["resultOps"] = static_cast<double>(a.transform(b, priority)->operations().size());
}
BENCHMARK(BM_TransformTwoLongChanges)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

Delta threeOperationChange() {
  Delta change;
  change.retain(IndexOffset(500));
  change.insert(u"abc");
  change.delete_(IndexOffset(10));
  return change;
}

// 1,000 ranges through a retain, an insert and a delete.
void BM_TransformThousandRanges(benchmark::State& state) {
  const Delta change = threeOperationChange();
  std::vector<foundation::Range<IndexOffset>> ranges;
  for (std::int64_t i = 0; i < 1000; ++i) ranges.emplace_back(IndexOffset(i), IndexOffset(i + 1 + i % 7));
  for (auto _ : state) {
    for (const auto& range : ranges) benchmark::DoNotOptimize(change.transform(range));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransformThousandRanges)->Unit(benchmark::kMicrosecond);

// 1,000 caret and character positions through the same change.
void BM_TransformThousandPositions(benchmark::State& state) {
  const Delta change = threeOperationChange();
  for (auto _ : state) {
    for (std::int64_t i = 0; i < 1000; ++i) {
      benchmark::DoNotOptimize(change.transformCursorPosition(IndexOffset(i), i % 2 == 0));
      benchmark::DoNotOptimize(change.transformTextPosition(IndexOffset(i)));
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransformThousandPositions)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lx::delta

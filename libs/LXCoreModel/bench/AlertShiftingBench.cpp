#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/TransformJSON.h"

namespace lx::coremodel {
namespace {

using delta::Delta;
using nlohmann::json;
using Offset = foundation::UTF16Offset;

constexpr int kAlerts = 500;
constexpr int kPendingOperations = 50;

// Alert i covers 40i..40i+20, with two alternatives and a long explanation (about 1.5 KB).
std::vector<Alert> alerts() {
  std::vector<Alert> list;
  for (int id = 0; id < kAlerts; ++id) {
    const std::int64_t begin = 40 * id;
    const json message = {
        {"id", id},
        {"rev", 1},
        {"begin", begin},
        {"end", begin + 20},
        {"highlightBegin", begin + 2},
        {"highlightEnd", begin + 7},
        {"transformJson",
         {{"context", {{"s", begin}, {"e", begin + 20}}},
          {"highlights", json::array({{{"s", 2}, {"e", 7}, {"type", "main"}}})},
          {"alternatives", json::array({json::parse(R"({"ops":[{"retain":2},{"delete":5},{"insert":"better"}]})"),
                                        json::parse(R"({"ops":[{"retain":2},{"delete":5},{"insert":"words"}]})")})}}},
        {"text", "words of the user"},
        {"highlightText", "words"},
        {"group", "Clarity"},
        {"title", "Rewrite for clarity"},
        {"details", std::string(200, 'd')},
        {"examples", std::string(200, 'e')},
        {"explanation", std::string(900, 'x')},
        {"replacements", {"better"}},
        {"free", true},
        {"extra_properties", {{"priority", "2"}}},
        {"cardLayout", {{"group", "Clarity"}}},
        {"pname", "Clarity/Wordy/Rewrite"},
        {"category", "Wordy"},
        {"categoryHuman", "Wordiness"},
        {"minicardTitle", "Rewrite"},
    };
    list.push_back(Alert::decode(message).get());
  }
  return list;
}

// One change of 50 operations spread over the document: inserts and deletes in the gaps
// between alerts, so that most alerts survive and move.
Delta spreadChange() {
  Delta change;
  std::int64_t position = 0;
  for (int i = 0; i < kPendingOperations / 2; ++i) {
    const std::int64_t gap = 800 * i + 25;
    change.retain(Offset(gap - position));
    if (i % 2 == 0) {
      change.insert(u"typed 😀");
      position = gap;
    } else {
      change.delete_(Offset(5));
      position = gap + 5;
    }
  }
  return change;
}

// Target: under 5 ms for 500 alerts through 50 pending operations.
void BM_TransformAlertsThroughOneChangeOf50Operations(benchmark::State& state) {
  const std::vector<Alert> list = alerts();
  const Delta change = spreadChange();
  std::size_t survivors = 0;
  for (auto _ : state) {
    survivors = 0;
    for (const auto& alert : list) {
      auto moved = transformed(alert, change);
      survivors += moved ? 1 : 0;
      benchmark::DoNotOptimize(moved);
    }
  }
  state.counters["survivors"] = static_cast<double>(survivors);
}
BENCHMARK(BM_TransformAlertsThroughOneChangeOf50Operations)->Unit(benchmark::kMillisecond);

// The same alerts moved through 50 pending one-insert changes in turn (typing at the start).
void BM_TransformAlertsThrough50Changes(benchmark::State& state) {
  const std::vector<Alert> list = alerts();
  std::vector<Delta> changes;
  for (int i = 0; i < kPendingOperations; ++i) changes.push_back(Delta::withInsert(u"x"));
  for (auto _ : state) {
    for (const auto& alert : list) {
      std::optional<Alert> moved = alert;
      for (const auto& change : changes) {
        moved = transformed(*std::move(moved), change);
        if (!moved) break;
      }
      benchmark::DoNotOptimize(moved);
    }
  }
}
BENCHMARK(BM_TransformAlertsThrough50Changes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::coremodel

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/AlertsList/AlertsList.h"
#include "LXCoreModel/Capi/SomeAlert.h"

namespace lx::coremodel {
namespace {

using nlohmann::json;
using Offset = foundation::UTF16Offset;

// The members every kind reads, about 3 KB with the JSON texts held inside strings.
json commonMessage(int id) {
  json materials = json::array();
  for (int i = 0; i < 4; ++i) {
    materials.push_back({{"title", "Guide " + std::to_string(i)}, {"link", "https://example.com/g/" + std::to_string(i)}});
  }
  json spans = json::array();
  for (int i = 0; i < 5; ++i) spans.push_back({{"s", i}, {"e", i + 3}, {"type", "main"}});
  const json alternative = json::parse(
      R"({"ops":[{"retain":2},{"delete":5},{"insert":"better words","attributes":{"type":"main"}}]})");
  const json transform = {{"context", {{"s", 40 * id}, {"e", 40 * id + 20}}},
                          {"highlights", spans},
                          {"alternatives", {alternative, alternative}}};
  return {
      {"id", id},
      {"rev", 3},
      {"begin", 40 * id},
      {"end", 40 * id + 20},
      {"highlightBegin", 40 * id + 2},
      {"highlightEnd", 40 * id + 7},
      {"transformJson", transform},
      {"text", "words of the \xF0\x9F\x98\x80 user"},
      {"highlightText", "words"},
      {"group", "Clarity"},
      {"title", "Rewrite for clarity"},
      {"details", std::string(400, 'd')},
      {"examples", std::string(400, 'e')},
      {"explanation", "<p>" + std::string(900, 'x') + "</p>"},
      {"replacements", {"better words"}},
      {"free", true},
      {"extra_properties",
       {{"priority", "2"},
        {"beta", "true"},
        {"knowledgeHubRelatedMaterials", materials.dump()},
        {"granular_spans", spans.dump()},
        {"tone_slider", R"([{"emoji_id":"smile","name":"Friendly"}])"}}},
      {"cardLayout", {{"group", "Clarity"}, {"outcome", "Clarity"}}},
      {"pname", "Clarity/Wordy/Rewrite"},
      {"category", "Wordy"},
      {"categoryHuman", "Wordiness"},
      {"minicardTitle", "<b>Rewrite</b>"},
  };
}

// 400 suggestions, 50 hidden alerts and 50 informational cards with three spans each.
std::vector<std::string> mixedMessages() {
  std::vector<std::string> texts;
  for (int id = 0; id < 500; ++id) {
    json message = commonMessage(id);
    if (id % 10 == 3) message["hidden"] = true;
    if (id % 10 == 7) {
      message["pname"] = AlertPname::citationDetection().description();
      json subalerts = json::array();
      for (int i = 0; i < 3; ++i) subalerts.push_back({{"highlightText", "cited"}, {"transformJson", message["transformJson"]}});
      message["subalerts"] = subalerts;
    }
    texts.push_back(message.dump());
  }
  return texts;
}

// The checking client's choice of record.
foundation::Result<SomeAlert> decodeSomeAlert(const json& message) {
  if (const auto hidden = message.find("hidden"); hidden != message.end() && *hidden == true) {
    return SomeAlert(LX_TRY(HiddenAlert::decode(message)));
  }
  if (const auto pname = message.find("pname"); pname != message.end() && pname->is_string()) {
    if (InformationalAlert::pnames().contains(AlertPname(pname->get_ref<const std::string&>()))) {
      return SomeAlert(LX_TRY(InformationalAlert::decode(message)));
    }
  }
  return SomeAlert(LX_TRY(Alert::decode(message)));
}

// Target: under 30 ms for the 500 messages, parsing included.
void BM_SomeAlertDecode500Mixed(benchmark::State& state) {
  const std::vector<std::string> texts = mixedMessages();
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const auto& text : texts) {
      auto alert = decodeSomeAlert(json::parse(text.data(), text.data() + text.size()));
      if (!alert) state.SkipWithError("a message failed to decode");
      benchmark::DoNotOptimize(alert);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes_per_alert"] = static_cast<double>(bytes) / static_cast<double>(texts.size());
}
BENCHMARK(BM_SomeAlertDecode500Mixed)->Unit(benchmark::kMillisecond);

constexpr int kListSize = 2000;

// A typical spelling suggestion: short texts, no alternatives, no extras but the priority.
json spellingMessage() {
  return json::parse(R"({
    "id": 0, "rev": 3, "begin": 0, "end": 3, "highlightBegin": 0, "highlightEnd": 3,
    "transformJson": {"context": {"s": 0, "e": 3}, "highlights": [{"s": 0, "e": 3, "type": "main"}]},
    "text": "teh", "highlightText": "teh", "group": "Spelling", "title": "Correct your spelling",
    "details": "", "examples": "", "explanation": "", "replacements": ["the"], "free": true,
    "extra_properties": {"priority": "1"}, "cardLayout": {"group": "Spelling", "outcome": "Correctness"},
    "pname": "Spelling/Misspelled/General", "category": "Misspelled", "categoryHuman": "Spelling",
    "minicardTitle": "teh"
  })");
}

// 2,000 alerts at random places, some sharing a place: typical spelling alerts (argument 0) or
// alerts of about 3 KB (argument 1).
std::vector<Alert> randomAlerts(std::int64_t kind) {
  const Alert base = Alert::decode(kind == 0 ? spellingMessage() : commonMessage(0)).get();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> place(0, 100000);
  std::vector<Alert> alerts;
  for (int id = 0; id < kListSize; ++id) {
    Alert alert = base;
    alert.id = id;
    alert.begin = Offset(place(random));
    alert.end = alert.begin + Offset(5);
    alerts.push_back(std::move(alert));
  }
  return alerts;
}

// Target: under 5 µs per insert (the "per_insert" counter, in seconds).
void BM_AlertsListRandomInserts(benchmark::State& state) {
  const std::vector<Alert> alerts = randomAlerts(state.range(0));
  std::vector<Alert> incoming;
  AlertsList list;
  for (auto _ : state) {
    // Copying the input and freeing the last list are not part of the inserts.
    state.PauseTiming();
    incoming = alerts;
    list = AlertsList();
    state.ResumeTiming();
    for (auto& alert : incoming) list.insert(std::move(alert));
    benchmark::DoNotOptimize(list);
  }
  state.counters["per_insert"] =
      benchmark::Counter(static_cast<double>(kListSize), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_AlertsListRandomInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::optional<Alert> typedBefore(Alert alert) {
  if (alert.id % 10 == 0) return std::nullopt;
  alert.begin += Offset(1);
  alert.end += Offset(1);
  return alert;
}

// Target: under 1 ms for one compactMap over 2,000 alerts: every alert moved by a typed
// character before it, every tenth dropped. The list is replaced by the result, as the
// document check state does, so its alerts are handed over rather than copied.
void BM_AlertsListCompactMap(benchmark::State& state) {
  std::vector<Alert> sorted = randomAlerts(state.range(0));
  std::stable_sort(sorted.begin(), sorted.end(), AlertsList::byBegin);
  AlertsList list;
  for (auto _ : state) {
    // Building the list and freeing the last result are not part of the map.
    state.PauseTiming();
    list = AlertsList(sorted, AlertsList::byBegin);
    state.ResumeTiming();
    list = std::move(list).compactMap(typedBefore).get();
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_AlertsListCompactMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same on a list that stays (or is shared): every kept alert is copied.
void BM_AlertsListCompactMapCopying(benchmark::State& state) {
  std::vector<Alert> sorted = randomAlerts(state.range(0));
  std::stable_sort(sorted.begin(), sorted.end(), AlertsList::byBegin);
  const AlertsList list(sorted, AlertsList::byBegin);
  AlertsList moved;
  for (auto _ : state) {
    state.PauseTiming();
    moved = AlertsList();
    state.ResumeTiming();
    moved = list.compactMap(typedBefore).get();
    benchmark::DoNotOptimize(moved);
  }
}
BENCHMARK(BM_AlertsListCompactMapCopying)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lx::coremodel

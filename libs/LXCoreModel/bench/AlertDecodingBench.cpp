#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/Alert.h"

namespace lx::coremodel {
namespace {

// One alert message of about 3 KB (3.0 KB as written), with the JSON texts held inside strings (related
// materials, granular spans, underlines, tone choices) and two alternatives.
std::string alertMessage(int id) {
  nlohmann::json materials = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    materials.push_back({{"title", "Style guide section " + std::to_string(i)},
                         {"link", "https://example.com/guide/" + std::to_string(i)},
                         {"iconUrl", "https://example.com/icon.png"}});
  }
  nlohmann::json spans = nlohmann::json::array();
  for (int i = 0; i < 6; ++i) spans.push_back({{"s", i}, {"e", i + 2}, {"type", i % 2 == 0 ? "main" : "focus"}});
  const nlohmann::json underlines =
      nlohmann::json::array({{{"s", 0}, {"e", 4}, {"style", "beginning"}, {"shouldDrawEllipsisOutsideSpan", true}}});
  const nlohmann::json tones = nlohmann::json::array({{{"emoji_id", "smile"}, {"name", "Friendly"}},
                                                      {{"emoji_id", "tie"}, {"name", "Formal"}}});
  const nlohmann::json alternative = nlohmann::json::parse(
      R"({"ops":[{"retain":3},{"delete":4},{"insert":"replacement text","attributes":{"bold":true}}]})");
  nlohmann::json message = {
      {"id", id},
      {"rev", 12},
      {"begin", 100 + id},
      {"end", 130 + id},
      {"highlightBegin", 104 + id},
      {"highlightEnd", 120 + id},
      {"text", "a sentence of the user with an emoji \xF0\x9F\x98\x80 inside"},
      {"highlightText", "of the user with"},
      {"group", "Clarity"},
      {"title", "Rewrite for clarity"},
      {"details", std::string(120, 'd')},
      {"examples", std::string(120, 'e')},
      {"todo", "Rewrite the sentence"},
      {"explanation", "<p>" + std::string(700, 'x') + "</p><p>Second paragraph.</p>"},
      {"transforms", {"one", "two", "three"}},
      {"replacements", {"first replacement", "second replacement"}},
      {"free", true},
      {"extra_properties",
       {{"priority", "4"},
        {"full_sentence_rewrite", "true"},
        {"emoji", "\xF0\x9F\x91\x8D"},
        {"percent", "40"},
        {"free_premium", "unlocked"},
        {"knowledgeHubRelatedMaterials", materials.dump()},
        {"granular_spans", spans.dump()},
        {"super_underlines", underlines.dump()},
        {"tone_slider", tones.dump()}}},
      {"cardLayout", {{"group", "Clarity"}, {"outcome", "Clarity"}, {"userMuteCategory", "clarity"}}},
      {"pname", "Clarity/UnclearSentence/FullSentenceRewrite"},
      {"transformJson",
       {{"context", {{"s", 100 + id}, {"e", 130 + id}}},
        {"highlights", spans},
        {"alternatives", {alternative, alternative}}}},
      {"muted", "NOT_MUTED"},
      {"inline", "not_inline"},
      {"category", "UnclearSentence"},
      {"categoryHuman", "Unclear sentence"},
      {"minicardTitle", "<b>Rewrite</b> the sentence"},
      {"docId", "document"},
      {"updateContextInfoId", 3},
  };
  return message.dump();
}

std::vector<std::string> messages() {
  std::vector<std::string> texts;
  for (int id = 0; id < 500; ++id) texts.push_back(alertMessage(id));
  return texts;
}

// Target: 500 alerts of about 3 KB, parsed and decoded, in under 30 ms.
void BM_AlertDecode500Messages(benchmark::State& state) {
  const std::vector<std::string> texts = messages();
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const auto& text : texts) {
      auto alert = Alert::decode(nlohmann::json::parse(text));
      if (!alert) state.SkipWithError("an alert failed to decode");
      benchmark::DoNotOptimize(alert);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes_per_alert"] = static_cast<double>(bytes) / static_cast<double>(texts.size());
}
BENCHMARK(BM_AlertDecode500Messages)->Unit(benchmark::kMillisecond);

// The same with the JSON parsed beforehand: the record's own share.
void BM_AlertDecode500Parsed(benchmark::State& state) {
  std::vector<nlohmann::json> parsed;
  for (const auto& text : messages()) parsed.push_back(nlohmann::json::parse(text));
  for (auto _ : state) {
    for (const auto& json : parsed) benchmark::DoNotOptimize(Alert::decode(json));
  }
}
BENCHMARK(BM_AlertDecode500Parsed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::coremodel

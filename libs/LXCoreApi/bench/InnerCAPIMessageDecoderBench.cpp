#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/backend/InnerCAPIMessageDecoder.h"

namespace lx::coreapi {
namespace {

// An alert frame of about 4 KB.
std::string alertFrame(int id) {
  nlohmann::json spans = nlohmann::json::array();
  for (int i = 0; i < 6; ++i) spans.push_back({{"s", i}, {"e", i + 2}, {"type", i % 2 == 0 ? "main" : "focus"}});
  nlohmann::json message = {
      {"action", "alert"}, {"id", id}, {"rev", 7}, {"begin", 10}, {"end", 17}, {"highlightBegin", 11},
      {"highlightEnd", 16}, {"text", " te\xF0\x9F\x98\x80x "}, {"highlightText", "te\xF0\x9F\x98\x80x"},
      {"group", "Spelling"}, {"title", "Correct your spelling"}, {"details", "details"}, {"examples", "examples"},
      {"todo", "Replace the word"}, {"transforms", {"t1", "t2"}}, {"replacements", {"text", "cafe\xCC\x81"}},
      {"free", true}, {"extra_properties", {{"priority", "3"}}}, {"cardLayout", {{"group", "Spelling"}}},
      {"pname", "Spelling/Misspelled/General"},
      {"transformJson", {{"context", {{"s", 10}, {"e", 17}}}, {"highlights", spans}}},
      {"muted", "NOT_MUTED"}, {"inline", "inline"}, {"category", "Misspelled"}, {"categoryHuman", "Spelling"},
      {"minicardTitle", "Fix it"}, {"hidden", false}};
  std::string explanation = "<p>";
  while (message.dump().size() + explanation.size() < 4000) explanation += "An explanation of the suggestion. ";
  message["explanation"] = explanation + "</p>";
  return message.dump();
}

class CountingDelegate final : public InnerCAPIMessageDecoderDelegate {
 public:
  void messageDecoderDidFinishDecoding(InnerCAPIMessageDecoder&, const InnerCAPIDecodingMessageResult& result) override {
    if (const auto* alert = std::get_if<decoded::Alert>(&result); alert && alert->result.isSuccess()) ++alerts;
  }
  void messageDecoderDidFailDecoding(InnerCAPIMessageDecoder&, const InnerCAPIDecodingFailureReason&) override {}
  void messageDecoderDidFailDeserializing(InnerCAPIMessageDecoder&) override {}
  std::int64_t alerts = 0;
};

// 1,000 alert frames of 4 KB through the synchronous decoder; target at least 5,000 frames/s.
void BM_DecodeAlertFrames(benchmark::State& state) {
  std::vector<std::string> frames;
  for (int i = 0; i < 1000; ++i) frames.push_back(alertFrame(i));
  auto decoder = SyncInnerCAPIMessageDecoder::make(std::make_shared<InnerCAPIInnerMessageDecoder>(
      coremodel::JSONDecoder{}, std::set<CapiFeature>{}, std::nullopt));
  auto delegate = std::make_shared<CountingDelegate>();
  decoder->setDelegate(delegate);
  for (auto _ : state) {
    for (const auto& frame : frames) decoder->decode(frame);
  }
  if (delegate->alerts != static_cast<std::int64_t>(state.iterations()) * 1000) state.SkipWithError("alert failed");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
  state.counters["frame_bytes"] = static_cast<double>(frames[0].size());
}
BENCHMARK(BM_DecodeAlertFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::coreapi

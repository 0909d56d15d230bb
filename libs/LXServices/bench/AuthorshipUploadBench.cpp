// Encoding the authorship upload of a large document: 100,000 characters (a fifth of them
// pasted from 100 sources, some outside ASCII) and 5,000 recorded edits.
// Targets: under 1 s per encoding, and under 150 MB peak resident memory of the process
// while encoding (the payload itself included).
//
// Counters: bodyMB, the size of the JSON; peakRSS_MB, the process's peak resident set during
// the encodings; encodeRSS_MB, the largest rise of the resident set over its level before an
// encoding (freed heap is given back to the system before each one).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "LXServices/Services/Authorship/AuthorshipReportUploadPayload.h"

namespace {

using lx::services::AuthorshipReportUploadPayload;
using Payload = AuthorshipReportUploadPayload;

constexpr int kCharacters = 100'000;
constexpr int kEdits = 5'000;
constexpr int kSources = 100;
constexpr std::int64_t kStart = 1'700'000'000'000;

Payload makeLargePayload() {
  Payload payload{.documentID = "3f1c2a9e-0b7d-4c55-9a61-5d2e8f0c7b14", .title = "Quarterly report: draft"};
  Payload::SourcedContentStore store;
  for (int s = 0; s < kSources; ++s) {
    Payload::SourcedContent source{.id = "source-" + std::to_string(s),
                                   .url = "https://example.com/articles/" + std::to_string(s) + "?ref=paste",
                                   .sourceName = "Example article " + std::to_string(s),
                                   .text = {}};
    for (int i = 0; i < kCharacters / 5 / kSources; ++i) {
      source.text += static_cast<char>('a' + i % 26);
      source.timestamps.push_back(kStart + s * 1000 + i);
      source.isSelfAuthoredTags.push_back(i % 3 == 0);
      source.originalSourceContentIDs.push_back(i % 4 == 0 ? std::nullopt
                                                           : std::optional<std::string>("origin-" + std::to_string(s)));
    }
    if (s % 2 == 0) source.prompt = "Summarise the findings in two sentences, please.";
    store.data.push_back(std::move(source));
  }
  payload.sourcedContentStore = std::move(store);

  static const char* const kCharacterTexts[] = {"a", "b", " ", "e", "\xC3\xA9", "\"", "\n", "\xF0\x9F\x99\x82", "t", "."};
  payload.chars.reserve(kCharacters);
  for (int i = 0; i < kCharacters; ++i) {
    Payload::Char character{.character = kCharacterTexts[i % 10], .timestamp = kStart + i * 37, .isSelfAuthored = i % 5 != 0};
    if (i % 5 == 0) character.sourceContentID = "source-" + std::to_string((i / 5) % kSources);
    payload.chars.push_back(std::move(character));
  }

  payload.deltaEdits.reserve(kEdits);
  for (int e = 0; e < kEdits; ++e) {
    lx::delta::Delta change;
    change.retain(lx::delta::IndexOffset(e * 20));
    if (e % 7 == 0) change.delete_(lx::delta::IndexOffset(3));
    change.insert(u"typed text, \u00e9t\u00e9 \"quoted\"");
    if (e % 11 == 0) change.insert(u"\n");
    Payload::DeltaEdit edit{.delta = std::move(change), .timestamp = kStart + e * 740, .isSelfAuthored = e % 5 != 0};
    if (e % 5 == 0) edit.sourceContentID = "source-" + std::to_string(e % kSources);
    if (e % 50 == 0) edit.clientInfo = Payload::ClientInfo{.clientName = "Notes", .version = "14.2"};
    payload.deltaEdits.push_back(std::move(edit));
  }
  return payload;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when it cannot be read.
std::int64_t statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return 0;
}

// Sets the peak resident set back to the current one.
void resetPeakRSS() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_EncodeAuthorshipUpload(benchmark::State& state) {
  const Payload payload = makeLargePayload();
  std::size_t bodyBytes = 0;
  std::int64_t largestRise = 0;
  std::int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    resetPeakRSS();
    const std::int64_t before = statusKilobytes("VmRSS");
    state.ResumeTiming();

    auto body = lx::services::encodeUploadBody(payload);

    state.PauseTiming();
    const std::int64_t high = statusKilobytes("VmHWM");
    largestRise = std::max(largestRise, high - before);
    peak = std::max(peak, high);
    if (!body) state.SkipWithError("encoding failed");
    else bodyBytes = body.get().size();
    benchmark::DoNotOptimize(body);
    state.ResumeTiming();
  }
  state.counters["bodyMB"] = static_cast<double>(bodyBytes) / 1e6;
  state.counters["peakRSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["encodeRSS_MB"] = static_cast<double>(largestRise) / 1024.0;
}
BENCHMARK(BM_EncodeAuthorshipUpload)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

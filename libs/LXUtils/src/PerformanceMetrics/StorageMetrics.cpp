#include "LXUtils/PerformanceMetrics/StorageMetrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "LXFoundation/Foundation/Measure.h"

namespace lx::utils {

using platform::foundation::DispatchQueue;

namespace StoragePerformanceMetrics {

std::string UserDefaults::shortName() const {
  switch (case_) {
    case Case::get: return "get";
    case Case::set: return "set";
    case Case::remove: return "remove";
    case Case::synchronize: return "synchronize";
  }
  return "";
}

}  // namespace StoragePerformanceMetrics

namespace {

// The shortest text that reads back as `value`, with a digit after the point; exponent form
// below 0.0001 and above 2^54 (the platform's own rendering of doubles).
std::string numberText(double value) {
  char buffer[64];
  const double magnitude = std::fabs(value);
  const bool exponent = std::isfinite(value) && value != 0 && (magnitude < 1e-4 || magnitude > 0x1p54);
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buffer, error == std::errc() ? end : buffer);
  if (!exponent && std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
  return text;
}

struct Sample {
  std::string name;
  std::optional<std::string> key;
  double duration;
};

}  // namespace

struct StorageMetricsCollectorImpl::State {
  std::unordered_map<std::string, Stats> statsStorage;
  bool isTracking = true;

  void record(Sample sample) {
    if (!isTracking) return;
    Stats& stats = statsStorage[sample.name];
    stats.requestsCount += 1;
    stats.totalTime += sample.duration;
    // An equal duration keeps the earlier request.
    if (sample.duration > stats.longestTime.time) {
      stats.longestTime = LongestTimeInfo{stats.requestsCount, sample.duration, std::move(sample.key)};
    }
  }
};

const DispatchQueue& StorageMetricsCollectorImpl::queue() {
  static const DispatchQueue collectorQueue("com.lexivolta.storage-metrics-collector",
                                            platform::foundation::QualityOfService::default_);
  return collectorQueue;
}

StorageMetricsCollectorImpl::StorageMetricsCollectorImpl() : state_(std::make_shared<State>()) {}

void StorageMetricsCollectorImpl::measureBlock(const StoragePerformanceMetric& metric,
                                               const std::function<void()>& block) {
  const auto measurement = lx::foundation::measure(block);
  queue().async([state = state_, sample = Sample{metric.fullName(), metric.key(), measurement.duration}]() mutable {
    state->record(std::move(sample));
  });
}

void StorageMetricsCollectorImpl::startCollecting() {
  queue().async([state = state_] {
    if (state->isTracking) return;
    state->statsStorage.clear();
    state->isTracking = true;
  });
}

void StorageMetricsCollectorImpl::stopCollecting() {
  queue().async([state = state_] { state->isTracking = false; });
}

void StorageMetricsCollectorImpl::prepareReport(std::function<void(StorageMetricsReport)> completion) {
  queue().async([state = state_, completion = std::move(completion)]() mutable {
    StorageMetricsReport report;
    for (const auto& [name, stats] : state->statsStorage) {
      report.numberOfRequests += stats.requestsCount;
      report.totalTime += stats.totalTime;
      report.longestTime = std::max(report.longestTime, stats.longestTime.time);
    }
    DispatchQueue::main().async([completion = std::move(completion), report] {
      if (completion) completion(report);
    });
  });
}

std::vector<std::string> StorageMetricsCollectorImpl::prepareLogReport() {
  auto entries = queue().sync([state = state_] {
    return std::vector<std::pair<std::string, Stats>>(state->statsStorage.begin(), state->statsStorage.end());
  });
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.second.totalTime > b.second.totalTime; });
  std::vector<std::string> lines;
  lines.reserve(entries.size() + 1);
  lines.emplace_back(logReportHeader);
  for (const auto& [name, stats] : entries) {
    std::string line = name;
    line += ',';
    line += std::to_string(stats.requestsCount);
    line += ',';
    line += numberText(stats.totalTime);
    line += ',';
    line += std::to_string(stats.longestTime.requestNumber);
    line += ',';
    line += numberText(stats.longestTime.time);
    line += ',';
    line += stats.longestTime.key.value_or("none");
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace lx::utils

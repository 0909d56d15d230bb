#include "LXUtils/PerformanceMetrics/PerformanceMetrics.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <typeinfo>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/StringUtilities.h"
#include "LXFoundation/Lazy/Lazy.h"

namespace lx::utils {

using platform::foundation::Date;

std::string PerformanceMetric::prefix() const { return lx::foundation::detail::unqualifiedTypeName(typeid(*this)); }

std::string PerformanceMetric::fullName() const {
  std::string name = prefix();
  const std::string shortNameText = shortName();
  if (!shortNameText.empty()) name += lx::foundation::firstLetterUppercased(shortNameText);
  return name;
}

namespace PerformanceMetrics {

namespace {

std::chrono::system_clock::time_point wallNow() { return platform::foundation::Clock::current().wallNow(); }

// Seconds from start to finish; -1 unless both are set.
double seconds(const std::optional<std::chrono::system_clock::time_point>& start,
               const std::optional<std::chrono::system_clock::time_point>& finish) {
  if (!start || !finish) return -1.0;
  return std::chrono::duration<double>(*finish - *start).count();
}

constexpr double tooHeavyThreshold = 0.5;
constexpr double frameDropThreshold = 0.015;

}  // namespace

Activity& Activity::start() {
  lock_.sync([&] {
    if (!startTime_) startTime_ = wallNow();
  });
  return *this;
}

void Activity::finish() {
  lock_.sync([&] {
    if (!startTime_ || finishTime_) return;
    finishTime_ = wallNow();
  });
}

double Activity::duration() const {
  return lock_.sync([&] { return seconds(startTime_, finishTime_); });
}

std::optional<Date> Activity::startTime() const {
  return lock_.sync([&]() -> std::optional<Date> {
    if (!startTime_) return std::nullopt;
    return Date::fromSystemTime(*startTime_);
  });
}

std::optional<Date> Activity::finishTime() const {
  return lock_.sync([&]() -> std::optional<Date> {
    if (!finishTime_) return std::nullopt;
    return Date::fromSystemTime(*finishTime_);
  });
}

std::string Activity::debugDescription() const {
  // One reading of both times, so that the texts and the duration agree.
  const auto [start, finish] = lock_.sync([&] { return std::pair(startTime_, finishTime_); });
  const auto& formatter = defaultDateFormatter();
  auto text = [&](const std::optional<WallTime>& time) -> std::string {
    return time ? formatter.string(Date::fromSystemTime(*time)) : std::string("UNDEFINED");
  };
  const double duration = seconds(start, finish);
  char durationText[64];
  std::snprintf(durationText, sizeof durationText, "%5f", duration);
  const char* warning = "";
  if (duration > tooHeavyThreshold) {
    warning = "WARN:TOO HEAVY";
  } else if (duration > frameDropThreshold) {
    warning = "WARN:FRAME DROP";
  }
  return std::string("<\"startTime\"=\"") + text(start) + "\"; \"finishTime\"=\"" + text(finish) +
         "\"; \"duration\"=\"" + durationText + "\" \"" + warning + "\">";
}

ActivityKey::ActivityKey(std::shared_ptr<const PerformanceMetric> metricValue)
    : metric(std::move(metricValue)), prefix(metric->prefix()), fullName(metric->fullName()) {}

std::size_t ActivityKey::Hash::operator()(const ActivityKey& key) const noexcept {
  const std::size_t seed = std::hash<std::string>()(key.prefix);
  return seed ^ (std::hash<std::string>()(key.fullName) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

Collector::Collector() : startupTime_(Date::fromSystemTime(wallNow())) { activities_.reserve(50); }

std::shared_ptr<PerformanceActivity> Collector::activity(std::shared_ptr<const PerformanceMetric> metric) {
  // The names are worked out before the lock is taken.
  ActivityKey key(std::move(metric));
  return lock_.sync([&]() -> std::shared_ptr<PerformanceActivity> {
    auto [position, inserted] = activities_.try_emplace(std::move(key), nullptr);
    if (inserted) position->second = std::make_shared<Activity>();
    return position->second;
  });
}

void Collector::reset() {
  lock_.sync([&] {
    if (!activities_.empty()) activities_.clear();
  });
}

PerformanceMetricsReport Collector::report() const {
  std::map<std::string, double> durations;
  lock_.sync([&] {
    for (const auto& [key, activity] : activities_) {
      const double seconds = activity->duration();
      auto [position, inserted] = durations.try_emplace(key.fullName, seconds);
      if (!inserted) position->second = std::max(position->second, seconds);
    }
  });
  PerformanceMetricsReport report;
  for (const auto& [name, seconds] : durations) report.metrics.emplace(name, seconds);
  return report;
}

const std::shared_ptr<PerformanceMetricsCollector>& defaultCollector() {
  static const std::shared_ptr<PerformanceMetricsCollector> collector = std::make_shared<Collector>();
  return collector;
}

const platform::foundation::DateFormatter& defaultDateFormatter() {
  static const platform::foundation::DateFormatter* const formatter = [] {
    auto* made = new platform::foundation::DateFormatter();
    made->setDateFormat("HH:mm:ss.SSS");
    return made;
  }();
  return *formatter;
}

}  // namespace PerformanceMetrics

}  // namespace lx::utils

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Clock.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Lazy/LazyLoadingExecutor.h"
#include "LXFoundation/Lazy/MonotonicFlowTracker.h"
#include "LXUtils/PerformanceMetrics/LazyLoadingMetrics.h"
#include "LXUtils/PerformanceMetrics/PerformanceMetrics.h"

namespace lx::utils {
namespace {

enum class Launch { started, windowShown, ready };

}  // namespace
}  // namespace lx::utils

template <>
struct lx::foundation::MonotonicFlowPhaseTraits<lx::utils::Launch> {
  static std::vector<lx::utils::Launch> allCases() {
    return {lx::utils::Launch::started, lx::utils::Launch::windowShown, lx::utils::Launch::ready};
  }
  static lx::utils::Launch initialPhase() { return lx::utils::Launch::started; }
  static std::string description(lx::utils::Launch phase) { return std::to_string(static_cast<int>(phase)); }
};

namespace lx::utils {
namespace {

using namespace std::chrono_literals;
using PerformanceMetrics::Activity;
using PerformanceMetrics::Collector;
using PerformanceMetrics::Metric::Foundation;

// A metric whose type supplies no prefix of its own.
struct LaunchStep final : PerformanceMetric {
  explicit LaunchStep(std::string name) : name(std::move(name)) {}
  [[nodiscard]] std::string shortName() const override { return name; }
  std::string name;
};

// A metric with a prefix chosen per test.
struct Named final : PerformanceMetric {
  Named(std::string prefixText, std::string name) : prefixText(std::move(prefixText)), name(std::move(name)) {}
  [[nodiscard]] std::string prefix() const override { return prefixText; }
  [[nodiscard]] std::string shortName() const override { return name; }
  std::string prefixText;
  std::string name;
};

// Another metric type that can produce the same full names as Named.
struct OtherNamed final : PerformanceMetric {
  OtherNamed(std::string prefixText, std::string name) : prefixText(std::move(prefixText)), name(std::move(name)) {}
  [[nodiscard]] std::string prefix() const override { return prefixText; }
  [[nodiscard]] std::string shortName() const override { return name; }
  std::string prefixText;
  std::string name;
};

class PerformanceMetricsTest : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};

  // An activity that ran for `duration`.
  std::shared_ptr<Activity> activityLasting(std::chrono::nanoseconds duration) {
    auto activity = std::make_shared<Activity>();
    activity->start();
    clock.advance(duration);
    activity->finish();
    return activity;
  }

  static double reported(const PerformanceMetricsReport& report, const std::string& name) {
    return std::any_cast<double>(report.metrics.at(name));
  }
};

TEST(PerformanceMetricTest, FullNameIsThePrefixAndTheShortNameWithItsFirstLetterUpperCased) {
  struct Row {
    std::string prefix;
    std::string shortName;
    std::string fullName;
  };
  const std::vector<Row> rows = {
      {"UserDefaults.", "get", "UserDefaults.Get"},
      {"foundation", "LazyLoadingx", "foundationLazyLoadingx"},
      {"launch", "", "launch"},
      {"", "window", "Window"},
      {"", "", ""},
      {"p", "ßa", "pSSa"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Named(row.prefix, row.shortName).fullName(), row.fullName) << row.prefix << "|" << row.shortName;
  }
  EXPECT_EQ(LaunchStep("window").prefix(), "LaunchStep");
  EXPECT_EQ(LaunchStep("window").fullName(), "LaunchStepWindow");
}

TEST(PerformanceMetricTest, TheLazyLoadingMetricKeepsTheIdentifiersCase) {
  const auto metric = Foundation::lazyLoading("x");
  EXPECT_EQ(metric.prefix(), "foundation");
  EXPECT_EQ(metric.shortName(), "LazyLoadingx");
  EXPECT_EQ(metric.description(), "LazyLoadingx");
  EXPECT_EQ(metric.fullName(), "foundationLazyLoadingx");
  EXPECT_EQ(Foundation::lazyLoading("Assets").fullName(), "foundationLazyLoadingAssets");
}

TEST_F(PerformanceMetricsTest, OnlyTheFirstStartAndTheFirstFinishAfterItCount) {
  Activity activity;
  activity.finish();  // before any start: ignored
  EXPECT_FALSE(activity.finishTime());
  EXPECT_EQ(activity.duration(), -1);

  EXPECT_EQ(&activity.start(), &activity);
  const auto started = activity.startTime();
  clock.advance(100ms);
  activity.start();
  EXPECT_EQ(activity.startTime(), started);

  clock.advance(150ms);
  activity.finish();
  const auto finished = activity.finishTime();
  clock.advance(1s);
  activity.finish();
  activity.start();
  EXPECT_EQ(activity.startTime(), started);
  EXPECT_EQ(activity.finishTime(), finished);
  EXPECT_DOUBLE_EQ(activity.duration(), 0.25);
}

TEST_F(PerformanceMetricsTest, AnUnfinishedActivityIsDescribedWithoutFinishTimeOrWarning) {
  Activity activity;
  EXPECT_EQ(activity.debugDescription(),
            "<\"startTime\"=\"UNDEFINED\"; \"finishTime\"=\"UNDEFINED\"; \"duration\"=\"-1.000000\" \"\">");
  activity.start();
  clock.advance(2s);
  const std::string start = PerformanceMetrics::defaultDateFormatter().string(*activity.startTime());
  EXPECT_EQ(activity.debugDescription(),
            "<\"startTime\"=\"" + start + "\"; \"finishTime\"=\"UNDEFINED\"; \"duration\"=\"-1.000000\" \"\">");
}

TEST_F(PerformanceMetricsTest, TheDescriptionWarnsAboutSlowActivitiesWithStrictThresholds) {
  struct Row {
    std::chrono::nanoseconds duration;
    std::string durationText;
    std::string warning;
  };
  const std::vector<Row> rows = {
      {600ms, "0.600000", "WARN:TOO HEAVY"}, {500ms, "0.500000", "WARN:FRAME DROP"},
      {20ms, "0.020000", "WARN:FRAME DROP"}, {15ms, "0.015000", ""},
      {0ms, "0.000000", ""},                 {12s, "12.000000", "WARN:TOO HEAVY"},
  };
  for (const auto& row : rows) {
    const auto activity = activityLasting(row.duration);
    const auto& formatter = PerformanceMetrics::defaultDateFormatter();
    EXPECT_EQ(activity->debugDescription(), "<\"startTime\"=\"" + formatter.string(*activity->startTime()) +
                                                "\"; \"finishTime\"=\"" + formatter.string(*activity->finishTime()) +
                                                "\"; \"duration\"=\"" + row.durationText + "\" \"" + row.warning +
                                                "\">")
        << row.durationText;
  }
}

TEST(PerformanceMetricsFormatterTest, TimesAreWrittenAsHoursMinutesSecondsAndMilliseconds) {
  const auto& formatter = PerformanceMetrics::defaultDateFormatter();
  EXPECT_EQ(&formatter, &PerformanceMetrics::defaultDateFormatter());
  EXPECT_EQ(formatter.dateFormat(), "HH:mm:ss.SSS");
  const std::string text = formatter.string(platform::foundation::Date());
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(text[2], ':');
  EXPECT_EQ(text[5], ':');
  EXPECT_EQ(text[8], '.');
}

TEST_F(PerformanceMetricsTest, MeasureFinishesOnlyWhenTheBlockSucceeds) {
  Activity returned;
  EXPECT_EQ(returned.measure([&] {
    clock.advance(40ms);
    return 7;
  }),
            7);
  EXPECT_DOUBLE_EQ(returned.duration(), 0.04);

  Activity voidBlock;
  voidBlock.measure([&] { clock.advance(1ms); });
  EXPECT_DOUBLE_EQ(voidBlock.duration(), 0.001);

  Activity throwing;
  EXPECT_THROW(throwing.measure([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_TRUE(throwing.startTime());
  EXPECT_FALSE(throwing.finishTime());
  EXPECT_EQ(throwing.duration(), -1);

  Activity failing;
  const auto result = failing.measure([] { return lx::foundation::Result<int>(lx::foundation::GenericError("failed")); });
  EXPECT_TRUE(result.isFailure());
  EXPECT_TRUE(failing.startTime());
  EXPECT_EQ(failing.duration(), -1);
}

TEST_F(PerformanceMetricsTest, EqualMetricsShareOneActivityUntilReset) {
  Collector collector;
  const auto first = collector[Foundation::lazyLoading("Assets")];
  EXPECT_EQ(collector[Foundation::lazyLoading("Assets")], first);
  EXPECT_NE(collector[Foundation::lazyLoading("Fonts")], first);
  EXPECT_NE(collector[Named("foundation", "LazyLoadingAssets")], nullptr);

  first->start();
  collector.reset();
  EXPECT_TRUE(collector.report().metrics.empty());
  const auto fresh = collector[Foundation::lazyLoading("Assets")];
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh->duration(), -1);
}

TEST_F(PerformanceMetricsTest, TheReportGivesEveryActivitysDurationByFullName) {
  Collector collector;
  EXPECT_TRUE(collector.report().metrics.empty());

  collector[Foundation::lazyLoading("Assets")]->measure([&] { clock.advance(250ms); });
  collector[Named("launch", "window")]->start();
  (void)collector[LaunchStep("ready")];

  const auto report = collector.report();
  EXPECT_EQ(report.metrics.size(), 3u);
  EXPECT_DOUBLE_EQ(reported(report, "foundationLazyLoadingAssets"), 0.25);
  EXPECT_EQ(reported(report, "launchWindow"), -1);
  EXPECT_EQ(reported(report, "LaunchStepReady"), -1);
}

TEST_F(PerformanceMetricsTest, MetricsWithTheSameFullNameButAnotherPrefixAreKeptApart) {
  Collector collector;
  // "aB" + "C" and "a" + "BC" both give "aBC".
  const auto first = collector[Named("aB", "c")];
  const auto second = collector[Named("a", "bC")];
  EXPECT_NE(first, second);
  // Equal prefix and full name: one key, whatever the metric's type.
  EXPECT_EQ(collector[OtherNamed("aB", "c")], first);

  first->measure([&] { clock.advance(1s); });
  second->measure([&] { clock.advance(3s); });
  const auto report = collector.report();
  ASSERT_EQ(report.metrics.size(), 1u);
  EXPECT_DOUBLE_EQ(reported(report, "aBC"), 3.0);
}

TEST(PerformanceMetricsCollectorTest, ConcurrentLookUpsOfOneMetricGetOneActivity) {
  Collector collector;
  constexpr int threadCount = 8;
  std::vector<std::shared_ptr<PerformanceActivity>> seen(threadCount);
  std::latch ready(threadCount);
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) {
    threads.emplace_back([&, i] {
      ready.arrive_and_wait();
      for (int n = 0; n < 200; ++n) {
        auto activity = collector[Foundation::lazyLoading("shared")];
        activity->start();
        activity->finish();
        seen[i] = activity;
        (void)collector[Foundation::lazyLoading("thread" + std::to_string(i))];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& activity : seen) EXPECT_EQ(activity, seen.front());
  EXPECT_EQ(collector.report().metrics.size(), threadCount + 1u);
  EXPECT_GE(seen.front()->duration(), 0);
}

TEST(PerformanceMetricsCollectorTest, TheDefaultCollectorIsOneObject) {
  EXPECT_NE(PerformanceMetrics::defaultCollector(), nullptr);
  EXPECT_EQ(PerformanceMetrics::defaultCollector().get(), PerformanceMetrics::defaultCollector().get());
}

TEST_F(PerformanceMetricsTest, MeasuredLazyLoadingTimesTheLoadFromWhenItRuns) {
  auto collector = std::make_shared<Collector>();
  lx::foundation::MonotonicFlowTracker<Launch> tracker(lx::foundation::Logger("tests"));
  auto executor = std::make_shared<lx::foundation::DispatchQueueLazyLoadingExecutor>("measured-loading");

  auto loading = measureAndLoad<int>(Launch::ready, tracker, executor, "Answer", collector,
                                     [&](const lx::foundation::CancellationToken&) -> std::optional<int> {
                                       clock.advance(300ms);
                                       return 42;
                                     });
  // Nothing is looked up before the load runs.
  EXPECT_TRUE(collector->report().metrics.empty());
  clock.advance(10s);
  const auto phaseReached = platform::foundation::Date();
  tracker.finishPhase(Launch::ready);

  EXPECT_EQ(loading->value(), 42);
  const auto activity = std::dynamic_pointer_cast<Activity>((*collector)[Foundation::lazyLoading("Answer")]);
  ASSERT_NE(activity, nullptr);
  EXPECT_DOUBLE_EQ(activity->duration(), 0.3);
  EXPECT_EQ(activity->startTime(), phaseReached);

  // A second lazy value under the same name does not move the recorded times.
  auto another = measureAndLoad<int>(Launch::ready, tracker, executor, "Answer", collector,
                                     [&](const lx::foundation::CancellationToken&) -> std::optional<int> {
                                       clock.advance(2s);
                                       return 1;
                                     });
  EXPECT_EQ(another->value(), 1);
  EXPECT_DOUBLE_EQ(activity->duration(), 0.3);
}

}  // namespace
}  // namespace lx::utils

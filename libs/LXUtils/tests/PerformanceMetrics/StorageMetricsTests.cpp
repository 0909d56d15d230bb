#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXUtils/PerformanceMetrics/StorageMetrics.h"
#include "LXUtils/PerformanceMetrics/TrackableUserDefaults.h"

namespace lx::utils {
namespace {

using namespace std::chrono_literals;
using platform::foundation::Data;
using platform::foundation::PropertyListValue;
using platform::foundation::RunLoop;
using Metric = StoragePerformanceMetrics::UserDefaults;

constexpr const char* header = "Method,Count,TotalTime(s),LongestTime(#),LongestTime(s),LongestTime(key)";

// A store in memory whose every call takes `callDuration` of virtual time.
class TimedDefaults final : public lx::foundation::UserDefaultsProtocol {
 public:
  explicit TimedDefaults(platform::foundation::VirtualClock& clock) : clock_(clock) {}

  std::chrono::nanoseconds callDuration = 0ns;
  mutable int calls = 0;

  [[nodiscard]] std::optional<PropertyListValue> object(const std::string& key) const override {
    tick();
    const auto position = values_.find(key);
    if (position == values_.end()) return std::nullopt;
    return position->second;
  }
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const override {
    tick();
    const auto position = values_.find(key);
    if (position == values_.end() || !position->second.asString()) return std::nullopt;
    return *position->second.asString();
  }
  [[nodiscard]] std::optional<PropertyListValue::Dictionary> dictionary(const std::string& key) const override {
    tick();
    const auto position = values_.find(key);
    if (position == values_.end() || !position->second.asDictionary()) return std::nullopt;
    return *position->second.asDictionary();
  }
  [[nodiscard]] std::optional<Data> data(const std::string& key) const override {
    tick();
    const auto position = values_.find(key);
    if (position == values_.end() || !position->second.asData()) return std::nullopt;
    return *position->second.asData();
  }
  [[nodiscard]] bool bool_(const std::string& key) const override {
    tick();
    const auto position = values_.find(key);
    return position != values_.end() && position->second.asBool() && *position->second.asBool();
  }
  void set(std::optional<PropertyListValue> value, const std::string& key) override {
    tick();
    if (value) {
      values_[key] = std::move(*value);
    } else {
      values_.erase(key);
    }
  }
  void removeObject(const std::string& key) override {
    tick();
    values_.erase(key);
  }
  bool synchronize() override {
    tick();
    return synchronizeAnswer;
  }

  bool synchronizeAnswer = true;

 private:
  void tick() const {
    ++calls;
    clock_.advance(callDuration);
  }

  platform::foundation::VirtualClock& clock_;
  std::map<std::string, PropertyListValue> values_;
};

class StorageMetricsTest : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<TimedDefaults> store = std::make_shared<TimedDefaults>(clock);
  std::shared_ptr<StorageMetricsCollectorImpl> collector = std::make_shared<StorageMetricsCollectorImpl>();
  TrackableUserDefaults defaults{store, collector};

  // A measured access of `metric` that takes `duration`.
  void access(const Metric& metric, std::chrono::nanoseconds duration) {
    collector->measure(metric, [&] { clock.advance(duration); });
  }

  StorageMetricsReport report() {
    std::optional<StorageMetricsReport> received;
    collector->prepareReport([&](StorageMetricsReport report) {
      EXPECT_TRUE(platform::foundation::isMainThread());
      received = report;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return received.has_value(); }));
    return received.value_or(StorageMetricsReport{});
  }
};

TEST(StoragePerformanceMetricsTest, UserDefaultsAccessesAreNamedByKind) {
  struct Row {
    Metric metric;
    std::string shortName;
    std::string fullName;
    std::optional<std::string> key;
  };
  const std::vector<Row> rows = {
      {Metric::get("theme"), "get", "UserDefaults.Get", "theme"},
      {Metric::set("theme"), "set", "UserDefaults.Set", "theme"},
      {Metric::remove("theme"), "remove", "UserDefaults.Remove", "theme"},
      {Metric::synchronize(), "synchronize", "UserDefaults.Synchronize", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.metric.prefix(), "UserDefaults.");
    EXPECT_EQ(row.metric.shortName(), row.shortName);
    EXPECT_EQ(row.metric.fullName(), row.fullName);
    EXPECT_EQ(row.metric.key(), row.key);
  }
}

TEST_F(StorageMetricsTest, OneReadOfAQuarterSecondGivesTheHeaderAndOneLine) {
  store->callDuration = 250ms;
  defaults.set(PropertyListValue("dark"), "theme");
  collector->stopCollecting();
  collector->startCollecting();  // starts again from nothing
  EXPECT_EQ(defaults.string("theme"), "dark");
  EXPECT_EQ(collector->prepareLogReport(), (std::vector<std::string>{header, "UserDefaults.Get,1,0.25,1,0.25,theme"}));
}

TEST_F(StorageMetricsTest, EveryOperationIsForwardedAndRecordedUnderItsKind) {
  store->callDuration = 1ms;
  const PropertyListValue::Dictionary dictionary{{"a", PropertyListValue(1)}};
  defaults.set(PropertyListValue(dictionary), "dictionary");
  defaults.set(PropertyListValue(Data{1, 2}), "data");
  defaults.set(PropertyListValue(true), "flag");
  defaults.set(std::nullopt, "absent");

  EXPECT_EQ(defaults.object("flag"), PropertyListValue(true));
  EXPECT_EQ(defaults.string("flag"), std::nullopt);
  EXPECT_EQ(defaults.dictionary("dictionary"), dictionary);
  EXPECT_EQ(defaults.data("data"), (Data{1, 2}));
  EXPECT_TRUE(defaults.bool_("flag"));
  defaults.removeObject("flag");
  EXPECT_FALSE(defaults.bool_("flag"));
  store->synchronizeAnswer = false;
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(store->calls, 12);

  auto lines = collector->prepareLogReport();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], header);
  std::sort(lines.begin() + 1, lines.end());
  EXPECT_EQ(lines[1], "UserDefaults.Get,6,0.006,1,0.001,flag");
  EXPECT_EQ(lines[2], "UserDefaults.Remove,1,0.001,1,0.001,flag");
  EXPECT_EQ(lines[3], "UserDefaults.Set,4,0.004,1,0.001,dictionary");
  EXPECT_EQ(lines[4], "UserDefaults.Synchronize,1,0.001,1,0.001,none");
}

TEST_F(StorageMetricsTest, TheLongestAccessKeepsTheFirstOfEqualDurations) {
  access(Metric::get("a"), 125ms);
  access(Metric::get("b"), 500ms);
  access(Metric::get("c"), 500ms);
  access(Metric::get("d"), 250ms);
  EXPECT_EQ(collector->prepareLogReport()[1], "UserDefaults.Get,4,1.375,2,0.5,b");
}

TEST_F(StorageMetricsTest, AccessesThatTookNoTimeLeaveNoLongestAccess) {
  access(Metric::set("a"), 0ns);
  access(Metric::set("b"), 0ns);
  access(Metric::synchronize(), 0ns);
  auto lines = collector->prepareLogReport();
  std::sort(lines.begin() + 1, lines.end());
  EXPECT_EQ(lines[1], "UserDefaults.Set,2,0.0,0,0.0,none");
  EXPECT_EQ(lines[2], "UserDefaults.Synchronize,1,0.0,0,0.0,none");
}

TEST_F(StorageMetricsTest, LinesGoByTotalTimeLargestFirstWithThePlatformsNumberForms) {
  access(Metric::remove("tiny"), 10us);
  access(Metric::set("slow"), 3s);
  access(Metric::get("quick"), 250ms);
  access(Metric::get("quick"), 125ms);
  EXPECT_EQ(collector->prepareLogReport(), (std::vector<std::string>{
                                               header,
                                               "UserDefaults.Set,1,3.0,1,3.0,slow",
                                               "UserDefaults.Get,2,0.375,1,0.25,quick",
                                               "UserDefaults.Remove,1,1e-05,1,1e-05,tiny",
                                           }));
  // One ten-thousandth is still written out; a value just below it is not.
  collector->stopCollecting();
  collector->startCollecting();
  access(Metric::get("edge"), 100us);
  access(Metric::set("below"), 99us);
  EXPECT_EQ(collector->prepareLogReport(), (std::vector<std::string>{
                                               header,
                                               "UserDefaults.Get,1,0.0001,1,0.0001,edge",
                                               "UserDefaults.Set,1,9.9e-05,1,9.9e-05,below",
                                           }));
}

TEST_F(StorageMetricsTest, AnEmptyCollectorReportsZerosAndTheHeaderAlone) {
  EXPECT_EQ(report(), StorageMetricsReport{});
  EXPECT_EQ(collector->prepareLogReport(), std::vector<std::string>{header});
}

TEST_F(StorageMetricsTest, TheReportAddsUpEveryEntryOnTheMainThread) {
  access(Metric::get("a"), 100ms);
  access(Metric::get("b"), 500ms);
  access(Metric::set("c"), 250ms);
  access(Metric::synchronize(), 125ms);
  const auto totals = report();
  EXPECT_EQ(totals.numberOfRequests, 4);
  EXPECT_DOUBLE_EQ(totals.totalTime, 0.975);
  EXPECT_DOUBLE_EQ(totals.longestTime, 0.5);
}

TEST_F(StorageMetricsTest, StoppingDropsNewSamplesAndKeepsTheGatheredOnes) {
  access(Metric::get("kept"), 1s);
  collector->stopCollecting();
  access(Metric::get("dropped"), 2s);
  EXPECT_EQ(collector->prepareLogReport(),
            (std::vector<std::string>{header, "UserDefaults.Get,1,1.0,1,1.0,kept"}));
  EXPECT_EQ(report().numberOfRequests, 1);

  collector->startCollecting();
  EXPECT_EQ(collector->prepareLogReport(), std::vector<std::string>{header});
  access(Metric::set("new"), 1s);
  EXPECT_EQ(report().numberOfRequests, 1);
}

TEST_F(StorageMetricsTest, StartingACollectingCollectorKeepsWhatItHas) {
  access(Metric::get("a"), 1s);
  collector->startCollecting();
  collector->startCollecting();
  EXPECT_EQ(report().numberOfRequests, 1);
}

TEST_F(StorageMetricsTest, AMeasureJustBeforeStopIsStillRecorded) {
  for (int i = 0; i < 100; ++i) access(Metric::get("k"), 1ms);
  collector->stopCollecting();
  EXPECT_EQ(report().numberOfRequests, 100);
}

TEST_F(StorageMetricsTest, CollectorsShareOneQueueButKeepTheirOwnEntries) {
  EXPECT_EQ(StorageMetricsCollectorImpl::queue().label(), "com.lexivolta.storage-metrics-collector");
  StorageMetricsCollectorImpl other;
  other.measure(Metric::set("other"), [&] { clock.advance(1s); });
  access(Metric::get("mine"), 1s);
  EXPECT_EQ(other.prepareLogReport(), (std::vector<std::string>{header, "UserDefaults.Set,1,1.0,1,1.0,other"}));
  EXPECT_EQ(collector->prepareLogReport(), (std::vector<std::string>{header, "UserDefaults.Get,1,1.0,1,1.0,mine"}));
}

TEST_F(StorageMetricsTest, MeasureGivesTheBlocksResultAtOnce) {
  const auto moved = collector->measure(Metric::get("k"), [] { return std::make_unique<int>(5); });
  EXPECT_EQ(*moved, 5);
}

}  // namespace
}  // namespace lx::utils

#pragma once

// Storage metrics: how often each kind of storage access happens, how long the accesses take
// in total, and which single access took longest.
//
// Guarantees:
// - measure() runs the block on the caller's thread, timed on the installed clock's
//   monotonic scale, and returns its result at once; the bookkeeping is queued, never
//   waited for.
// - Every collector does its bookkeeping on one serial queue that all collectors share
//   (queue()), so calls take effect in the order they were made: a measure() made just
//   before stopCollecting() is still recorded.
// - A new collector records at once. stopCollecting() drops later samples and keeps what was
//   gathered; startCollecting() on a stopped collector starts again from nothing, on a
//   collecting one it changes nothing.
// - prepareReport() answers on the main thread. prepareLogReport() waits for the queue, so it
//   sees every earlier measure(); it must not be called from work on that queue.
// - Nothing here fails.
//
//   auto collector = std::make_shared<StorageMetricsCollectorImpl>();
//   auto theme = collector->measure(StoragePerformanceMetrics::UserDefaults::get("theme"),
//                                   [&] { return defaults.string("theme"); });
//   for (const auto& line : collector->prepareLogReport()) log(line);
//   // Method,Count,TotalTime(s),LongestTime(#),LongestTime(s),LongestTime(key)
//   // UserDefaults.Get,1,0.25,1,0.25,theme

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "LXUtils/PerformanceMetrics/PerformanceMetrics.h"

namespace lx::utils {

// A metric of a storage access: also names the key the access used.
class StoragePerformanceMetric : public PerformanceMetric {
 public:
  // The storage key of the access; none when it used no key.
  [[nodiscard]] virtual std::optional<std::string> key() const = 0;
};

namespace StoragePerformanceMetrics {

// The accesses of a user-defaults store: full names "UserDefaults.Get", "UserDefaults.Set",
// "UserDefaults.Remove" and "UserDefaults.Synchronize".
class UserDefaults final : public StoragePerformanceMetric {
 public:
  enum class Case { get, set, remove, synchronize };

  // A read of any kind.
  [[nodiscard]] static UserDefaults get(std::string key) { return UserDefaults(Case::get, std::move(key)); }
  // A write.
  [[nodiscard]] static UserDefaults set(std::string key) { return UserDefaults(Case::set, std::move(key)); }
  // A removal.
  [[nodiscard]] static UserDefaults remove(std::string key) { return UserDefaults(Case::remove, std::move(key)); }
  // A flush, with no key.
  [[nodiscard]] static UserDefaults synchronize() { return UserDefaults(Case::synchronize, std::nullopt); }

  [[nodiscard]] Case value() const { return case_; }

  // "UserDefaults." (with the point).
  [[nodiscard]] std::string prefix() const override { return "UserDefaults."; }
  // "get", "set", "remove" or "synchronize".
  [[nodiscard]] std::string shortName() const override;
  [[nodiscard]] std::optional<std::string> key() const override { return key_; }

  friend bool operator==(const UserDefaults&, const UserDefaults&) = default;

 private:
  UserDefaults(Case value, std::optional<std::string> key) : case_(value), key_(std::move(key)) {}

  Case case_;
  std::optional<std::string> key_;
};

}  // namespace StoragePerformanceMetrics

// Totals over every access kind.
struct StorageMetricsReport {
  double totalTime = 0;        // seconds
  double longestTime = 0;      // seconds, of the slowest single access
  std::int64_t numberOfRequests = 0;

  friend bool operator==(const StorageMetricsReport&, const StorageMetricsReport&) = default;
};

// Collects the timings of storage accesses.
class StorageMetricsCollector {
 public:
  virtual ~StorageMetricsCollector() = default;

  // Runs `block` on the calling thread, records how long it took under `metric`, and gives
  // the block's result.
  template <class F>
    requires std::invocable<F&>
  std::invoke_result_t<F&> measure(const StoragePerformanceMetric& metric, F&& block) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      measureBlock(metric, [&] { block(); });
    } else {
      std::optional<R> result;
      measureBlock(metric, [&] { result.emplace(block()); });
      return std::move(*result);
    }
  }

  virtual void startCollecting() = 0;
  virtual void stopCollecting() = 0;
  // Calls `completion` later with the totals.
  virtual void prepareReport(std::function<void(StorageMetricsReport)> completion) = 0;
  // The lines of the comma-separated report, header first, without line terminators.
  [[nodiscard]] virtual std::vector<std::string> prepareLogReport() = 0;

 protected:
  // Runs `block` on the calling thread and records its duration under `metric`.
  virtual void measureBlock(const StoragePerformanceMetric& metric, const std::function<void()>& block) = 0;
};

class StorageMetricsCollectorImpl final : public StorageMetricsCollector {
 public:
  // The slowest access of an entry.
  struct LongestTimeInfo {
    std::int64_t requestNumber = 0;  // 1-based, within its entry; 0 while no access took time
    double time = 0;                 // seconds
    std::optional<std::string> key;

    friend bool operator==(const LongestTimeInfo&, const LongestTimeInfo&) = default;
  };

  // The figures of one access kind.
  struct Stats {
    std::int64_t requestsCount = 0;
    double totalTime = 0;  // seconds
    LongestTimeInfo longestTime;

    friend bool operator==(const Stats&, const Stats&) = default;
  };

  // "Method,Count,TotalTime(s),LongestTime(#),LongestTime(s),LongestTime(key)"
  static constexpr const char* logReportHeader =
      "Method,Count,TotalTime(s),LongestTime(#),LongestTime(s),LongestTime(key)";

  // Collecting from the start.
  StorageMetricsCollectorImpl();
  StorageMetricsCollectorImpl(const StorageMetricsCollectorImpl&) = delete;
  StorageMetricsCollectorImpl& operator=(const StorageMetricsCollectorImpl&) = delete;

  void startCollecting() override;
  void stopCollecting() override;
  // Over every entry, collecting or not: the sums of counts and of total times, and the
  // longest single time (0 without entries); `completion` runs on the main thread.
  void prepareReport(std::function<void(StorageMetricsReport)> completion) override;
  // One line per entry, largest total time first: name, count, total time, number and time
  // of the slowest access, and its key or "none". Integers in decimal; doubles in their
  // shortest form that reads back the same, with a digit after the point ("0.25", "3.0"),
  // and below 0.0001 in exponent form ("1e-05").
  [[nodiscard]] std::vector<std::string> prepareLogReport() override;

  // The serial queue of every collector's bookkeeping, "com.lexivolta.storage-metrics-collector".
  [[nodiscard]] static const platform::foundation::DispatchQueue& queue();

 protected:
  void measureBlock(const StoragePerformanceMetric& metric, const std::function<void()>& block) override;

 private:
  // Read and written on queue() only; shared with the work queued there.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace lx::utils

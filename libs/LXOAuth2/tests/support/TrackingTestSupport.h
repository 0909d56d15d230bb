#pragma once

// Recording fakes of the tracking collaborators, for tests and benchmarks.
//
// Every fake is safe to call from any thread and keeps its records in call order.
//
//   TrackingFixture tracking;
//   auto service = makeService(tracking.tracker);
//   ...
//   EXPECT_EQ(tracking.collector->counterNames(), (std::vector<std::string>{"authz_token_refresh"}));

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Tracking/AuthNetworkServiceTracker.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2::testing {

class RecordingMetricsCollector final : public UnifiedAuthTracker::MetricsCollector {
 public:
  struct Record {
    enum class Kind { counter, value };
    Kind kind;
    std::string name;
    UnifiedAuthTracker::Labels labels;
    double value = 0;
  };

  void incrementCounter(const std::string& name, const UnifiedAuthTracker::Labels& labels) override;
  void recordValue(const std::string& name, const UnifiedAuthTracker::Labels& labels, double value) override;

  [[nodiscard]] std::vector<Record> records() const;
  // The names of every record, counters and values.
  [[nodiscard]] std::vector<std::string> names() const;
  // The last record of that name.
  [[nodiscard]] std::optional<Record> last(const std::string& name) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

class RecordingEventSender final : public UnifiedAuthTracker::EventSender {
 public:
  struct Event {
    std::string name;
    UnifiedAuthTracker::EventProperties properties;
  };

  void sendEvent(const std::string& name, const UnifiedAuthTracker::EventProperties& properties) override;

  [[nodiscard]] std::vector<Event> events() const;
  [[nodiscard]] std::optional<Event> last() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

class InMemoryTrackerStorage final : public UnifiedAuthTracker::Storage {
 public:
  [[nodiscard]] std::optional<platform::foundation::Date> lastSuccessfulAuthorizationRefreshDate() const override;
  void setLastSuccessfulAuthorizationRefreshDate(std::optional<platform::foundation::Date> date) override;
  [[nodiscard]] std::optional<bool> refreshAlreadyPerformedForSession() const override;
  void setRefreshAlreadyPerformedForSession(std::optional<bool> value) override;
  [[nodiscard]] std::optional<platform::foundation::Date> lastAuthenticationDate() const override;
  // What the application's launch flow writes at sign-in.
  void setLastAuthenticationDate(std::optional<platform::foundation::Date> date);

 private:
  mutable std::mutex mutex_;
  std::optional<platform::foundation::Date> lastSuccess_;
  std::optional<bool> refreshPerformed_;
  std::optional<platform::foundation::Date> lastAuthentication_;
};

// Both HTTP-call hooks of the network service tracker.
class RecordingHTTPCallHook final : public AuthNetworkServiceTracker::MetricsCollectorProvider,
                                    public AuthNetworkServiceTracker::TrelkTrackerProvider {
 public:
  struct Call {
    std::string domain;
    std::string path;
    int statusCode;
    AuthNetworkServiceTracker::AuthFlow authFlow;
    friend bool operator==(const Call&, const Call&) = default;
  };

  void trackHTTPCall(const std::string& domain, const std::string& path, int statusCode,
                     AuthNetworkServiceTracker::AuthFlow authFlow) override;

  [[nodiscard]] std::vector<Call> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// A log sender that records every entry at every level, installed for the fixture's lifetime.
class LogRecorder final : public foundation::LogSender {
 public:
  struct Entry {
    std::string category;
    foundation::LogLevel level;
    // The redacted rendering.
    std::string message;
    // The full rendering (private values shown).
    std::string fullMessage;
    // The extra payload as JSON text, or empty.
    std::string extra;
    // Where the entry says it comes from.
    std::string file;
    std::string function;
  };

  [[nodiscard]] bool isEnabled(foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel level, const foundation::Logger::Message& message,
            const foundation::Logger::Extra& extra, std::string_view file, std::uint32_t line,
            std::string_view function) override;

  [[nodiscard]] std::vector<Entry> entries() const;
  // The entries whose redacted message contains `text`.
  [[nodiscard]] std::vector<Entry> entriesContaining(const std::string& text) const;
  // Everything recorded (messages, full messages and extras) in one text, to search for leaks.
  [[nodiscard]] std::string allText() const;
  void clear();
  // The messages of the category "OAuth2", in order.
  [[nodiscard]] std::vector<std::string> oauth2Messages() const;
  // Whether some entry's redacted message is exactly `message`.
  [[nodiscard]] bool contains(const std::string& message) const;

  // Installs a new recorder as the global sender; dropping the last handle puts the previous
  // sender back.
  [[nodiscard]] static std::shared_ptr<LogRecorder> install();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Installs a LogRecorder as the global sender and restores the previous one.
class ScopedRecordingLogSender {
 public:
  ScopedRecordingLogSender();
  ~ScopedRecordingLogSender();
  ScopedRecordingLogSender(const ScopedRecordingLogSender&) = delete;
  ScopedRecordingLogSender& operator=(const ScopedRecordingLogSender&) = delete;

  LogRecorder& operator*() const { return *sender_; }
  LogRecorder* operator->() const { return sender_.get(); }

 private:
  std::shared_ptr<LogRecorder> sender_;
  std::shared_ptr<foundation::LogSender> previous_;
};

// A UnifiedAuthTracker over recording fakes ("client-id", "1.2.3").
struct TrackingFixture {
  explicit TrackingFixture(bool sendSuccessfulRefreshEvents = true);

  std::shared_ptr<RecordingMetricsCollector> collector = std::make_shared<RecordingMetricsCollector>();
  std::shared_ptr<RecordingEventSender> events = std::make_shared<RecordingEventSender>();
  std::shared_ptr<InMemoryTrackerStorage> storage = std::make_shared<InMemoryTrackerStorage>();
  std::shared_ptr<bool> sendSuccessfulRefreshEvents;
  std::shared_ptr<UnifiedAuthTracker> tracker;
};

}  // namespace lx::oauth2::testing

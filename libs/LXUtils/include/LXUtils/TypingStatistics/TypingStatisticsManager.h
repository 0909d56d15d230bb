#pragma once

// TypingStatisticsManager: groups typing events into sessions separated by idle time, and
// keeps the newest finished sessions and running totals in a statistics storage.
//
// Guarantees (TypingStatisticsManagerImpl):
// - trackTypingEvent(), commitActiveSession() and activeTypingSession() are called from one
//   thread whose run loop runs; the idle time-out is a timer on that run loop (on the
//   installed clock: a VirtualClock in tests). Only the newest time-out is armed: a session
//   ends typingSessionTimeout seconds after its last event.
// - A commit empties the active session at once and returns; the session is then folded into
//   the storage in the background. Folds run one at a time, in commit order, on one serial
//   queue shared by every manager, so no session's contribution is lost.
// - The stored items are "typingSessions.json" (the newest lastTypingSessionsLimit sessions,
//   oldest first) and "typingStatistics.json" (the totals). Reads load them every time and
//   give an empty list and TypingStatistics::zero when they are absent or unreadable.
// - Settings: a negative lastTypingSessionsLimit counts as 0; a time-out of zero or less (or
//   NaN) ends the session at the run loop's next pass.
// - Dropping the manager cancels its time-out and discards uncommitted events; folds already
//   handed on still finish.
//
//   auto manager = std::make_shared<TypingStatisticsManagerImpl>(storage, settings);
//   manager->trackTypingEvent(TypingEvent(TypingEvent::EventType::key("a"), Date()));

#include <cstdint>
#include <memory>
#include <vector>

#include "LXFoundation/FoundationExtensions/TimerToken.h"
#include "LXFoundation/Lazy/Lazy.h"
#include "LXUtils/Statistics/StatisticsStorage.h"
#include "LXUtils/TypingStatistics/TypingStatistics.h"

namespace lx::utils {

class TypingStatisticsManager {
 public:
  virtual ~TypingStatisticsManager() = default;

  [[nodiscard]] virtual TypingStatistics typingStatistics() const = 0;
  // Oldest first.
  [[nodiscard]] virtual std::vector<TypingSession> lastTypingSessions() const = 0;
  [[nodiscard]] virtual ActiveTypingSession activeTypingSession() const = 0;
  // Adds the event to the session in progress.
  virtual void trackTypingEvent(TypingEvent event) = 0;
  // Ends the session in progress now; nothing happens when it has no event.
  virtual void commitActiveSession() = 0;
};

class TypingStatisticsManagerSettings {
 public:
  virtual ~TypingStatisticsManagerSettings() = default;

  // Seconds of idle time after the last event at which the session in progress ends.
  [[nodiscard]] virtual double typingSessionTimeout() const = 0;
  // How many of the newest finished sessions stay stored.
  [[nodiscard]] virtual std::int64_t lastTypingSessionsLimit() const = 0;
};

class TypingStatisticsManagerImpl final : public TypingStatisticsManager,
                                          public std::enable_shared_from_this<TypingStatisticsManagerImpl> {
 public:
  using StorageProvider = lx::foundation::Lazy<std::shared_ptr<StatisticsStorage>>;
  using SettingsProvider = lx::foundation::Lazy<std::shared_ptr<TypingStatisticsManagerSettings>>;

  // Made with std::make_shared (the time-out holds the manager weakly). Reads nothing yet;
  // neither provider may be null, nor give null.
  TypingStatisticsManagerImpl(std::shared_ptr<StorageProvider> storage, std::shared_ptr<SettingsProvider> settings);
  TypingStatisticsManagerImpl(const TypingStatisticsManagerImpl&) = delete;
  TypingStatisticsManagerImpl& operator=(const TypingStatisticsManagerImpl&) = delete;

  [[nodiscard]] TypingStatistics typingStatistics() const override;
  [[nodiscard]] std::vector<TypingSession> lastTypingSessions() const override;
  [[nodiscard]] ActiveTypingSession activeTypingSession() const override { return activeTypingSession_; }
  // Appends the event and re-arms the time-out.
  void trackTypingEvent(TypingEvent event) override;
  // Takes the events, empties the session, and hands the events to the fold. Leaves an
  // armed time-out alone.
  void commitActiveSession() override;

  // Whether a time-out is armed.
  [[nodiscard]] bool hasTypingSessionTimeout() const { return typingSessionTimeoutTimerToken_ != nullptr; }

 private:
  std::shared_ptr<StorageProvider> storage_;
  std::shared_ptr<SettingsProvider> settings_;
  ActiveTypingSession activeTypingSession_;
  std::shared_ptr<lx::foundation::InvalidationToken> typingSessionTimeoutTimerToken_;
};

// Reports nothing and keeps nothing.
class MockTypingStatisticsManager final : public TypingStatisticsManager {
 public:
  [[nodiscard]] TypingStatistics typingStatistics() const override { return TypingStatistics::zero; }
  [[nodiscard]] std::vector<TypingSession> lastTypingSessions() const override { return {}; }
  [[nodiscard]] ActiveTypingSession activeTypingSession() const override { return ActiveTypingSession::empty; }
  void trackTypingEvent(TypingEvent) override {}
  void commitActiveSession() override {}
};

}  // namespace lx::utils

#include "LXUtils/TypingStatistics/TypingStatisticsManager.h"

#include <algorithm>
#include <utility>

#include "Foundation/DispatchQueue.h"

namespace lx::utils {

namespace {

const StatisticsStorageKey<TypingStatistics>& typingStatisticsKey() {
  static const StatisticsStorageKey<TypingStatistics> key("typingStatistics.json");
  return key;
}

const StatisticsStorageKey<std::vector<TypingSession>>& typingSessionsKey() {
  static const StatisticsStorageKey<std::vector<TypingSession>> key("typingSessions.json");
  return key;
}

// Folds run here one at a time: each one's load, change and save would otherwise overlap
// another's and lose its session.
const platform::foundation::DispatchQueue& foldQueue() {
  static const platform::foundation::DispatchQueue queue("TypingStatisticsManagerImpl",
                                                         platform::foundation::QualityOfService::utility);
  return queue;
}

void fold(StatisticsStorage& storage, const TypingStatisticsManagerSettings& settings,
          std::vector<TypingEvent> events) {
  const auto charactersTyped = static_cast<std::int64_t>(events.size());
  const double duration = ActiveTypingSession{std::move(events)}.duration();
  const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(0, settings.lastTypingSessionsLimit()));

  auto sessions = storage.load(typingSessionsKey(), {});
  sessions.push_back(TypingSession{charactersTyped, duration});
  if (sessions.size() > limit) sessions.erase(sessions.begin(), sessions.end() - static_cast<std::ptrdiff_t>(limit));
  storage.save(sessions, typingSessionsKey());

  auto statistics = storage.load(typingStatisticsKey(), TypingStatistics::zero);
  statistics.totalCharactersTyped += charactersTyped;
  statistics.totalTypingDuration += duration;
  storage.save(statistics, typingStatisticsKey());
}

}  // namespace

TypingStatisticsManagerImpl::TypingStatisticsManagerImpl(std::shared_ptr<StorageProvider> storage,
                                                         std::shared_ptr<SettingsProvider> settings)
    : storage_(std::move(storage)), settings_(std::move(settings)), activeTypingSession_(ActiveTypingSession::empty) {}

TypingStatistics TypingStatisticsManagerImpl::typingStatistics() const {
  return storage_->value()->load(typingStatisticsKey(), TypingStatistics::zero);
}

std::vector<TypingSession> TypingStatisticsManagerImpl::lastTypingSessions() const {
  return storage_->value()->load(typingSessionsKey(), {});
}

void TypingStatisticsManagerImpl::trackTypingEvent(TypingEvent event) {
  activeTypingSession_.events.push_back(std::move(event));
  const double timeout = settings_->value()->typingSessionTimeout();
  // Storing the new token releases the previous one, which ends its timer.
  typingSessionTimeoutTimerToken_ = lx::foundation::scheduledTimerToken(
      timeout, false, [weakSelf = weak_from_this()](platform::foundation::Timer&) {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->commitActiveSession();
        self->typingSessionTimeoutTimerToken_.reset();
      });
}

void TypingStatisticsManagerImpl::commitActiveSession() {
  if (activeTypingSession_.events.empty()) return;
  std::vector<TypingEvent> events = std::exchange(activeTypingSession_, ActiveTypingSession::empty).events;
  foldQueue().async([storage = storage_, settings = settings_, events = std::move(events)]() mutable {
    fold(*storage->value(), *settings->value(), std::move(events));
  });
}

}  // namespace lx::utils

#include "LXOAuth2/Authentication/SessionTimeoutManager.h"

#include <chrono>
#include <utility>

#include "Foundation/Date.h"
#include "Foundation/RunLoop.h"

namespace lx::oauth2 {

using platform::foundation::addSaturating;
using platform::foundation::Date;
using platform::foundation::durationFromSeconds;
using platform::foundation::MonotonicClock;
using platform::foundation::MonotonicTime;
using platform::foundation::RunLoop;
using platform::foundation::RunLoopMode;
using platform::foundation::TimeInterval;
using platform::foundation::Timer;

namespace {

// The check fires this long after the warning window opens.
constexpr TimeInterval checkDelayIntoWindow = 5.0;

}  // namespace

std::shared_ptr<SessionTimeoutManagerImpl> SessionTimeoutManagerImpl::make(std::shared_ptr<SessionTimeoutStorage> storage,
                                                                           TimeInterval expiryInterval,
                                                                           std::shared_ptr<SessionProvider> sessionProvider) {
  std::shared_ptr<SessionTimeoutManagerImpl> manager(
      new SessionTimeoutManagerImpl(std::move(storage), expiryInterval, std::move(sessionProvider)));
  manager->sessionProvider_->observeSessionChanges([weak = manager->weak_from_this()] {
    if (auto self = weak.lock()) self->handleUpdate();
  });
  manager->scheduleNextCheck();
  return manager;
}

SessionTimeoutManagerImpl::SessionTimeoutManagerImpl(std::shared_ptr<SessionTimeoutStorage> storage,
                                                     TimeInterval expiryInterval,
                                                     std::shared_ptr<SessionProvider> sessionProvider)
    : storage_(std::move(storage)), sessionProvider_(std::move(sessionProvider)), expiryInterval_(expiryInterval) {}

SessionTimeoutManagerImpl::~SessionTimeoutManagerImpl() { sessionProvider_->stopObservingSessionChanges(); }

bool SessionTimeoutManagerImpl::isSessionExpiringSoon() const {
  if (sessionProvider_->isAnonymousSession() || !sessionProvider_->isCustomSessionTimeoutEnabled()) return false;
  const auto credentials = sessionProvider_->currentCredentials();
  if (!credentials || !credentials->refreshTokenExpirationDate) return false;
  const Date sessionEnd = *credentials->refreshTokenExpirationDate;
  const Date now = Date::now();
  return !(sessionEnd < now) && !(now + expiryInterval_ < sessionEnd);
}

bool SessionTimeoutManagerImpl::shouldInformUserAboutExpiringSession() const {
  if (storage_->userDismissedTimeoutWarning()) return false;
  return isSessionExpiringSoon();
}

void SessionTimeoutManagerImpl::dismissWarning() { storage_->setUserDismissedTimeoutWarning(true); }

void SessionTimeoutManagerImpl::renewSession() { sessionProvider_->renew(); }

std::optional<MonotonicTime> SessionTimeoutManagerImpl::pendingCheck() const {
  if (!sessionCheckTimer_ || !sessionCheckTimer_->isValid()) return std::nullopt;
  return sessionCheckTimer_->fireDate();
}

void SessionTimeoutManagerImpl::scheduleNextCheck() {
  const auto credentials = sessionProvider_->currentCredentials();
  if (!credentials || !credentials->refreshTokenExpirationDate) return invalidateTimer();
  if (sessionProvider_->isAnonymousSession() || !sessionProvider_->isCustomSessionTimeoutEnabled() ||
      isSessionExpiringSoon()) {
    return invalidateTimer();
  }
  const Date sessionEnd = *credentials->refreshTokenExpirationDate;
  // A session that already ended would schedule a check in the past, which fires at once and
  // schedules itself again: wait for the provider's next change instead.
  if (sessionEnd < Date::now()) return invalidateTimer();

  const Date fireDate = sessionEnd + (checkDelayIntoWindow - expiryInterval_);
  const MonotonicTime fireTime =
      addSaturating(MonotonicClock::now(), durationFromSeconds(fireDate.timeIntervalSinceNow()));
  auto timer = Timer::make(fireTime, 0, false, [weak = weak_from_this()](Timer&) {
    if (auto self = weak.lock()) self->handleUpdate();
  });
  RunLoop::main().addTimer(timer, RunLoopMode::common);
  invalidateTimer();
  sessionCheckTimer_ = std::move(timer);
}

void SessionTimeoutManagerImpl::invalidateTimer() {
  if (sessionCheckTimer_) sessionCheckTimer_->invalidate();
  sessionCheckTimer_.reset();
}

void SessionTimeoutManagerImpl::handleUpdate() {
  scheduleNextCheck();
  if (!isSessionExpiringSoon()) storage_->setUserDismissedTimeoutWarning(false);
  listeners_.execute([this](SessionTimeoutManagerListener& listener) { listener.sessionTimeoutManagerDidUpdate(*this); });
}

}  // namespace lx::oauth2

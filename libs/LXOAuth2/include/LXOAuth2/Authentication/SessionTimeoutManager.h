#pragma once

// SessionTimeoutManager: tells listeners when a session with a custom time-out is about to
// end (its refresh token expires), so that the application can warn the user.
//
// Guarantees (SessionTimeoutManagerImpl):
// - The session counts as expiring soon while, for a signed-in user with the custom time-out
//   enabled, the refresh token's expiry lies within [now, now + expiryInterval].
// - At most one check is pending: a one-shot timer on the main run loop (common modes) five
//   seconds after the warning window opens. A session that has already ended, or that is
//   already expiring soon, schedules nothing until the provider reports a change.
// - A timer firing or a reported change reschedules, clears the dismissal when the session is
//   not expiring soon, and then tells every live listener.
// - Main thread only: the manager takes no lock. Made with make(), which registers for the
//   provider's changes; releasing the manager stops observing them.
//
//   auto manager = SessionTimeoutManagerImpl::make(storage, 3600, sessionProvider);
//   manager->listeners().add(banner);   // banner reads shouldInformUserAboutExpiringSession()

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Clock.h"
#include "Foundation/Timer.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2 {

class SessionTimeoutManager;

class SessionTimeoutManagerListener {
 public:
  virtual ~SessionTimeoutManagerListener() = default;
  virtual void sessionTimeoutManagerDidUpdate(SessionTimeoutManager& manager) = 0;
};

// Where the dismissal of the warning is kept ("userDismissedTimeoutWarning").
class SessionTimeoutStorage {
 public:
  virtual ~SessionTimeoutStorage() = default;
  [[nodiscard]] virtual bool userDismissedTimeoutWarning() const = 0;
  virtual void setUserDismissedTimeoutWarning(bool dismissed) = 0;
};

// The application's view of the current session.
class SessionProvider {
 public:
  virtual ~SessionProvider() = default;
  [[nodiscard]] virtual std::optional<OAuth2Credentials> currentCredentials() const = 0;
  // No user is signed in, or the user is anonymous.
  [[nodiscard]] virtual bool isAnonymousSession() const = 0;
  // The signed-in user's account has the custom session time-out enabled.
  [[nodiscard]] virtual bool isCustomSessionTimeoutEnabled() const = 0;
  virtual void renew() = 0;
  // Keeps one handler, called whenever the signed-in user changes.
  virtual void observeSessionChanges(std::function<void()> handler) = 0;
  virtual void stopObservingSessionChanges() = 0;
};

class SessionTimeoutManager {
 public:
  virtual ~SessionTimeoutManager() = default;
  [[nodiscard]] virtual bool isSessionExpiringSoon() const = 0;
  [[nodiscard]] virtual lx::foundation::MulticastDelegate<SessionTimeoutManagerListener>& listeners() = 0;
  // Expiring soon and not dismissed.
  [[nodiscard]] virtual bool shouldInformUserAboutExpiringSession() const = 0;
  [[nodiscard]] virtual platform::foundation::TimeInterval expiryInterval() const = 0;
  // Dismisses the current warning; notifies nobody.
  virtual void dismissWarning() = 0;
};

class SessionTimeoutManagerImpl final : public SessionTimeoutManager,
                                        public std::enable_shared_from_this<SessionTimeoutManagerImpl> {
 public:
  // A manager watching `sessionProvider`, warning `expiryInterval` seconds before the session
  // ends; schedules its first check and notifies nobody.
  [[nodiscard]] static std::shared_ptr<SessionTimeoutManagerImpl> make(std::shared_ptr<SessionTimeoutStorage> storage,
                                                                       platform::foundation::TimeInterval expiryInterval,
                                                                       std::shared_ptr<SessionProvider> sessionProvider);
  ~SessionTimeoutManagerImpl() override;
  SessionTimeoutManagerImpl(const SessionTimeoutManagerImpl&) = delete;
  SessionTimeoutManagerImpl& operator=(const SessionTimeoutManagerImpl&) = delete;

  [[nodiscard]] bool isSessionExpiringSoon() const override;
  [[nodiscard]] lx::foundation::MulticastDelegate<SessionTimeoutManagerListener>& listeners() override {
    return listeners_;
  }
  [[nodiscard]] bool shouldInformUserAboutExpiringSession() const override;
  [[nodiscard]] platform::foundation::TimeInterval expiryInterval() const override { return expiryInterval_; }
  void dismissWarning() override;

  // Asks the provider to renew the session; the change reaches the manager through the
  // provider's change handler.
  void renewSession();

  // Whether a check is pending, and when it fires (for tests and diagnostics).
  [[nodiscard]] std::optional<platform::foundation::MonotonicTime> pendingCheck() const;

 private:
  SessionTimeoutManagerImpl(std::shared_ptr<SessionTimeoutStorage> storage,
                            platform::foundation::TimeInterval expiryInterval,
                            std::shared_ptr<SessionProvider> sessionProvider);

  void scheduleNextCheck();
  void invalidateTimer();
  void handleUpdate();

  std::shared_ptr<SessionTimeoutStorage> storage_;
  std::shared_ptr<SessionProvider> sessionProvider_;
  std::shared_ptr<platform::foundation::Timer> sessionCheckTimer_;
  platform::foundation::TimeInterval expiryInterval_;
  lx::foundation::MulticastDelegate<SessionTimeoutManagerListener> listeners_;
};

}  // namespace lx::oauth2

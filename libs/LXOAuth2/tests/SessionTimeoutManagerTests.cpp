#include "LXOAuth2/Authentication/SessionTimeoutManager.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/RunLoop.h"

namespace lx::oauth2 {
namespace {

using platform::foundation::Date;
using platform::foundation::MonotonicClock;
using platform::foundation::RunLoop;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;

constexpr double interval = 3600;

class FakeSessionProvider final : public SessionProvider {
 public:
  std::optional<OAuth2Credentials> currentCredentials() const override { return credentials; }
  bool isAnonymousSession() const override { return anonymous; }
  bool isCustomSessionTimeoutEnabled() const override { return customTimeout; }
  void renew() override { ++renewals; }
  void observeSessionChanges(std::function<void()> newHandler) override { handler = std::move(newHandler); }
  void stopObservingSessionChanges() override {
    handler = nullptr;
    ++stops;
  }

  // Ends the session `seconds` from now.
  void endSessionIn(double seconds) {
    credentials = OAuth2Credentials("access", "refresh", Date::now() + 300, Date::now() + seconds);
  }
  void reportChange() {
    if (handler) handler();
  }

  std::optional<OAuth2Credentials> credentials;
  bool anonymous = false;
  bool customTimeout = true;
  int renewals = 0;
  int stops = 0;
  std::function<void()> handler;
};

class FakeStorage final : public SessionTimeoutStorage {
 public:
  bool userDismissedTimeoutWarning() const override { return dismissed; }
  void setUserDismissedTimeoutWarning(bool value) override { dismissed = value; }
  bool dismissed = false;
};

class CountingListener final : public SessionTimeoutManagerListener {
 public:
  void sessionTimeoutManagerDidUpdate(SessionTimeoutManager& manager) override {
    ++updates;
    lastShouldInform = manager.shouldInformUserAboutExpiringSession();
  }
  int updates = 0;
  bool lastShouldInform = false;
};

class SessionTimeoutManagerTest : public ::testing::Test {
 protected:
  std::shared_ptr<SessionTimeoutManagerImpl> makeManager() {
    auto manager = SessionTimeoutManagerImpl::make(storage, interval, provider);
    manager->listeners().add(listener);
    return manager;
  }
  // Advances virtual time and lets due timers fire.
  void advance(double seconds) {
    clock.advance(seconds);
    RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  // Seconds from now until the pending check, if any.
  static std::optional<double> secondsUntil(const std::optional<platform::foundation::MonotonicTime>& check) {
    if (!check) return std::nullopt;
    return std::chrono::duration<double>(*check - MonotonicClock::now()).count();
  }

  VirtualClock clock;
  ScopedClock scope{clock};
  std::shared_ptr<FakeSessionProvider> provider = std::make_shared<FakeSessionProvider>();
  std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
  std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
};

TEST_F(SessionTimeoutManagerTest, ExpiringSoonAndSchedulingFollowTheSessionState) {
  struct Case {
    const char* name;
    bool anonymous;
    bool customTimeout;
    bool credentials;
    std::optional<double> sessionEndIn;
    bool expiringSoon;
    std::optional<double> checkIn;  // none: no timer pending
  };
  const Case cases[] = {
      {"end at the far bound", false, true, true, interval, true, std::nullopt},
      {"end one second outside", false, true, true, interval + 1, false, 6.0},
      {"two hours ahead", false, true, true, 7200, false, 7200 - 3595.0},
      {"end right now", false, true, true, 0, true, std::nullopt},
      {"end already past", false, true, true, -1, false, std::nullopt},
      {"anonymous session", true, true, true, 600, false, std::nullopt},
      {"custom timeout off", false, false, true, 600, false, std::nullopt},
      {"no credentials", false, true, false, std::nullopt, false, std::nullopt},
      {"no refresh-token expiry", false, true, true, std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    provider->anonymous = c.anonymous;
    provider->customTimeout = c.customTimeout;
    provider->credentials.reset();
    if (c.credentials) {
      provider->credentials = OAuth2Credentials("a", "r", Date::now() + 300);
      if (c.sessionEndIn) provider->credentials->refreshTokenExpirationDate = Date::now() + *c.sessionEndIn;
    }
    auto manager = makeManager();
    EXPECT_EQ(manager->isSessionExpiringSoon(), c.expiringSoon);
    EXPECT_EQ(manager->shouldInformUserAboutExpiringSession(), c.expiringSoon);
    const auto checkIn = secondsUntil(manager->pendingCheck());
    ASSERT_EQ(checkIn.has_value(), c.checkIn.has_value());
    if (checkIn) {
      EXPECT_NEAR(*checkIn, *c.checkIn, 1e-3);
    }
    EXPECT_EQ(listener->updates, 0) << "creation notifies nobody";
  }
}

TEST_F(SessionTimeoutManagerTest, TimerFiresWhenTheWindowOpensAndThenWaitsForAChange) {
  provider->endSessionIn(7200);
  auto manager = makeManager();
  storage->dismissed = true;

  advance(7200 - 3595 - 1);
  EXPECT_EQ(listener->updates, 0);
  advance(1);
  EXPECT_EQ(listener->updates, 1);
  EXPECT_TRUE(manager->isSessionExpiringSoon());
  EXPECT_FALSE(manager->pendingCheck()) << "no further timer until the provider reports a change";
  EXPECT_TRUE(storage->dismissed) << "a firing inside the window keeps the dismissal";

  advance(3600);
  EXPECT_EQ(listener->updates, 1);
}

TEST_F(SessionTimeoutManagerTest, DismissalLastsForOneWindowAndARenewalClearsIt) {
  provider->endSessionIn(1800);
  auto manager = makeManager();
  ASSERT_TRUE(manager->shouldInformUserAboutExpiringSession());

  manager->dismissWarning();
  EXPECT_TRUE(manager->isSessionExpiringSoon());
  EXPECT_FALSE(manager->shouldInformUserAboutExpiringSession());
  EXPECT_EQ(listener->updates, 0) << "dismissing notifies nobody";

  provider->reportChange();  // a change inside the window keeps the dismissal
  EXPECT_EQ(listener->updates, 1);
  EXPECT_TRUE(storage->dismissed);

  manager->renewSession();
  EXPECT_EQ(provider->renewals, 1);
  provider->endSessionIn(7200);
  provider->reportChange();
  EXPECT_EQ(listener->updates, 2);
  EXPECT_FALSE(storage->dismissed);
  EXPECT_FALSE(listener->lastShouldInform);

  advance(7200 - 3595);
  EXPECT_EQ(listener->updates, 3);
  EXPECT_TRUE(listener->lastShouldInform) << "the next window warns again";
}

TEST_F(SessionTimeoutManagerTest, ReleasedManagerStopsObservingAndItsTimerDoesNothing) {
  provider->endSessionIn(7200);
  auto manager = makeManager();
  ASSERT_TRUE(manager->pendingCheck());
  manager.reset();
  EXPECT_EQ(provider->stops, 1);

  advance(7200);
  EXPECT_EQ(listener->updates, 0);
}

TEST_F(SessionTimeoutManagerTest, EndedSessionSchedulesNothingUntilTheProviderReportsAChange) {
  provider->endSessionIn(-10);
  auto manager = makeManager();
  EXPECT_FALSE(manager->pendingCheck());

  provider->reportChange();
  EXPECT_EQ(listener->updates, 1);
  EXPECT_FALSE(manager->pendingCheck());
  advance(1);
  advance(1);
  EXPECT_EQ(listener->updates, 1) << "nothing fires again by itself";

  provider->endSessionIn(7200);
  provider->reportChange();
  EXPECT_TRUE(manager->pendingCheck());
}

}  // namespace
}  // namespace lx::oauth2

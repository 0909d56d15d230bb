#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/FileLock.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "Network/URLError.h"
#include "Network/URLRequest.h"
#include "Network/URLResponse.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"

namespace lx::oauth2 {
namespace {

using lx::foundation::Error;
using lx::foundation::FileLock;
using lx::foundation::Result;
using lx::network::NetworkServiceError;
using platform::foundation::Date;
using platform::foundation::RunLoop;
using platform::foundation::ScopedClock;
using platform::foundation::URL;
using platform::foundation::VirtualClock;
using testing::FakeSilentAuthorizationManager;
using testing::FakeTokenRefreshNotificationsManager;
using testing::FakeTokenRefreshService;
using testing::InMemoryCredentialsStorage;
using testing::makeCredentials;
using testing::pumpUntil;
using testing::RecordingBackgroundExecutor;
using testing::RecordingCredentialsListener;
using testing::RecordingLogSender;
using Source = OAuth2CredentialsRefreshSource;

std::filesystem::path makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-credentials-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  return made;
}

Error serverError(int status, std::optional<std::string> message) {
  auto response = platform::network::HTTPURLResponse::make(*URL::fromString("http://127.0.0.1/tokens/v4/api/oauth2/token"), status);
  return Error(NetworkServiceError(
      NetworkServiceError::serverError{response, std::make_shared<TokenRefreshErrorInfo>(std::move(message))}));
}

Error invalidRefreshToken() { return serverError(401, "Invalid refresh token"); }

Error connectionError() {
  return Error(NetworkServiceError(NetworkServiceError::networkError{
      platform::network::URLRequest(*URL::fromString("http://127.0.0.1/tokens/v4/api/oauth2/token")),
      lx::network::errorFromURLError(platform::network::URLError::url(-1009))}));
}

bool matches(const Result<OAuth2Credentials>& result, const OAuth2Error& expected) {
  return result.isFailure() && result.error()->matches(expected);
}

// Completions that record their answers in arrival order.
class Answers {
 public:
  OAuth2CredentialsProvider::CredentialsCompletion get(std::string name) {
    return [this, name](Result<OAuth2Credentials> result) {
      std::lock_guard lock(mutex_);
      order_.push_back(name);
      gets_.push_back(std::move(result));
      postedWhenAnswered_.push_back(posted ? posted() : 0);
    };
  }
  OAuth2CredentialsRefresher::RefreshCompletion refresh(std::string name) {
    return [this, name](Result<void> result) {
      std::lock_guard lock(mutex_);
      order_.push_back(name);
      refreshes_.push_back(std::move(result));
      postedWhenAnswered_.push_back(posted ? posted() : 0);
    };
  }
  [[nodiscard]] std::size_t count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
  }
  bool waitFor(std::size_t n) const {
    return pumpUntil([&] { return count() >= n; });
  }
  [[nodiscard]] std::vector<std::string> order() const {
    std::lock_guard lock(mutex_);
    return order_;
  }
  [[nodiscard]] Result<OAuth2Credentials> getResult(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return gets_.at(index);
  }
  [[nodiscard]] Result<void> refreshResult(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return refreshes_.at(index);
  }
  [[nodiscard]] std::vector<std::size_t> postedWhenAnswered() const {
    std::lock_guard lock(mutex_);
    return postedWhenAnswered_;
  }

  std::function<std::size_t()> posted;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> order_;
  std::vector<Result<OAuth2Credentials>> gets_;
  std::vector<Result<void>> refreshes_;
  std::vector<std::size_t> postedWhenAnswered_;
};

// One service with fakes around it, on a lock file of its own.
struct Harness {
  explicit Harness(OAuth2CredentialsServiceOptions options = {},
                   std::optional<std::filesystem::path> lockFile = std::nullopt) {
    lockPath = lockFile ? *lockFile : folder / "locks" / "tokenRefreshFileLock";
    options.notificationsManager = notifications;
    service = std::make_shared<OAuth2CredentialsServiceImpl>(storage, refresher, lockPath, executor, std::move(options));
    service->listeners().add(listener);
    answers.posted = [this] { return notifications->posted().size(); };
  }
  ~Harness() {
    service.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Whether another holder could take the lock file right now.
  [[nodiscard]] bool lockIsFree() const {
    auto probe = FileLock::make(lockPath);
    if (!probe) return true;
    if (!(*probe.value())->try_()) return false;
    (void)(*probe.value())->unlock();
    return true;
  }
  // Marks each listener call with whether the lock file was held at that moment.
  void markLockStateInListenerCalls() {
    listener->onCall([this](const std::string&) {
      std::lock_guard lock(markMutex);
      lockStates.push_back(lockIsFree() ? "free" : "locked");
    });
  }
  [[nodiscard]] std::vector<std::string> markedCalls() const {
    auto calls = listener->calls();
    std::lock_guard lock(markMutex);
    for (std::size_t index = 0; index < calls.size() && index < lockStates.size(); ++index) {
      calls[index] += " [" + lockStates[index] + "]";
    }
    return calls;
  }

  std::filesystem::path folder = makeTemporaryFolder();
  std::filesystem::path lockPath;
  std::shared_ptr<InMemoryCredentialsStorage> storage = std::make_shared<InMemoryCredentialsStorage>();
  std::shared_ptr<FakeTokenRefreshService> refresher = std::make_shared<FakeTokenRefreshService>();
  std::shared_ptr<RecordingBackgroundExecutor> executor = std::make_shared<RecordingBackgroundExecutor>();
  std::shared_ptr<FakeTokenRefreshNotificationsManager> notifications =
      std::make_shared<FakeTokenRefreshNotificationsManager>();
  std::shared_ptr<RecordingCredentialsListener> listener = std::make_shared<RecordingCredentialsListener>();
  std::shared_ptr<OAuth2CredentialsServiceImpl> service;
  Answers answers;
  mutable std::mutex markMutex;
  std::vector<std::string> lockStates;
};

class CredentialsServiceTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingLogSender> logs = RecordingLogSender::install();
};

// ---- Handing out credentials

TEST_F(CredentialsServiceTest, CredentialsExpiringWithinSixtySecondsAreRefreshedFirst) {
  struct Case {
    double expiresIn;
    bool refreshes;
  };
  for (const Case c : {Case{61, false}, Case{59, true}, Case{-3600, true}}) {
    SCOPED_TRACE(c.expiresIn);
    Harness h;
    const auto stored = makeCredentials("old", c.expiresIn);
    const auto fresh = makeCredentials("new", 3600);
    h.storage->set(stored);
    h.refresher->setAutoAnswer([&](const OAuth2Credentials&) { return fresh; });

    h.service->getOAuth2Credentials(h.answers.get("get"));
    ASSERT_TRUE(h.answers.waitFor(1));
    EXPECT_EQ(*h.answers.getResult(0).value(), c.refreshes ? fresh : stored);
    EXPECT_EQ(h.refresher->refreshCount(), c.refreshes ? 1U : 0U);
    EXPECT_EQ(*h.storage->credentials(), c.refreshes ? fresh : stored);
    EXPECT_EQ(h.executor->begun(), c.refreshes ? 1 : 0);
    EXPECT_EQ(h.executor->running(), 0);
  }
}

TEST_F(CredentialsServiceTest, CallersDuringARefreshShareItAndAreAnsweredGetsFirstThenOneNotification) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  const auto fresh = makeCredentials("new", 3600);

  h.service->getOAuth2Credentials(h.answers.get("get1"));
  h.service->refreshOAuth2CredentialsIfNeeded(Source::requestRetrial, h.answers.refresh("refresh1"));
  h.service->getOAuth2Credentials(h.answers.get("get2"));
  h.service->refreshOAuth2CredentialsIfNeeded(true, Source::sessionInvalidation, h.answers.refresh("refresh2"));
  h.service->getOAuth2Credentials(h.answers.get("get3"));
  ASSERT_TRUE(pumpUntil([&] { return h.refresher->refreshCount() == 1; }));
  EXPECT_FALSE(h.lockIsFree()) << "the refresher holds the lock file";
  EXPECT_EQ(h.answers.count(), 0U);

  h.refresher->answer(0, fresh);
  ASSERT_TRUE(h.answers.waitFor(5));
  EXPECT_EQ(h.answers.order(), (std::vector<std::string>{"get1", "get2", "get3", "refresh1", "refresh2"}));
  for (std::size_t index = 0; index < 3; ++index) EXPECT_EQ(*h.answers.getResult(index).value(), fresh);
  EXPECT_TRUE(h.answers.refreshResult(0).isSuccess());
  EXPECT_TRUE(h.answers.refreshResult(1).isSuccess());
  EXPECT_EQ(h.answers.postedWhenAnswered(), (std::vector<std::size_t>(5, 0))) << "posted after every completion";
  ASSERT_TRUE(pumpUntil([&] { return h.notifications->posted().size() == 1; }));
  EXPECT_EQ(h.notifications->posted(), (std::vector<std::string>{"success"}));
  EXPECT_EQ(h.refresher->refreshCount(), 1U);
  EXPECT_EQ(h.refresher->refreshes()[0].refreshToken, "refresh-old");
  EXPECT_TRUE(h.lockIsFree());
  EXPECT_EQ(h.executor->reasons(), (std::vector<std::string>{"Token Refresh"}));
  EXPECT_EQ(h.executor->running(), 0);
  EXPECT_EQ(h.listener->calls(),
            (std::vector<std::string>{"willRefresh gettingCredentials access-old", "didRefresh gettingCredentials"}));
}

TEST_F(CredentialsServiceTest, ImmediateAnswersAreGivenBeforeTheCallReturns) {
  struct Case {
    const char* name;
    std::function<void(InMemoryCredentialsStorage&)> setup;
    std::optional<OAuth2Error> getError;      // none: the stored credentials
    std::optional<OAuth2Error> refreshError;  // none: success
    const char* logged;
  };
  const Case cases[] = {
      {"nothing stored", [](auto& s) { s.set(std::nullopt); }, OAuth2Error::credentialsNotFound,
       OAuth2Error::credentialsNotFound, "Credentials not found - getting credentials"},
      {"store unreadable", [](auto& s) { s.failReads(true); }, OAuth2Error::credentialsNotAccessible,
       OAuth2Error::credentialsNotAccessible, "Failed to access credentials storage - getting credentials"},
      {"fresh credentials", [](auto& s) { s.set(makeCredentials("old", 600)); }, std::nullopt, std::nullopt,
       "Credentials are fresh - skipping retrial"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.setup(*h.storage);
    std::optional<Result<OAuth2Credentials>> got;
    std::optional<Result<void>> refreshed;
    h.service->getOAuth2Credentials([&](Result<OAuth2Credentials> r) { got = std::move(r); });
    h.service->refreshOAuth2CredentialsIfNeeded(Source::requestRetrial, [&](Result<void> r) { refreshed = std::move(r); });
    ASSERT_TRUE(got && refreshed) << "answered on the caller's thread before returning";
    if (c.getError) {
      EXPECT_TRUE(matches(*got, *c.getError));
      EXPECT_TRUE(refreshed->isFailure() && refreshed->error()->matches(*c.refreshError));
    } else {
      EXPECT_EQ(*got->value(), *h.storage->credentials());
      EXPECT_TRUE(refreshed->isSuccess());
    }
    EXPECT_TRUE(logs->contains(c.logged));
    EXPECT_EQ(h.refresher->refreshCount(), 0U);
    EXPECT_TRUE(h.notifications->posted().empty());
    EXPECT_TRUE(h.listener->calls().empty());
  }
  EXPECT_TRUE(logs->contains("Credentials not found - refreshing credentials"));
  EXPECT_TRUE(logs->contains("Failed to access credentials storage - refreshing credentials"));
}

TEST_F(CredentialsServiceTest, HasCredentialsLooksOnlyAtTheStore) {
  Harness h;
  EXPECT_FALSE(*h.service->hasCredentials().value());
  h.storage->set(makeCredentials("old", -10));
  EXPECT_TRUE(*h.service->hasCredentials().value()) << "expiry plays no part";
  h.storage->failReads(true);
  EXPECT_TRUE(h.service->hasCredentials().isFailure());
}

TEST_F(CredentialsServiceTest, ForcedRefreshRefreshesFreshCredentials) {
  Harness h;
  h.storage->set(makeCredentials("old", 600));
  h.refresher->setAutoAnswer([](const OAuth2Credentials&) { return makeCredentials("new", 3600); });
  h.service->refreshOAuth2CredentialsIfNeeded(true, Source::requestRetrial, h.answers.refresh("forced"));
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_TRUE(h.answers.refreshResult(0).isSuccess());
  EXPECT_EQ(h.refresher->refreshCount(), 1U);
  EXPECT_EQ(h.storage->credentials()->accessToken, "access-new");
  EXPECT_EQ(h.listener->calls(),
            (std::vector<std::string>{"willRefresh requestRetrial access-old", "didRefresh requestRetrial"}));
}

TEST_F(CredentialsServiceTest, CompletionsMayCallTheServiceAgain) {
  Harness h;
  h.storage->set(makeCredentials("old", 600));
  int nested = 0;
  h.service->getOAuth2Credentials([&](Result<OAuth2Credentials>) {
    h.service->getOAuth2Credentials([&](Result<OAuth2Credentials>) { ++nested; });
    h.service->refreshOAuth2CredentialsIfNeeded(Source::requestRetrial, [&](Result<void>) { ++nested; });
  });
  EXPECT_EQ(nested, 2) << "an immediate answer is given outside the state lock";

  h.storage->set(makeCredentials("old", 10));
  h.refresher->setAutoAnswer([](const OAuth2Credentials&) { return makeCredentials("new", 3600); });
  std::atomic<int> queuedNested{0};
  h.service->getOAuth2Credentials([&](Result<OAuth2Credentials>) {
    h.service->getOAuth2Credentials([&](Result<OAuth2Credentials> again) {
      if (again && again.value()->accessToken == "access-new") ++queuedNested;
    });
  });
  ASSERT_TRUE(pumpUntil([&] { return queuedNested.load() == 1; }));
}

TEST_F(CredentialsServiceTest, LockHolderUsesCredentialsAnotherProcessStoredBeforeItTookTheLock) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  const auto fresh = makeCredentials("theirs", 3600);
  // Another process refreshes and releases the lock between our read and our try.
  h.listener->onCall([&](const std::string& line) {
    if (line.starts_with("willRefresh")) h.storage->set(fresh);
  });
  h.service->getOAuth2Credentials(h.answers.get("get"));
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_EQ(*h.answers.getResult(0).value(), fresh);
  EXPECT_EQ(h.refresher->refreshCount(), 0U) << "no refresh with a refresh token that was rotated meanwhile";
  EXPECT_EQ(h.storage->storeCount(), 0);
  EXPECT_TRUE(h.lockIsFree());
  EXPECT_EQ(h.listener->calls(),
            (std::vector<std::string>{"willRefresh gettingCredentials access-old", "didRefresh anotherProcess"}));
}

// ---- Outcomes of a refresh and what listeners hear

TEST_F(CredentialsServiceTest, ListenerCallsFollowTheOutcomeOfTheRefresh) {
  const auto fresh = makeCredentials("new", 3600);
  const auto exchanged = makeCredentials("exchanged", 3600);
  const auto stale = makeCredentials("stale", 30);
  const auto stale2 = makeCredentials("stale2", 30);
  using Setup = std::function<void(Harness&)>;
  const Setup fallbackReady = [](Harness& h) {
    h.storage->setUserAuthData(UserAuthData("lxauth-token", std::nullopt, std::nullopt));
  };
  auto withManager = [](Result<OAuth2AuthDTO> exchange, Setup more = nullptr) -> Setup {
    return [exchange, more](Harness& h) {
      h.service->setSilentAuthorizationManager(std::make_shared<FakeSilentAuthorizationManager>(exchange));
      if (more) more(h);
    };
  };
  const Result<OAuth2AuthDTO> exchangeOK = OAuth2AuthDTO(exchanged, DeviceAuthData("tdi"));

  struct Case {
    const char* name;
    Setup setup;
    std::vector<Result<OAuth2Credentials>> refreshAnswers;
    std::vector<std::string> calls;
    std::function<bool(const Result<OAuth2Credentials>&)> answerIs;
    const char* logged;
  };
  const auto isCredentials = [](OAuth2Credentials expected) {
    return [expected](const Result<OAuth2Credentials>& r) { return r && *r.value() == expected; };
  };
  const auto isRefreshError = [](const Result<OAuth2Credentials>& r) {
    return r.isFailure() && r.error()->is<NetworkServiceError>();
  };
  const auto isOAuth2Error = [](OAuth2Error expected) {
    return [expected](const Result<OAuth2Credentials>& r) { return matches(r, expected); };
  };
  const std::string will = "willRefresh gettingCredentials access-old [free]";
  const Case cases[] = {
      {"valid new credentials", nullptr, {fresh}, {will, "didRefresh gettingCredentials [locked]"}, isCredentials(fresh),
       nullptr},
      {"invalid refresh token, anonymous user", withManager(exchangeOK, [&](Harness& h) {
         fallbackReady(h);
         h.storage->setAnonymous(true);
       }),
       {invalidRefreshToken()}, {will, "refreshTokenInvalid gettingCredentials [free]"}, isRefreshError,
       "Logout user due to Invalid refresh token"},
      {"invalid refresh token, no older token stored", withManager(exchangeOK), {invalidRefreshToken()},
       {will, "didFallback gettingCredentials noFallbackCredentials [free]", "refreshTokenInvalid gettingCredentials [free]"},
       isRefreshError, "Logout user due to lack of refresh credentials"},
      {"fallback exchange succeeded", withManager(exchangeOK, fallbackReady), {invalidRefreshToken()},
       {will, "didFallback gettingCredentials none [locked]", "didRefresh gettingCredentials [locked]"},
       isCredentials(exchanged), "Did recover OAuth2 credentials using fallback credentials"},
      {"fallback exchange failed with 503", withManager(serverError(503, std::nullopt), fallbackReady),
       {invalidRefreshToken()},
       {will, "didFallback gettingCredentials invalidStatusCode 503 [free]", "refreshTokenInvalid gettingCredentials [free]"},
       isRefreshError, "Logout user due to invalid refresh token and failed fallback"},
      {"fallback exchange without connection", withManager(connectionError(), fallbackReady), {invalidRefreshToken()},
       {will, "didFallback gettingCredentials connectionIssues [free]", "refreshTokenInvalid gettingCredentials [free]"},
       isRefreshError, "Did fail to recover using fallback credentials"},
      {"fallback exchange with another error", withManager(Error(lx::foundation::GenericError("x")), fallbackReady),
       {invalidRefreshToken()},
       {will, "didFallback gettingCredentials unknown [free]", "refreshTokenInvalid gettingCredentials [free]"},
       isRefreshError, nullptr},
      {"fallback refused by the setting", withManager(exchangeOK, [&](Harness& h) {
         fallbackReady(h);
         h.service->setIsLxauthFallbackAllowed([] { return false; });
       }),
       {invalidRefreshToken()}, {will, "refreshTokenInvalid gettingCredentials [free]"}, isRefreshError, nullptr},
      {"refresh token past its expiry", withManager(exchangeOK, [&](Harness& h) {
         fallbackReady(h);
         h.storage->set(makeCredentials("old", 10, -60));
       }),
       {invalidRefreshToken()}, {will, "refreshTokenInvalid gettingCredentials [free]"}, isRefreshError, nullptr},
      {"401 with another message", withManager(exchangeOK, fallbackReady), {serverError(401, "invalid refresh token")},
       {will}, isRefreshError, nullptr},
      {"401 without a message", withManager(exchangeOK, fallbackReady), {serverError(401, std::nullopt)}, {will},
       isRefreshError, nullptr},
      {"500", withManager(exchangeOK, fallbackReady), {serverError(500, "Invalid refresh token")}, {will}, isRefreshError,
       nullptr},
      {"expired answer, then a valid one", nullptr, {stale, fresh}, {will, "didRefresh gettingCredentials [locked]"},
       isCredentials(fresh), "Refreshing expired token received from auth after refresh"},
      {"expired answer twice", nullptr, {stale, stale2}, {will, "refreshTokenInvalid gettingCredentials [free]"},
       isOAuth2Error(OAuth2Error::credentialsInvalidAfterRefresh),
       "Token is invalid right after two successful refresh requests"},
      {"storing fails", [](Harness& h) { h.storage->failStores(true); }, {fresh}, {will},
       isOAuth2Error(OAuth2Error::credentialsNotAccessible), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto caseLogs = RecordingLogSender::install();
    Harness h;
    h.storage->set(makeCredentials("old", 10));
    if (c.setup) c.setup(h);
    h.markLockStateInListenerCalls();
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    auto answersToGive = c.refreshAnswers;
    h.refresher->setAutoAnswer([next, answersToGive](const OAuth2Credentials&) {
      const std::size_t index = (*next)++;
      return index < answersToGive.size() ? answersToGive[index] : Result<OAuth2Credentials>(Error(lx::foundation::GenericError("extra request")));
    });

    h.service->getOAuth2Credentials(h.answers.get("get"));
    ASSERT_TRUE(h.answers.waitFor(1));
    pumpUntil([&] { return h.listener->calls().size() >= c.calls.size() && h.notifications->posted().size() == 1; });
    EXPECT_EQ(h.markedCalls(), c.calls);
    EXPECT_TRUE(c.answerIs(h.answers.getResult(0)));
    EXPECT_EQ(h.refresher->refreshCount(), c.refreshAnswers.size()) << "no request beyond those the outcome needs";
    if (c.refreshAnswers.size() == 2) {
      EXPECT_EQ(h.refresher->refreshes()[1].refreshToken, "refresh-stale");
    }
    if (c.logged) {
      EXPECT_TRUE(caseLogs->contains(c.logged)) << c.logged;
    }
    const bool fallbackTried = !h.listener->calls().empty() && h.listener->calls().size() > 1 &&
                               h.listener->calls()[1].starts_with("didFallback");
    EXPECT_EQ(caseLogs->contains("Using fallback credentials for silent authorization to prevent user logout"),
              fallbackTried);
    EXPECT_TRUE(h.lockIsFree());
    EXPECT_EQ(h.executor->running(), 0);
    EXPECT_EQ(h.notifications->posted(),
              (std::vector<std::string>{h.answers.getResult(0).isSuccess() ? "success" : "failure"}));
  }
}

TEST_F(CredentialsServiceTest, CallersDuringTheFallbackExchangeWaitForIt) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  h.storage->setUserAuthData(UserAuthData("lxauth-token", std::nullopt, std::nullopt));
  const auto exchanged = makeCredentials("exchanged", 3600);
  std::shared_ptr<foundation::LXAsyncTask<OAuth2AuthDTO>> exchange;
  class PendingManager final : public OAuth2SilentAuthorizationManager {
   public:
    explicit PendingManager(std::shared_ptr<foundation::LXAsyncTask<OAuth2AuthDTO>>& slot) : slot_(slot) {}
    std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> exchange(const UserAuthData&, bool isInitial) override {
      EXPECT_FALSE(isInitial);
      return foundation::LXTask<OAuth2AuthDTO>::startAsync(
          [&](const std::shared_ptr<foundation::LXAsyncTask<OAuth2AuthDTO>>& task) { slot_ = task; });
    }

   private:
    std::shared_ptr<foundation::LXAsyncTask<OAuth2AuthDTO>>& slot_;
  };
  h.service->setSilentAuthorizationManager(std::make_shared<PendingManager>(exchange));
  h.refresher->setAutoAnswer([](const OAuth2Credentials&) { return Result<OAuth2Credentials>(invalidRefreshToken()); });

  h.service->getOAuth2Credentials(h.answers.get("first"));
  ASSERT_TRUE(pumpUntil([&] { return exchange != nullptr; }));
  h.service->getOAuth2Credentials(h.answers.get("during"));
  EXPECT_EQ(h.answers.count(), 0U);
  EXPECT_FALSE(h.lockIsFree()) << "the lock is held across the exchange";

  exchange->resolve(OAuth2AuthDTO(exchanged, DeviceAuthData()));
  ASSERT_TRUE(h.answers.waitFor(2));
  EXPECT_EQ(*h.answers.getResult(0).value(), exchanged);
  EXPECT_EQ(*h.answers.getResult(1).value(), exchanged);
  EXPECT_EQ(*h.storage->credentials(), exchanged);
  EXPECT_EQ(h.refresher->refreshCount(), 1U);
}

// ---- Another process holds the lock

class WaitingTest : public CredentialsServiceTest {
 protected:
  // Takes the lock file as another process would, and makes a get wait for it.
  void startWaiting(Harness& h) {
    other = *FileLock::make(h.lockPath).value();
    ASSERT_TRUE(other->try_());
    h.service->getOAuth2Credentials(h.answers.get("get"));
    // One read to decide, one more after subscribing.
    ASSERT_TRUE(pumpUntil([&] { return h.storage->readCount() >= 2 && h.executor->ended() == 1; }));
    EXPECT_TRUE(h.notifications->isSubscribed());
    EXPECT_TRUE(logs->contains("File already locked"));
  }
  // Advances virtual time one wait interval at a time until `condition` holds (at most `steps`).
  bool advanceUntil(const std::function<bool()>& condition, int steps = 100) {
    for (int step = 0; step < steps && !condition(); ++step) {
      clock.advance(10.0);
      RunLoop::main().runUntil(condition, std::chrono::milliseconds(20));
    }
    return condition();
  }

  VirtualClock clock;
  ScopedClock scope{clock};
  std::shared_ptr<FileLock> other;
};

TEST_F(WaitingTest, TheHolderAnnouncementDecidesTheWaitersAnswer) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> act;
    std::function<bool(const Result<OAuth2Credentials>&)> answerIs;
    std::vector<std::string> calls;
    const char* posted;
  };
  const auto fresh = makeCredentials("new", 3600);
  const std::string will = "willRefresh gettingCredentials access-old";
  const Case cases[] = {
      {"success, new credentials stored",
       [&](Harness& h) {
         h.storage->set(fresh);
         h.notifications->deliverSuccess();
       },
       [&](const auto& r) { return r && *r.value() == fresh; }, {will, "didRefresh anotherProcess"}, "success"},
      {"failure", [](Harness& h) { h.notifications->deliverFailure(); },
       [](const auto& r) { return matches(r, OAuth2Error::credentialsRefreshGenericError); }, {will}, "failure"},
      {"success, but the store still holds the old credentials", [](Harness& h) { h.notifications->deliverSuccess(); },
       [](const auto& r) { return matches(r, OAuth2Error::credentialsInvalidAfterRefresh); }, {will}, "failure"},
      {"success, but the store is empty",
       [](Harness& h) {
         h.storage->set(std::nullopt);
         h.notifications->deliverSuccess();
       },
       [](const auto& r) { return matches(r, OAuth2Error::credentialsNotFound); }, {will}, "failure"},
      {"success, but the store is unreadable",
       [](Harness& h) {
         h.storage->failReads(true);
         h.notifications->deliverSuccess();
       },
       [](const auto& r) { return matches(r, OAuth2Error::credentialsNotAccessible); }, {will}, "failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.storage->set(makeCredentials("old", 10));
    startWaiting(h);
    const int storesBefore = h.storage->storeCount();

    c.act(h);
    ASSERT_TRUE(h.answers.waitFor(1));
    EXPECT_TRUE(c.answerIs(h.answers.getResult(0)));
    ASSERT_TRUE(pumpUntil([&] { return h.notifications->posted().size() == 1; }));
    EXPECT_EQ(h.notifications->posted(), (std::vector<std::string>{c.posted}));
    EXPECT_EQ(h.listener->calls(), c.calls) << "a waiter never hears of a logout";
    EXPECT_EQ(h.storage->storeCount(), storesBefore) << "a waiter never stores";
    EXPECT_EQ(h.refresher->refreshCount(), 0U);
    EXPECT_FALSE(h.notifications->isSubscribed());
    EXPECT_EQ(h.executor->running(), 0);
    EXPECT_FALSE(logs->contains("Did fail to unlock file")) << "a waiter holds no lock";
    other.reset();
  }
  EXPECT_TRUE(logs->contains("Credentials not found - refresh from another process"));
  EXPECT_TRUE(logs->contains("Failed to access credentials storage - refresh from another process"));
}

TEST_F(WaitingTest, ResultStoredBeforeTheWaiterSubscribedIsFoundWithoutANotification) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  const auto fresh = makeCredentials("new", 3600);
  other = *FileLock::make(h.lockPath).value();
  ASSERT_TRUE(other->try_());
  // The holder stores and announces between our read and our subscription.
  h.listener->onCall([&](const std::string& line) {
    if (line.starts_with("willRefresh")) h.storage->set(fresh);
  });
  h.service->getOAuth2Credentials(h.answers.get("get"));
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_EQ(*h.answers.getResult(0).value(), fresh);
  EXPECT_EQ(h.refresher->refreshCount(), 0U);
  EXPECT_FALSE(h.notifications->isSubscribed());
}

TEST_F(WaitingTest, MissingAnnouncementEndsWithTheWaiterTakingTheLockAndUsingTheNewestRefreshToken) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  startWaiting(h);
  // The holder stored rotated (already expiring) credentials and exited without a word.
  h.storage->set(makeCredentials("rotated", 10));
  other.reset();

  ASSERT_TRUE(advanceUntil([&] { return h.refresher->refreshCount() == 1; }));
  EXPECT_EQ(h.refresher->refreshes()[0].refreshToken, "refresh-rotated");
  EXPECT_FALSE(h.notifications->isSubscribed());
  EXPECT_FALSE(h.lockIsFree());
  h.refresher->answer(0, makeCredentials("new", 3600));
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_EQ(h.answers.getResult(0).value()->accessToken, "access-new");
  EXPECT_TRUE(pumpUntil([&] { return h.lockIsFree() && h.executor->running() == 0; }));
}

TEST_F(WaitingTest, WaiterGivesUpAfterItsBoundedWait) {
  OAuth2CredentialsServiceOptions options;
  options.waitInterval = 10;
  options.waitRounds = 3;
  Harness h(options);
  h.storage->set(makeCredentials("old", 10));
  startWaiting(h);

  ASSERT_TRUE(advanceUntil([&] { return h.answers.count() == 1; }));
  EXPECT_TRUE(matches(h.answers.getResult(0), OAuth2Error::credentialsRefreshGenericError));
  EXPECT_TRUE(logs->contains("Gave up waiting for token refresh by another process"));
  EXPECT_EQ(h.refresher->refreshCount(), 0U) << "only the lock holder refreshes";
  EXPECT_FALSE(h.notifications->isSubscribed());
}

TEST_F(WaitingTest, RevokeWhileWaitingCancelsTheWait) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  startWaiting(h);
  auto revoked = h.service->revokeCredentials();
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_TRUE(matches(h.answers.getResult(0), OAuth2Error::credentialsRefreshWasCancelled));
  EXPECT_FALSE(h.notifications->isSubscribed());

  // The revocation waits for the other process's lock like a refresh would.
  EXPECT_FALSE(advanceUntil([&] { return revoked->isFinished(); }, 3));
  EXPECT_TRUE(h.refresher->revokes().empty());
  other.reset();
  ASSERT_TRUE(advanceUntil([&] { return revoked->isFinished(); }));
  EXPECT_TRUE(testing::awaitResult(revoked).isSuccess());
  EXPECT_EQ(h.refresher->revokes().size(), 1U);
  EXPECT_TRUE(h.lockIsFree());
  EXPECT_FALSE(logs->contains("Did fail to unlock file"));
}

// ---- Revoking

TEST_F(CredentialsServiceTest, RevokeDuringARefreshCancelsItsCallersReleasesTheLockAndStillRevokes) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  h.service->getOAuth2Credentials(h.answers.get("get"));
  h.service->refreshOAuth2CredentialsIfNeeded(Source::requestRetrial, h.answers.refresh("refresh"));
  ASSERT_TRUE(pumpUntil([&] { return h.refresher->refreshCount() == 1; }));

  auto revoked = h.service->revokeCredentials();
  ASSERT_TRUE(h.answers.waitFor(2));
  EXPECT_TRUE(matches(h.answers.getResult(0), OAuth2Error::credentialsRefreshWasCancelled));
  EXPECT_TRUE(h.answers.refreshResult(0).error()->matches(OAuth2Error::credentialsRefreshWasCancelled));
  EXPECT_TRUE(testing::awaitResult(revoked).isSuccess());
  ASSERT_EQ(h.refresher->revokes().size(), 1U);
  EXPECT_EQ(h.refresher->revokes()[0].refreshToken, "refresh-old");
  EXPECT_TRUE(pumpUntil([&] { return h.lockIsFree() && logs->contains("Did cancel ongoing token refresh"); }));

  // The answer that arrives after the cancellation changes nothing.
  h.refresher->answer(0, makeCredentials("late", 3600));
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(h.storage->credentials()->accessToken, "access-old");
  EXPECT_EQ(h.listener->calls(), (std::vector<std::string>{"willRefresh gettingCredentials access-old"}));
  EXPECT_FALSE(logs->contains("Did fail to unlock file"));
  EXPECT_FALSE(logs->contains("Unbalanced call to end background task"));
  EXPECT_EQ(h.answers.count(), 2U);
}

TEST_F(CredentialsServiceTest, RevokeWithoutCredentialsSendsNothing) {
  Harness h;
  auto missing = h.service->revokeCredentials();
  EXPECT_TRUE(testing::awaitResult(missing).error()->matches(OAuth2Error::credentialsNotFound));
  EXPECT_TRUE(logs->contains("Credentials to revoke not found"));
  h.storage->failReads(true);
  auto unreadable = h.service->revokeCredentials();
  EXPECT_TRUE(testing::awaitResult(unreadable).error()->matches(OAuth2Error::credentialsNotAccessible));
  EXPECT_TRUE(logs->contains("Failed to access credentials storage - revoking credentials"));
  EXPECT_TRUE(h.refresher->revokes().empty());
}

// ---- The lock file itself

TEST_F(CredentialsServiceTest, ServiceWorksOnWhenTheLockFileCannotBeUsed) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> lockFile;
    bool hasFileLock;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"folder cannot be created",
       [](const auto& folder) {
         std::ofstream(folder / "plain-file") << "x";
         return folder / "plain-file" / "sub" / "tokenRefreshFileLock";
       },
       false, {"File lock initialization failed"}},
      {"lock file cannot be opened",
       [](const auto& folder) {
         std::filesystem::create_directories(folder / "tokenRefreshFileLock");
         return folder / "tokenRefreshFileLock";
       },
       true, {"Did fail to acquire file lock", "Did fail to unlock file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = makeTemporaryFolder();
    Harness h({}, c.lockFile(folder));
    EXPECT_EQ(h.service->hasFileLock(), c.hasFileLock);
    h.storage->set(makeCredentials("old", 10));
    h.refresher->setAutoAnswer([](const OAuth2Credentials&) { return makeCredentials("new", 3600); });
    h.service->getOAuth2Credentials(h.answers.get("get"));
    ASSERT_TRUE(h.answers.waitFor(1));
    EXPECT_EQ(h.answers.getResult(0).value()->accessToken, "access-new");
    for (const auto& text : c.logged) EXPECT_TRUE(logs->contains(text)) << text;
    std::filesystem::remove_all(folder);
  }
  for (const auto& entry : logs->entries()) {
    if (entry.message == "File lock initialization failed") {
      EXPECT_FALSE(entry.extra.empty()) << "with the error as extra";
    }
  }
}

TEST_F(CredentialsServiceTest, ExpiredBackgroundTaskIsLoggedAndTheRefreshGoesOn) {
  Harness h;
  h.storage->set(makeCredentials("old", 10));
  h.service->getOAuth2Credentials(h.answers.get("get"));
  ASSERT_TRUE(pumpUntil([&] { return h.refresher->refreshCount() == 1; }));
  h.executor->expireAll();
  EXPECT_TRUE(logs->contains("Background Refresh Task has reached timeout"));
  EXPECT_EQ(h.executor->running(), 0);
  h.refresher->answer(0, makeCredentials("new", 3600));
  ASSERT_TRUE(h.answers.waitFor(1));
  EXPECT_TRUE(h.answers.getResult(0).isSuccess());
  EXPECT_TRUE(pumpUntil([&] { return logs->contains("Unbalanced call to end background task"); }));
}

// ---- Wall-clock jumps

TEST_F(CredentialsServiceTest, ExpiryChecksFollowTheWallClockItIsGiven) {
  struct Case {
    const char* name;
    double jump;
    std::size_t requests;
  };
  for (const Case c : {Case{"clock set forward two hours", 7200, 1}, Case{"clock set back two hours", -7200, 0},
                       Case{"clock unchanged", 0, 0}}) {
    SCOPED_TRACE(c.name);
    std::atomic<double> offset{0};
    OAuth2CredentialsServiceOptions options;
    options.now = [&] { return Date::now() + offset.load(); };
    Harness h(options);
    h.storage->set(makeCredentials("old", 3600));
    // The backend's answer counts from the same (jumped) clock.
    h.refresher->setAutoAnswer([&](const OAuth2Credentials&) {
      auto fresh = makeCredentials("new", 3600);
      fresh.expirationDate = fresh.expirationDate + offset.load();
      return fresh;
    });
    offset = c.jump;
    h.service->getOAuth2Credentials(h.answers.get("get"));
    ASSERT_TRUE(h.answers.waitFor(1));
    EXPECT_TRUE(h.answers.getResult(0).isSuccess());
    EXPECT_EQ(h.refresher->refreshCount(), c.requests);
  }
}

// ---- Values

TEST(OAuth2CredentialsRefreshSourceTest, RawValuesAreTheCaseNames) {
  const std::pair<Source, const char*> cases[] = {{Source::requestRetrial, "requestRetrial"},
                                                  {Source::gettingCredentials, "gettingCredentials"},
                                                  {Source::sessionInvalidation, "sessionInvalidation"},
                                                  {Source::anotherProcess, "anotherProcess"},
                                                  {Source::cancellation, "cancellation"}};
  for (const auto& [source, text] : cases) {
    EXPECT_EQ(rawValue(source), text);
    EXPECT_EQ(oauth2CredentialsRefreshSource(text), source);
  }
  EXPECT_EQ(oauth2CredentialsRefreshSource("RequestRetrial"), std::nullopt);
  EXPECT_EQ(oauth2CredentialsRefreshSource(""), std::nullopt);
}

TEST(OAuth2CredentialsFallbackErrorTest, TrackingValues) {
  EXPECT_EQ(OAuth2CredentialsFallbackError::invalidStatusCode(500).trackingValue(), "invalidStatusCode 500");
  EXPECT_EQ(OAuth2CredentialsFallbackError::noFallbackCredentials.trackingValue(), "noFallbackCredentials");
  EXPECT_EQ(OAuth2CredentialsFallbackError::connectionIssues.trackingValue(), "connectionIssues");
  EXPECT_EQ(OAuth2CredentialsFallbackError::incorrectResponse.trackingValue(), "incorrectResponse");
  EXPECT_EQ(OAuth2CredentialsFallbackError::incorrectRequest.trackingValue(), "incorrectRequest");
  EXPECT_EQ(OAuth2CredentialsFallbackError::unknown.trackingValue(), "unknown");
}

}  // namespace
}  // namespace lx::oauth2

#pragma once

// OAuth2CredentialsServiceImpl: the credentials service of a process (see
// OAuth2CredentialsService.h for what callers may rely on).
//
// Guarantees:
// - One refresh at a time in the process: callers that arrive while one runs are queued and
//   answered by it: first the credential requests, then the refresh requests, each in the
//   order they came, on the work queue; then the matching notification is posted once.
// - Across processes sharing the lock file, only the holder of the lock refreshes and stores.
//   A process that finds the lock taken subscribes to the result notifications before trying
//   the lock, then reads the store, and waits at most waitInterval before it looks at the
//   store and tries the lock again; after waitRounds such rounds it answers
//   OAuth2Error::credentialsRefreshGenericError. A waiter checks what it reads and never
//   stores it.
// - A revocation takes the lock file too (after cancelling a refresh of this process), so that
//   no process refreshes the session while it is being revoked.
// - A process that takes the lock reads the store again first: credentials another process
//   stored meanwhile are used instead of refreshing with an old refresh token.
// - Decisions are taken under the state lock; completions, listeners and the network are
//   called outside it, so any of them may call the service again.
// - Objects are made with std::make_shared (continuations hold the service weakly).
//
//   auto service = std::make_shared<OAuth2CredentialsServiceImpl>(
//       storage, tokenRefreshService, lockFolder / "tokenRefreshFileLock",
//       std::make_shared<BackgroundExecutorExtension>(ActivityOptions::userInitiated));
//   service->listeners().add(authenticationManager);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Operation.h"
#include "LXFoundation/Foundation/FileLock.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Protected.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Authentication/TokenRefresh/TokenRefreshNotificationsManager.h"
#include "LXUtils/BackgroundExecutor/BackgroundExecutor.h"

namespace lx::oauth2 {

class OAuth2TokenRefreshService;

// What tests and special callers may replace; the defaults are those of the application.
struct OAuth2CredentialsServiceOptions {
  // Null: a TokenRefreshNotificationsManagerImpl over the process's shared centre.
  std::shared_ptr<TokenRefreshNotificationsManager> notificationsManager;
  // How long a waiter waits for a notification before it looks again (seconds).
  platform::foundation::TimeInterval waitInterval = 10;
  // How many such rounds a waiter waits before it gives up.
  int waitRounds = 12;
  // The wall clock the expiry checks read; null: the installed clock.
  std::function<platform::foundation::Date()> now;
};

class OAuth2CredentialsServiceImpl final : public OAuth2CredentialsService,
                                           public std::enable_shared_from_this<OAuth2CredentialsServiceImpl> {
 public:
  using Options = OAuth2CredentialsServiceOptions;

  OAuth2CredentialsServiceImpl(std::shared_ptr<OAuth2CredentialsServiceStorage> credStorage,
                               std::shared_ptr<OAuth2TokenRefreshService> tokenRefreshService,
                               const std::filesystem::path& lockFileURL,
                               std::shared_ptr<lx::utils::BackgroundExecutor> backgroundExecutor,
                               Options options = {});
  ~OAuth2CredentialsServiceImpl() override;
  OAuth2CredentialsServiceImpl(const OAuth2CredentialsServiceImpl&) = delete;
  OAuth2CredentialsServiceImpl& operator=(const OAuth2CredentialsServiceImpl&) = delete;

  using OAuth2CredentialsRefresher::refreshOAuth2CredentialsIfNeeded;

  [[nodiscard]] lx::foundation::Result<bool> hasCredentials() override;
  void getOAuth2Credentials(CredentialsCompletion completion) override;
  void refreshOAuth2CredentialsIfNeeded(bool force, OAuth2CredentialsRefreshSource source,
                                        RefreshCompletion completion) override;
  [[nodiscard]] OAuth2CredentialsServiceListeners& listeners() override { return listeners_; }
  [[nodiscard]] std::function<bool()> isLxauthFallbackAllowed() const override;
  void setIsLxauthFallbackAllowed(std::function<bool()> isAllowed) override;
  [[nodiscard]] std::shared_ptr<lx::foundation::LXTask<void>> revokeCredentials() override;
  void setSilentAuthorizationManager(std::shared_ptr<OAuth2SilentAuthorizationManager> manager) override;

  // Whether the lock file could be set up (the service works without it, within the process).
  [[nodiscard]] bool hasFileLock() const { return fileLock_ != nullptr; }

 private:
  enum class State { idle, refreshingToken, waitingForTokenRefreshByAnotherProcess, exchangingFallbackCredentials };

  struct MutableState {
    State state = State::idle;
    std::vector<CredentialsCompletion> pendingGetCredentialsCompletions;
    std::vector<RefreshCompletion> pendingRefreshCompletions;
    // The refresh in progress: its number, the credentials and source it started with.
    std::uint64_t refreshID = 0;
    std::optional<OAuth2Credentials> refreshedCredentials;
    OAuth2CredentialsRefreshSource source = OAuth2CredentialsRefreshSource::gettingCredentials;
    // While waiting for another process: the armed wait (0: none) and the rounds waited.
    std::uint64_t waitPhase = 0;
    int waitRoundsDone = 0;
    std::uint64_t nextWaitPhase = 0;
  };

  using CredentialsResult = lx::foundation::Result<OAuth2Credentials>;

  [[nodiscard]] platform::foundation::Date now() const;
  // Marks the start of a refresh in `state` (under the state lock) and gives its number.
  static std::uint64_t beginRefresh(MutableState& state, const OAuth2Credentials& credentials,
                                    OAuth2CredentialsRefreshSource source);
  void scheduleRefresh(std::uint64_t run, OAuth2Credentials credentials, OAuth2CredentialsRefreshSource source);

  void refresh(std::uint64_t run, const OAuth2Credentials& credentials, OAuth2CredentialsRefreshSource source);
  void refreshHoldingLock(std::uint64_t run, OAuth2Credentials credentials, OAuth2CredentialsRefreshSource source);
  void didReceiveRefresh(std::uint64_t run, const OAuth2Credentials& sent, OAuth2CredentialsRefreshSource source,
                         const CredentialsResult& result);
  void didReceiveSecondRefresh(std::uint64_t run, const OAuth2Credentials& sent, OAuth2CredentialsRefreshSource source,
                               const CredentialsResult& result);
  // Stores (when `store`) and checks refreshed credentials; tells the listeners when valid.
  CredentialsResult apply(const OAuth2Credentials& credentials, OAuth2CredentialsRefreshSource source, bool store);
  void handleRefreshFailure(std::uint64_t run, const lx::foundation::Error& error, bool needsRelogin,
                            OAuth2CredentialsRefreshSource source);
  void didFinishFallback(std::uint64_t run, const lx::foundation::Result<OAuth2AuthDTO>& result,
                         const lx::foundation::Error& refreshError, OAuth2CredentialsRefreshSource source);

  // Waiting for another process.
  void startWaiting(std::uint64_t run);
  void scheduleWaitTimeout(std::uint64_t run, std::uint64_t phase);
  void waitTimedOut(std::uint64_t run, std::uint64_t phase);
  void didReceiveRefreshNotification(std::uint64_t run, const lx::foundation::Result<void>& result);
  void handleRefreshSuccessNotificationFromAnotherProcess(std::uint64_t run);
  // Whether the store holds valid credentials other than those the refresh started with;
  // then the wait is claimed and resolved with them.
  bool resolveIfAnotherProcessRefreshed(std::uint64_t run);
  // Takes the armed wait of `run` (phase 0: whichever is armed). False when none is.
  bool claimWait(std::uint64_t run, std::uint64_t phase);

  // Answers every queued completion with `result` if `run` is still the refresh in progress;
  // false when it is not (the refresh ended or was cancelled meanwhile).
  bool resolveCompletions(std::uint64_t run, const CredentialsResult& result);
  void cancelOngoingRefreshIfNeeded(std::uint64_t run);
  // Revokes holding the lock file; while another process holds it, looks again every second
  // for as long as a waiter would wait, then goes ahead without it.
  void revokeWhenLockIsFree(const std::shared_ptr<lx::foundation::LXAsyncTask<void>>& task, int attempt);

  void beginBackgroundTask();
  void endBackgroundTask();
  void setRefreshTask(std::uint64_t run, std::shared_ptr<platform::foundation::Operation> task);

  std::shared_ptr<OAuth2CredentialsServiceStorage> credStorage_;
  lx::foundation::Logger logger_;
  std::shared_ptr<OAuth2TokenRefreshService> tokenRefreshService_;
  std::shared_ptr<TokenRefreshNotificationsManager> tokenRefreshNotificationsManager_;
  std::shared_ptr<lx::foundation::FileLock> fileLock_;
  std::shared_ptr<lx::utils::BackgroundExecutor> backgroundExecutor_;
  OAuth2CredentialsServiceListeners listeners_;
  platform::foundation::DispatchQueue workQueue_;
  lx::foundation::Protected<MutableState> mutableState_;
  Options options_;

  // Settings callers change from any thread.
  mutable lx::foundation::Lock settingsLock_;
  std::function<bool()> isLxauthFallbackAllowed_;
  std::shared_ptr<OAuth2SilentAuthorizationManager> silentAuthorizationManager_;

  // The running refresh's task and background task. Taken after the state lock, never before.
  lx::foundation::Lock refreshLock_;
  std::optional<std::int64_t> backgroundTaskIdentifier_;
  std::uint64_t refreshTaskRun_ = 0;
  std::shared_ptr<platform::foundation::Operation> refreshTask_;
};

}  // namespace lx::oauth2

#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"

#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "Foundation/DispatchTime.h"
#include "Foundation/OperationQueue.h"
#include "LXFoundation/Logging/JSONLogExtra.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManager.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "LXFoundation/Tasks/LXTaskError.h"
#include "LXOAuth2/Core/OAuth2Error.h"

namespace lx::oauth2 {

using lx::foundation::Error;
using lx::foundation::FileLock;
using lx::foundation::FileLockError;
using lx::foundation::LogExtra;
using lx::foundation::Logger;
using lx::foundation::LXTask;
using lx::foundation::Result;
using lx::network::NetworkServiceError;
using platform::foundation::Date;
using platform::foundation::DispatchQueue;
using platform::foundation::DispatchTime;
using platform::foundation::OperationQueue;
using platform::foundation::QualityOfService;

namespace {

constexpr const char* workQueueLabel = "com.lexivolta.oauth2credentialsservice.workQueue";
constexpr const char* backgroundTaskName = "Token Refresh";
// How often a revocation looks at the lock file while another process holds it (seconds).
constexpr double revokeLockRetryInterval = 1.0;

auto extraOf(const Error& error) {
  return [error] { return foundation::JSONLogExtra::sanitizedDescription(error); };
}

// The backend says the refresh token is no longer accepted, or two refreshes in a row gave
// unusable credentials.
bool isInvalidRefreshToken(const Error& error) {
  if (const auto* networkError = error.as<NetworkServiceError>()) {
    if (const auto* serverError = networkError->as<NetworkServiceError::serverError>()) {
      if (const auto* info = dynamic_cast<const TokenRefreshErrorInfo*>(serverError->errorInfo.get())) {
        return serverError->response && serverError->response->statusCode() == 401 && info->isInvalidRefreshToken();
      }
    }
  }
  return error.matches(OAuth2Error::credentialsInvalidAfterRefresh);
}

OAuth2CredentialsFallbackError fallbackError(const Error& error) {
  const auto* networkError = error.as<NetworkServiceError>();
  if (networkError == nullptr) return OAuth2CredentialsFallbackError::unknown;
  return std::visit(
      [](const auto& value) -> OAuth2CredentialsFallbackError {
        using C = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<C, NetworkServiceError::serverError>) {
          return OAuth2CredentialsFallbackError::invalidStatusCode(value.response ? value.response->statusCode() : 0);
        } else if constexpr (std::is_same_v<C, NetworkServiceError::networkError>) {
          return OAuth2CredentialsFallbackError::connectionIssues;
        } else if constexpr (std::is_same_v<C, NetworkServiceError::networkServiceDeallocatedWhileAuthorize> ||
                             std::is_same_v<C, NetworkServiceError::missingCookies>) {
          return OAuth2CredentialsFallbackError::incorrectRequest;
        } else {
          return OAuth2CredentialsFallbackError::incorrectResponse;
        }
      },
      networkError->value);
}

Result<void> withoutValue(const Result<OAuth2Credentials>& result) {
  if (result) return {};
  return *result.error();
}

}  // namespace

OAuth2CredentialsServiceImpl::OAuth2CredentialsServiceImpl(std::shared_ptr<OAuth2CredentialsServiceStorage> credStorage,
                                                           std::shared_ptr<OAuth2TokenRefreshService> tokenRefreshService,
                                                           const std::filesystem::path& lockFileURL,
                                                           std::shared_ptr<lx::utils::BackgroundExecutor> backgroundExecutor,
                                                           Options options)
    : credStorage_(std::move(credStorage)),
      logger_(Logger::Name::oauth2()),
      tokenRefreshService_(std::move(tokenRefreshService)),
      tokenRefreshNotificationsManager_(options.notificationsManager
                                            ? options.notificationsManager
                                            : std::make_shared<TokenRefreshNotificationsManagerImpl>()),
      backgroundExecutor_(std::move(backgroundExecutor)),
      workQueue_(workQueueLabel, QualityOfService::userInitiated),
      options_(std::move(options)),
      isLxauthFallbackAllowed_([] { return true; }) {
  auto fileLock = FileLock::make(lockFileURL);
  if (fileLock) {
    fileLock_ = *fileLock.value();
  } else {
    logger_.error("File lock initialization failed", extraOf(*fileLock.error()));
  }
}

OAuth2CredentialsServiceImpl::~OAuth2CredentialsServiceImpl() { tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications(); }

Date OAuth2CredentialsServiceImpl::now() const { return options_.now ? options_.now() : Date::now(); }

// ---- Public operations

Result<bool> OAuth2CredentialsServiceImpl::hasCredentials() {
  auto stored = credStorage_->storedOAuth2Credentials();
  if (!stored) return *stored.error();
  return stored.value()->has_value();
}

void OAuth2CredentialsServiceImpl::getOAuth2Credentials(CredentialsCompletion completion) {
  std::optional<CredentialsResult> answer;
  std::optional<std::pair<std::uint64_t, OAuth2Credentials>> start;
  mutableState_.write([&](MutableState& state) {
    if (state.state != State::idle) {
      state.pendingGetCredentialsCompletions.push_back(std::move(completion));
      return;
    }
    auto stored = credStorage_->storedOAuth2Credentials();
    if (!stored) {
      logger_.error("Failed to access credentials storage - getting credentials");
      answer = Error(OAuth2Error::credentialsNotAccessible);
      return;
    }
    if (!stored.value()->has_value()) {
      logger_.error("Credentials not found - getting credentials");
      answer = Error(OAuth2Error::credentialsNotFound);
      return;
    }
    const OAuth2Credentials credentials = **stored.value();
    if (!credentials.needsRefresh(now())) {
      answer = credentials;
      return;
    }
    state.state = State::refreshingToken;
    state.pendingGetCredentialsCompletions.push_back(std::move(completion));
    start.emplace(beginRefresh(state, credentials, OAuth2CredentialsRefreshSource::gettingCredentials), credentials);
  });
  if (answer) completion(std::move(*answer));
  if (start) scheduleRefresh(start->first, std::move(start->second), OAuth2CredentialsRefreshSource::gettingCredentials);
}

void OAuth2CredentialsServiceImpl::refreshOAuth2CredentialsIfNeeded(bool force, OAuth2CredentialsRefreshSource source,
                                                                    RefreshCompletion completion) {
  std::optional<Result<void>> answer;
  std::optional<std::pair<std::uint64_t, OAuth2Credentials>> start;
  mutableState_.write([&](MutableState& state) {
    if (state.state != State::idle) {
      state.pendingRefreshCompletions.push_back(std::move(completion));
      return;
    }
    auto stored = credStorage_->storedOAuth2Credentials();
    if (!stored) {
      logger_.error("Failed to access credentials storage - refreshing credentials");
      answer = Error(OAuth2Error::credentialsNotAccessible);
      return;
    }
    if (!stored.value()->has_value()) {
      logger_.error("Credentials not found - refreshing credentials");
      answer = Error(OAuth2Error::credentialsNotFound);
      return;
    }
    const OAuth2Credentials credentials = **stored.value();
    if (force || credentials.needsRefresh(now())) {
      state.state = State::refreshingToken;
      state.pendingRefreshCompletions.push_back(std::move(completion));
      start.emplace(beginRefresh(state, credentials, source), credentials);
      return;
    }
    logger_.warn("Credentials are fresh - skipping retrial");
    answer = Result<void>();
  });
  if (answer) completion(std::move(*answer));
  if (start) scheduleRefresh(start->first, std::move(start->second), source);
}

std::function<bool()> OAuth2CredentialsServiceImpl::isLxauthFallbackAllowed() const {
  return settingsLock_.sync([&] { return isLxauthFallbackAllowed_; });
}

void OAuth2CredentialsServiceImpl::setIsLxauthFallbackAllowed(std::function<bool()> isAllowed) {
  settingsLock_.sync([&] { isLxauthFallbackAllowed_ = std::move(isAllowed); });
}

void OAuth2CredentialsServiceImpl::setSilentAuthorizationManager(std::shared_ptr<OAuth2SilentAuthorizationManager> manager) {
  settingsLock_.sync([&] { silentAuthorizationManager_ = std::move(manager); });
}

std::shared_ptr<LXTask<void>> OAuth2CredentialsServiceImpl::revokeCredentials() {
  const auto ongoing = mutableState_.read([](const MutableState& state) -> std::optional<std::uint64_t> {
    if (state.state == State::idle) return std::nullopt;
    return state.refreshID;
  });
  if (ongoing) {
    workQueue_.async([weak = weak_from_this(), run = *ongoing] {
      if (auto self = weak.lock()) self->cancelOngoingRefreshIfNeeded(run);
    });
  }
  // After the cancellation, on the work queue: the revocation takes the lock file like a
  // refresh, so that no process refreshes the session while it is being revoked.
  return LXTask<void>::startAsync([&](const std::shared_ptr<lx::foundation::LXAsyncTask<void>>& task) {
    workQueue_.async([weak = weak_from_this(), task] {
      if (auto self = weak.lock()) {
        self->revokeWhenLockIsFree(task, 0);
      } else {
        task->reject(Error(lx::foundation::LXTaskError::ownerDeallocated));
      }
    });
  });
}

void OAuth2CredentialsServiceImpl::revokeWhenLockIsFree(const std::shared_ptr<lx::foundation::LXAsyncTask<void>>& task,
                                                        int attempt) {
  bool holding = false;
  if (fileLock_) {
    auto taken = fileLock_->try_();
    const int attempts = static_cast<int>(options_.waitInterval * options_.waitRounds / revokeLockRetryInterval);
    if (taken) {
      holding = true;
    } else if (taken.error()->matches(FileLockError::alreadyLocked) && attempt < attempts) {
      workQueue_.asyncAfter(DispatchTime::now() + revokeLockRetryInterval, [weak = weak_from_this(), task, attempt] {
        if (auto self = weak.lock()) {
          self->revokeWhenLockIsFree(task, attempt + 1);
        } else {
          task->reject(Error(lx::foundation::LXTaskError::ownerDeallocated));
        }
      });
      return;
    } else {
      logger_.error("Did fail to acquire file lock", extraOf(*taken.error()));
    }
  }
  auto finish = [task, fileLock = holding ? fileLock_ : nullptr, logger = logger_](const Result<void>& result) {
    if (fileLock) {
      if (auto unlocked = fileLock->unlock(); !unlocked) logger.error("Did fail to unlock file", extraOf(*unlocked.error()));
    }
    task->finish(result);
  };
  auto stored = credStorage_->storedOAuth2Credentials();
  if (!stored) {
    logger_.error("Failed to access credentials storage - revoking credentials");
    return finish(Error(OAuth2Error::credentialsNotAccessible));
  }
  if (!stored.value()->has_value()) {
    logger_.error("Credentials to revoke not found");
    return finish(Error(OAuth2Error::credentialsNotFound));
  }
  (void)tokenRefreshService_->revoke(**stored.value())->finally(OperationQueue::main(), std::move(finish));
}

// ---- The refresh

std::uint64_t OAuth2CredentialsServiceImpl::beginRefresh(MutableState& state, const OAuth2Credentials& credentials,
                                                         OAuth2CredentialsRefreshSource source) {
  state.refreshID += 1;
  state.refreshedCredentials = credentials;
  state.source = source;
  state.waitPhase = 0;
  state.waitRoundsDone = 0;
  return state.refreshID;
}

void OAuth2CredentialsServiceImpl::scheduleRefresh(std::uint64_t run, OAuth2Credentials credentials,
                                                   OAuth2CredentialsRefreshSource source) {
  workQueue_.async([weak = weak_from_this(), run, credentials = std::move(credentials), source] {
    if (auto self = weak.lock()) self->refresh(run, credentials, source);
  });
}

void OAuth2CredentialsServiceImpl::refresh(std::uint64_t run, const OAuth2Credentials& credentials,
                                           OAuth2CredentialsRefreshSource source) {
  listeners_.oauth2CredentialsServiceWillRefreshAuthToken(*this, credentials, source);
  beginBackgroundTask();
  if (fileLock_) {
    // Subscribed before the lock is tried, so that a result announced right after our try
    // cannot pass unseen.
    tokenRefreshNotificationsManager_->subscribeForRefreshNotifications(
        [weak = weak_from_this(), run](const Result<void>& result) {
          if (auto self = weak.lock()) self->didReceiveRefreshNotification(run, result);
        });
    auto taken = fileLock_->try_();
    if (!taken && taken.error()->matches(FileLockError::alreadyLocked)) {
      logger_.info("File already locked");
      startWaiting(run);
      return;
    }
    tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
    if (!taken) logger_.error("Did fail to acquire file lock", extraOf(*taken.error()));
  }
  refreshHoldingLock(run, credentials, source);
}

void OAuth2CredentialsServiceImpl::refreshHoldingLock(std::uint64_t run, OAuth2Credentials credentials,
                                                      OAuth2CredentialsRefreshSource source) {
  // Another process may have refreshed between our read and our lock: its credentials win,
  // and its refresh token is the one to use (ours may be revoked by the rotation).
  auto stored = credStorage_->storedOAuth2Credentials();
  if (stored && stored.value()->has_value() && **stored.value() != credentials) {
    const OAuth2Credentials current = **stored.value();
    if (current.isValid(now())) {
      listeners_.oauth2CredentialsServiceDidRefreshAuthToken(*this, OAuth2CredentialsRefreshSource::anotherProcess);
      resolveCompletions(run, current);
      return;
    }
    credentials = current;
  }
  auto task = tokenRefreshService_->refresh(credentials)->finally(
      OperationQueue::main(), weak_from_this(),
      [run, credentials, source](OAuth2CredentialsServiceImpl& self, const CredentialsResult& result) {
        self.didReceiveRefresh(run, credentials, source, result);
      });
  setRefreshTask(run, task);
}

void OAuth2CredentialsServiceImpl::didReceiveRefresh(std::uint64_t run, const OAuth2Credentials& sent,
                                                     OAuth2CredentialsRefreshSource source,
                                                     const CredentialsResult& result) {
  if (!result) {
    handleRefreshFailure(run, *result.error(), sent.needsRelogin(now()), source);
    return;
  }
  auto applied = apply(*result.value(), source, true);
  if (applied) {
    resolveCompletions(run, applied);
    return;
  }
  if (!applied.error()->matches(OAuth2Error::credentialsInvalidAfterRefresh)) {
    handleRefreshFailure(run, *applied.error(), sent.needsRelogin(now()), source);
    return;
  }
  const bool current = mutableState_.read([&](const MutableState& state) {
    return state.refreshID == run && state.state == State::refreshingToken;
  });
  if (!current) return;  // cancelled meanwhile: no further request
  logger_.info("Refreshing expired token received from auth after refresh");
  const OAuth2Credentials received = *result.value();
  auto task = tokenRefreshService_->refresh(received)->finally(
      OperationQueue::main(), weak_from_this(),
      [run, sent, source](OAuth2CredentialsServiceImpl& self, const CredentialsResult& second) {
        self.didReceiveSecondRefresh(run, sent, source, second);
      });
  setRefreshTask(run, task);
}

void OAuth2CredentialsServiceImpl::didReceiveSecondRefresh(std::uint64_t run, const OAuth2Credentials& sent,
                                                           OAuth2CredentialsRefreshSource source,
                                                           const CredentialsResult& result) {
  CredentialsResult outcome = result ? apply(*result.value(), source, true) : result;
  if (outcome) {
    resolveCompletions(run, outcome);
    return;
  }
  if (outcome.error()->matches(OAuth2Error::credentialsInvalidAfterRefresh)) {
    logger_.error("Token is invalid right after two successful refresh requests");
  }
  handleRefreshFailure(run, *outcome.error(), sent.needsRelogin(now()), source);
}

OAuth2CredentialsServiceImpl::CredentialsResult OAuth2CredentialsServiceImpl::apply(
    const OAuth2Credentials& credentials, OAuth2CredentialsRefreshSource source, bool store) {
  if (store && !credStorage_->storeOAuth2Credentials(credentials)) return Error(OAuth2Error::credentialsNotAccessible);
  if (!credentials.isValid(now())) return Error(OAuth2Error::credentialsInvalidAfterRefresh);
  listeners_.oauth2CredentialsServiceDidRefreshAuthToken(*this, source);
  return credentials;
}

void OAuth2CredentialsServiceImpl::handleRefreshFailure(std::uint64_t run, const Error& error, bool needsRelogin,
                                                        OAuth2CredentialsRefreshSource source) {
  if (!isInvalidRefreshToken(error)) {
    resolveCompletions(run, error);
    return;
  }
  auto [isAllowed, manager] = settingsLock_.sync([&] { return std::pair(isLxauthFallbackAllowed_, silentAuthorizationManager_); });
  if (isAllowed && isAllowed() && !needsRelogin && !credStorage_->isAnonymousUser() && manager) {
    logger_.error("Using fallback credentials for silent authorization to prevent user logout");
    if (auto lxauth = credStorage_->storedUserAuthData()) {
      const bool current = mutableState_.write([&](MutableState& state) {
        if (state.refreshID != run || state.state == State::idle) return false;
        state.state = State::exchangingFallbackCredentials;
        return true;
      });
      if (!current) return;
      auto task = manager->exchange(*lxauth, false)
                      ->finally(OperationQueue::main(), weak_from_this(),
                                [run, error, source](OAuth2CredentialsServiceImpl& self,
                                                     const Result<OAuth2AuthDTO>& result) {
                                  self.didFinishFallback(run, result, error, source);
                                });
      setRefreshTask(run, task);
      return;
    }
    if (!resolveCompletions(run, error)) return;
    logger_.error("Logout user due to lack of refresh credentials", extraOf(error));
    listeners_.oauth2CredentialsServiceDidFallbackToLxauth(*this, source,
                                                          OAuth2CredentialsFallbackError::noFallbackCredentials);
    listeners_.oauth2CredentialsServiceRefreshTokenInvalid(*this, source);
    return;
  }
  if (!resolveCompletions(run, error)) return;
  logger_.error("Logout user due to Invalid refresh token", extraOf(error));
  listeners_.oauth2CredentialsServiceRefreshTokenInvalid(*this, source);
}

void OAuth2CredentialsServiceImpl::didFinishFallback(std::uint64_t run, const Result<OAuth2AuthDTO>& result,
                                                     const Error& refreshError, OAuth2CredentialsRefreshSource source) {
  const bool current = mutableState_.read([&](const MutableState& state) {
    return state.refreshID == run && state.state == State::exchangingFallbackCredentials;
  });
  if (!current) return;  // cancelled meanwhile
  if (result) {
    logger_.info("Did recover OAuth2 credentials using fallback credentials");
    listeners_.oauth2CredentialsServiceDidFallbackToLxauth(*this, source, std::nullopt);
    resolveCompletions(run, apply(result.value()->oauth2Credentials, source, true));
    return;
  }
  const Error fallbackFailure = *result.error();
  logger_.error("Did fail to recover using fallback credentials", extraOf(fallbackFailure));
  logger_.error("Logout user due to invalid refresh token and failed fallback", extraOf(refreshError));
  if (!resolveCompletions(run, refreshError)) return;
  listeners_.oauth2CredentialsServiceDidFallbackToLxauth(*this, source, fallbackError(fallbackFailure));
  listeners_.oauth2CredentialsServiceRefreshTokenInvalid(*this, source);
}

// ---- Waiting for another process

void OAuth2CredentialsServiceImpl::startWaiting(std::uint64_t run) {
  const std::uint64_t phase = mutableState_.write([&](MutableState& state) -> std::uint64_t {
    if (state.refreshID != run || state.state == State::idle) return 0;
    state.state = State::waitingForTokenRefreshByAnotherProcess;
    state.waitPhase = ++state.nextWaitPhase;
    return state.waitPhase;
  });
  endBackgroundTask();
  if (phase == 0) {  // cancelled before it could wait
    tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
    return;
  }
  scheduleWaitTimeout(run, phase);
  // The holder may have finished before we subscribed: look at the store once more.
  resolveIfAnotherProcessRefreshed(run);
}

void OAuth2CredentialsServiceImpl::scheduleWaitTimeout(std::uint64_t run, std::uint64_t phase) {
  workQueue_.asyncAfter(DispatchTime::now() + options_.waitInterval, [weak = weak_from_this(), run, phase] {
    if (auto self = weak.lock()) self->waitTimedOut(run, phase);
  });
}

bool OAuth2CredentialsServiceImpl::claimWait(std::uint64_t run, std::uint64_t phase) {
  return mutableState_.write([&](MutableState& state) {
    if (state.refreshID != run || state.state != State::waitingForTokenRefreshByAnotherProcess) return false;
    if (state.waitPhase == 0 || (phase != 0 && state.waitPhase != phase)) return false;
    state.waitPhase = 0;
    return true;
  });
}

bool OAuth2CredentialsServiceImpl::resolveIfAnotherProcessRefreshed(std::uint64_t run) {
  auto stored = credStorage_->storedOAuth2Credentials();
  if (!stored || !stored.value()->has_value()) return false;
  const OAuth2Credentials current = **stored.value();
  const auto startedWith = mutableState_.read([](const MutableState& state) { return state.refreshedCredentials; });
  if (current == startedWith || !current.isValid(now())) return false;
  if (!claimWait(run, 0)) return false;
  tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
  resolveCompletions(run, apply(current, OAuth2CredentialsRefreshSource::anotherProcess, false));
  return true;
}

void OAuth2CredentialsServiceImpl::waitTimedOut(std::uint64_t run, std::uint64_t phase) {
  if (resolveIfAnotherProcessRefreshed(run)) return;
  if (!claimWait(run, phase)) return;
  auto taken = fileLock_->try_();
  if (!taken && taken.error()->matches(FileLockError::alreadyLocked)) {
    const std::uint64_t next = mutableState_.write([&](MutableState& state) -> std::uint64_t {
      if (state.refreshID != run || state.state != State::waitingForTokenRefreshByAnotherProcess) return 0;
      if (++state.waitRoundsDone >= options_.waitRounds) return 0;
      state.waitPhase = ++state.nextWaitPhase;
      return state.waitPhase;
    });
    if (next != 0) {
      scheduleWaitTimeout(run, next);
      resolveIfAnotherProcessRefreshed(run);
      return;
    }
    tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
    logger_.error("Gave up waiting for token refresh by another process");
    handleRefreshFailure(run, Error(OAuth2Error::credentialsRefreshGenericError), false,
                         OAuth2CredentialsRefreshSource::anotherProcess);
    return;
  }
  // The lock is ours now (or cannot be had at all): refresh ourselves.
  const auto started = mutableState_.write(
      [&](MutableState& state) -> std::optional<std::pair<OAuth2Credentials, OAuth2CredentialsRefreshSource>> {
        if (state.refreshID != run || state.state != State::waitingForTokenRefreshByAnotherProcess) return std::nullopt;
        state.state = State::refreshingToken;
        return std::pair(*state.refreshedCredentials, state.source);
      });
  if (!started) {
    if (taken) (void)fileLock_->unlock();
    return;
  }
  tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
  if (!taken) logger_.error("Did fail to acquire file lock", extraOf(*taken.error()));
  beginBackgroundTask();
  refreshHoldingLock(run, started->first, started->second);
}

void OAuth2CredentialsServiceImpl::didReceiveRefreshNotification(std::uint64_t run, const Result<void>& result) {
  if (!claimWait(run, 0)) return;  // not waiting (any more) for this refresh
  tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
  if (!result) {
    handleRefreshFailure(run, *result.error(), false, OAuth2CredentialsRefreshSource::anotherProcess);
    return;
  }
  handleRefreshSuccessNotificationFromAnotherProcess(run);
}

void OAuth2CredentialsServiceImpl::handleRefreshSuccessNotificationFromAnotherProcess(std::uint64_t run) {
  auto stored = credStorage_->storedOAuth2Credentials();
  if (!stored) {
    logger_.error("Failed to access credentials storage - refresh from another process");
    handleRefreshFailure(run, Error(OAuth2Error::credentialsNotAccessible), false,
                         OAuth2CredentialsRefreshSource::anotherProcess);
    return;
  }
  if (!stored.value()->has_value()) {
    logger_.error("Credentials not found - refresh from another process");
    handleRefreshFailure(run, Error(OAuth2Error::credentialsNotFound), false, OAuth2CredentialsRefreshSource::anotherProcess);
    return;
  }
  // The holder stored them; a waiter only checks them.
  resolveCompletions(run, apply(**stored.value(), OAuth2CredentialsRefreshSource::anotherProcess, false));
}

// ---- Resolution and cancellation

bool OAuth2CredentialsServiceImpl::resolveCompletions(std::uint64_t run, const CredentialsResult& result) {
  std::vector<CredentialsCompletion> gets;
  std::vector<RefreshCompletion> refreshes;
  const bool current = mutableState_.write([&](MutableState& state) {
    if (state.refreshID != run || state.state == State::idle) return false;
    gets = std::exchange(state.pendingGetCredentialsCompletions, {});
    refreshes = std::exchange(state.pendingRefreshCompletions, {});
    if (state.state != State::waitingForTokenRefreshByAnotherProcess) {
      if (fileLock_) {
        if (auto unlocked = fileLock_->unlock(); !unlocked) {
          logger_.error("Did fail to unlock file", extraOf(*unlocked.error()));
        }
      }
      endBackgroundTask();
    }
    refreshLock_.sync([&] {
      if (refreshTaskRun_ == run) refreshTask_.reset();
    });
    state.state = State::idle;
    state.waitPhase = 0;
    state.refreshedCredentials.reset();
    return true;
  });
  if (!current) return false;
  workQueue_.async([gets = std::move(gets), refreshes = std::move(refreshes), result,
                    notifications = tokenRefreshNotificationsManager_] {
    for (const auto& completion : gets) completion(result);
    for (const auto& completion : refreshes) completion(withoutValue(result));
    if (result) {
      notifications->postRefreshSuccessNotification();
    } else {
      notifications->postRefreshFailureNotification();
    }
  });
  return true;
}

void OAuth2CredentialsServiceImpl::cancelOngoingRefreshIfNeeded(std::uint64_t run) {
  auto task = refreshLock_.sync([&]() -> std::shared_ptr<platform::foundation::Operation> {
    if (refreshTaskRun_ != run) return nullptr;
    return std::exchange(refreshTask_, nullptr);
  });
  if (task) task->cancel();
  if (!resolveCompletions(run, Error(OAuth2Error::credentialsRefreshWasCancelled))) return;
  tokenRefreshNotificationsManager_->unsubscribeFromRefreshNotifications();
  logger_.info("Did cancel ongoing token refresh");
}

// ---- Background task and refresh task

void OAuth2CredentialsServiceImpl::beginBackgroundTask() {
  const auto identifier = backgroundExecutor_->beginTask(backgroundTaskName, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->logger_.error("Background Refresh Task has reached timeout");
    self->endBackgroundTask();
  });
  refreshLock_.sync([&] { backgroundTaskIdentifier_ = identifier; });
}

void OAuth2CredentialsServiceImpl::endBackgroundTask() {
  const auto identifier = refreshLock_.sync([&] { return std::exchange(backgroundTaskIdentifier_, std::nullopt); });
  if (!identifier) {
    logger_.warn("Unbalanced call to end background task");
    return;
  }
  backgroundExecutor_->endTask(*identifier);
}

void OAuth2CredentialsServiceImpl::setRefreshTask(std::uint64_t run, std::shared_ptr<platform::foundation::Operation> task) {
  refreshLock_.sync([&] {
    refreshTaskRun_ = run;
    refreshTask_ = std::move(task);
  });
}

}  // namespace lx::oauth2

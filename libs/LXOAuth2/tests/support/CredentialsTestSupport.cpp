#include "support/CredentialsTestSupport.h"

#include <utility>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXOAuth2/Core/OAuth2CredentialsKeychain.h"
#include "LXOAuth2/Core/OAuth2Error.h"

namespace lx::oauth2::testing {

using lx::foundation::Error;
using lx::foundation::Result;
using platform::foundation::Date;
using platform::foundation::DispatchQueue;

OAuth2Credentials makeCredentials(const std::string& tag, double expiresIn, std::optional<double> refreshTokenExpiresIn) {
  const Date now = Date::now();
  std::optional<Date> refreshExpiry;
  if (refreshTokenExpiresIn) refreshExpiry = now + *refreshTokenExpiresIn;
  return OAuth2Credentials("access-" + tag, "refresh-" + tag, now + expiresIn, refreshExpiry, "rti-" + tag);
}

namespace {
Error storageError() { return Error(lx::foundation::PlatformError("TestStorage", 5)); }
}  // namespace

Result<void> InMemoryCredentialsStorage::storeOAuth2Credentials(const std::optional<OAuth2Credentials>& credentials) {
  if (failStores_) return storageError();
  std::lock_guard lock(mutex_);
  credentials_ = credentials;
  ++stores_;
  return {};
}

Result<std::optional<OAuth2Credentials>> InMemoryCredentialsStorage::storedOAuth2Credentials() {
  ++reads_;
  if (failReads_) return storageError();
  std::lock_guard lock(mutex_);
  return credentials_;
}

std::optional<UserAuthData> InMemoryCredentialsStorage::storedUserAuthData() {
  std::lock_guard lock(mutex_);
  return userAuthData_;
}

void InMemoryCredentialsStorage::set(std::optional<OAuth2Credentials> credentials) {
  std::lock_guard lock(mutex_);
  credentials_ = std::move(credentials);
}

std::optional<OAuth2Credentials> InMemoryCredentialsStorage::credentials() const {
  std::lock_guard lock(mutex_);
  return credentials_;
}

void InMemoryCredentialsStorage::setUserAuthData(std::optional<UserAuthData> data) {
  std::lock_guard lock(mutex_);
  userAuthData_ = std::move(data);
}

// ---- RecordingCredentialsListener

void RecordingCredentialsListener::oauth2CredentialsServiceWillRefreshAuthToken(
    OAuth2CredentialsService&, const OAuth2Credentials& credentials, OAuth2CredentialsRefreshSource source) {
  record("willRefresh " + std::string(rawValue(source)) + " " + credentials.accessToken);
}

void RecordingCredentialsListener::oauth2CredentialsServiceDidFallbackToLxauth(
    OAuth2CredentialsService&, OAuth2CredentialsRefreshSource source,
    const std::optional<OAuth2CredentialsFallbackError>& error) {
  record("didFallback " + std::string(rawValue(source)) + " " + (error ? error->trackingValue() : "none"));
}

void RecordingCredentialsListener::oauth2CredentialsServiceDidRefreshAuthToken(OAuth2CredentialsService&,
                                                                              OAuth2CredentialsRefreshSource source) {
  record("didRefresh " + std::string(rawValue(source)));
}

void RecordingCredentialsListener::oauth2CredentialsServiceRefreshTokenInvalid(OAuth2CredentialsService&,
                                                                              OAuth2CredentialsRefreshSource source) {
  record("refreshTokenInvalid " + std::string(rawValue(source)));
}

std::vector<std::string> RecordingCredentialsListener::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingCredentialsListener::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void RecordingCredentialsListener::onCall(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void RecordingCredentialsListener::record(std::string line) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(line);
    hook = hook_;
  }
  if (hook) hook(line);
}

// ---- RecordingBackgroundExecutor

std::int64_t RecordingBackgroundExecutor::beginTask(const std::string& reason, ExpirationHandler expirationHandler) {
  std::lock_guard lock(mutex_);
  reasons_.push_back(reason);
  const std::int64_t identifier = next_++;
  running_[identifier] = std::move(expirationHandler);
  return identifier;
}

void RecordingBackgroundExecutor::endTask(std::int64_t identifier) {
  std::lock_guard lock(mutex_);
  if (running_.erase(identifier) > 0) ++ended_;
}

int RecordingBackgroundExecutor::begun() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(next_);
}

int RecordingBackgroundExecutor::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

int RecordingBackgroundExecutor::running() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(running_.size());
}

std::vector<std::string> RecordingBackgroundExecutor::reasons() const {
  std::lock_guard lock(mutex_);
  return reasons_;
}

void RecordingBackgroundExecutor::expireAll() {
  std::vector<ExpirationHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [identifier, handler] : running_) {
      if (handler) handlers.push_back(handler);
    }
  }
  for (auto& handler : handlers) handler();
}

// ---- FakeTokenRefreshNotificationsManager

void FakeTokenRefreshNotificationsManager::subscribeForRefreshNotifications(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
  ++subscribes_;
}

void FakeTokenRefreshNotificationsManager::unsubscribeFromRefreshNotifications() {
  std::lock_guard lock(mutex_);
  handler_ = nullptr;
}

void FakeTokenRefreshNotificationsManager::postRefreshSuccessNotification() {
  std::lock_guard lock(mutex_);
  posted_.emplace_back("success");
}

void FakeTokenRefreshNotificationsManager::postRefreshFailureNotification() {
  std::lock_guard lock(mutex_);
  posted_.emplace_back("failure");
}

bool FakeTokenRefreshNotificationsManager::isSubscribed() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(handler_);
}

int FakeTokenRefreshNotificationsManager::subscribeCount() const {
  std::lock_guard lock(mutex_);
  return subscribes_;
}

std::vector<std::string> FakeTokenRefreshNotificationsManager::posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

void FakeTokenRefreshNotificationsManager::deliverSuccess() {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    handler = handler_;
  }
  if (handler) DispatchQueue::main().async([handler] { handler(Result<void>()); });
}

void FakeTokenRefreshNotificationsManager::deliverFailure() {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    handler = handler_;
  }
  if (handler) DispatchQueue::main().async([handler] { handler(Error(OAuth2Error::credentialsRefreshGenericError)); });
}

// ---- StubCredentialsService

Result<bool> StubCredentialsService::hasCredentials() {
  auto stored = storage_->storedOAuth2Credentials();
  if (!stored) return *stored.error();
  return stored.value()->has_value();
}

void StubCredentialsService::getOAuth2Credentials(CredentialsCompletion completion) {
  auto stored = storage_->storedOAuth2Credentials();
  if (!stored) return completion(Error(OAuth2Error::credentialsNotAccessible));
  if (!*stored.value()) return completion(Error(OAuth2Error::credentialsNotFound));
  completion(**stored.value());
}

void StubCredentialsService::refreshOAuth2CredentialsIfNeeded(bool force, OAuth2CredentialsRefreshSource source,
                                                              RefreshCompletion completion) {
  Result<void> result;
  {
    std::lock_guard lock(mutex_);
    refreshCalls_.push_back({force, source});
    if (refreshed_) storage_->set(refreshed_);
    result = refreshResult_;
  }
  completion(result);
}

std::function<bool()> StubCredentialsService::isLxauthFallbackAllowed() const {
  std::lock_guard lock(mutex_);
  return isLxauthFallbackAllowed_;
}

void StubCredentialsService::setIsLxauthFallbackAllowed(std::function<bool()> isAllowed) {
  std::lock_guard lock(mutex_);
  isLxauthFallbackAllowed_ = std::move(isAllowed);
}

std::shared_ptr<lx::foundation::LXTask<void>> StubCredentialsService::revokeCredentials() {
  std::lock_guard lock(mutex_);
  ++revokes_;
  return lx::foundation::LXTask<void>::success();
}

void StubCredentialsService::setSilentAuthorizationManager(std::shared_ptr<OAuth2SilentAuthorizationManager> manager) {
  std::lock_guard lock(mutex_);
  silentAuthorizationManager_ = std::move(manager);
}

void StubCredentialsService::setRefreshed(std::optional<OAuth2Credentials> credentials) {
  std::lock_guard lock(mutex_);
  refreshed_ = std::move(credentials);
}

void StubCredentialsService::setRefreshResult(Result<void> result) {
  std::lock_guard lock(mutex_);
  refreshResult_ = std::move(result);
}

std::vector<StubCredentialsService::RefreshCall> StubCredentialsService::refreshCalls() const {
  std::lock_guard lock(mutex_);
  return refreshCalls_;
}

int StubCredentialsService::revokeCount() const {
  std::lock_guard lock(mutex_);
  return revokes_;
}


// ---- FakeTokenRefreshService

std::shared_ptr<lx::foundation::LXTask<OAuth2Credentials>> FakeTokenRefreshService::refresh(
    const OAuth2Credentials& credentials) {
  std::function<Result<OAuth2Credentials>(const OAuth2Credentials&)> autoAnswer;
  {
    std::lock_guard lock(mutex_);
    refreshes_.push_back(credentials);
    autoAnswer = autoAnswer_;
  }
  if (autoAnswer) return lx::foundation::LXTask<OAuth2Credentials>::result(autoAnswer(credentials));
  std::shared_ptr<lx::foundation::LXAsyncTask<OAuth2Credentials>> pending;
  auto task = lx::foundation::LXTask<OAuth2Credentials>::startAsync(
      [&](const std::shared_ptr<lx::foundation::LXAsyncTask<OAuth2Credentials>>& started) { pending = started; });
  std::lock_guard lock(mutex_);
  tasks_.push_back(pending);
  return task;
}

std::shared_ptr<lx::foundation::LXTask<void>> FakeTokenRefreshService::revoke(const OAuth2Credentials& credentials) {
  std::lock_guard lock(mutex_);
  revokes_.push_back(credentials);
  return lx::foundation::LXTask<void>::success();
}

std::vector<OAuth2Credentials> FakeTokenRefreshService::refreshes() const {
  std::lock_guard lock(mutex_);
  return refreshes_;
}

std::size_t FakeTokenRefreshService::refreshCount() const {
  std::lock_guard lock(mutex_);
  return refreshes_.size();
}

std::vector<OAuth2Credentials> FakeTokenRefreshService::revokes() const {
  std::lock_guard lock(mutex_);
  return revokes_;
}

bool FakeTokenRefreshService::answer(std::size_t index, Result<OAuth2Credentials> result) {
  std::shared_ptr<lx::foundation::LXAsyncTask<OAuth2Credentials>> task;
  {
    std::lock_guard lock(mutex_);
    if (index >= tasks_.size()) return false;
    task = tasks_[index];
  }
  task->finish(std::move(result));
  return true;
}

void FakeTokenRefreshService::answerAll(const Result<OAuth2Credentials>& result) {
  std::vector<std::shared_ptr<lx::foundation::LXAsyncTask<OAuth2Credentials>>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks = tasks_;
  }
  for (const auto& task : tasks) task->finish(result);
}

void FakeTokenRefreshService::setAutoAnswer(std::function<Result<OAuth2Credentials>(const OAuth2Credentials&)> answer) {
  std::lock_guard lock(mutex_);
  autoAnswer_ = std::move(answer);
}

// ---- FakeSilentAuthorizationManager

std::shared_ptr<lx::foundation::LXTask<OAuth2AuthDTO>> FakeSilentAuthorizationManager::exchange(const UserAuthData& lxauth,
                                                                                                  bool isInitial) {
  std::lock_guard lock(mutex_);
  calls_.push_back({lxauth.authToken(), isInitial});
  return lx::foundation::LXTask<OAuth2AuthDTO>::result(result_);
}

std::vector<FakeSilentAuthorizationManager::Call> FakeSilentAuthorizationManager::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// ---- RecordingLogSender

// ---- KeychainCredentialsStorage

KeychainCredentialsStorage::KeychainCredentialsStorage()
    : keychain_(std::make_shared<lx::utils::KeychainStorage>("com.lexivolta.tests.")) {}

Result<void> KeychainCredentialsStorage::storeOAuth2Credentials(const std::optional<OAuth2Credentials>& credentials) {
  if (!credentials) {
    return keychain_->deleteValue(std::string(oauth2CredentialsKeychainKey),
                                  lx::utils::KeychainAccessOption::afterFirstUnlockThisDeviceOnly());
  }
  return keychain_->setValue(*credentials, std::string(oauth2CredentialsKeychainKey),
                             lx::utils::KeychainAccessOption::afterFirstUnlockThisDeviceOnly());
}

Result<std::optional<OAuth2Credentials>> KeychainCredentialsStorage::storedOAuth2Credentials() {
  return keychain_->getValue<OAuth2Credentials>(std::string(oauth2CredentialsKeychainKey));
}

}  // namespace lx::oauth2::testing

#pragma once

// Test doubles around the credentials service, for tests and benchmarks.
//
// Every double is safe to call from any thread.
//
//   auto storage = std::make_shared<InMemoryCredentialsStorage>(validCredentials());
//   storage->failReads(true);                       // storedOAuth2Credentials() fails
//   auto provider = std::make_shared<StubCredentialsProvider>(storage);
//   provider->getOAuth2Credentials([](auto result) { ... });

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManager.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "LXOAuth2/Authentication/TokenRefresh/TokenRefreshNotificationsManager.h"
#include "LXUtils/BackgroundExecutor/BackgroundExecutor.h"
#include "LXUtils/Keychain/KeychainStorage.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2::testing {

// Credentials whose access token expires `expiresIn` seconds from the installed clock's now
// (negative: already expired), with tokens named after `tag`.
[[nodiscard]] OAuth2Credentials makeCredentials(const std::string& tag, double expiresIn = 3600,
                                                std::optional<double> refreshTokenExpiresIn = std::nullopt);

// An OAuth2CredentialsServiceStorage in memory.
class InMemoryCredentialsStorage final : public OAuth2CredentialsServiceStorage {
 public:
  explicit InMemoryCredentialsStorage(std::optional<OAuth2Credentials> credentials = std::nullopt)
      : credentials_(std::move(credentials)) {}

  lx::foundation::Result<void> storeOAuth2Credentials(const std::optional<OAuth2Credentials>& credentials) override;
  lx::foundation::Result<std::optional<OAuth2Credentials>> storedOAuth2Credentials() override;
  std::optional<UserAuthData> storedUserAuthData() override;
  [[nodiscard]] bool isAnonymousUser() const override { return anonymous_.load(); }

  // Replaces the stored credentials without counting a store.
  void set(std::optional<OAuth2Credentials> credentials);
  [[nodiscard]] std::optional<OAuth2Credentials> credentials() const;
  void setUserAuthData(std::optional<UserAuthData> data);
  void setAnonymous(bool anonymous) { anonymous_ = anonymous; }
  // While set, reads (or stores) fail with a storage error.
  void failReads(bool fail) { failReads_ = fail; }
  void failStores(bool fail) { failStores_ = fail; }

  [[nodiscard]] int storeCount() const { return stores_.load(); }
  [[nodiscard]] int readCount() const { return reads_.load(); }

 private:
  mutable std::mutex mutex_;
  std::optional<OAuth2Credentials> credentials_;
  std::optional<UserAuthData> userAuthData_;
  std::atomic<bool> anonymous_{false};
  std::atomic<bool> failReads_{false};
  std::atomic<bool> failStores_{false};
  std::atomic<int> stores_{0};
  std::atomic<int> reads_{0};
};

// Records every listener call as one line: "willRefresh <source> <accessToken>",
// "didFallback <source> <trackingValue or none>", "didRefresh <source>",
// "refreshTokenInvalid <source>".
class RecordingCredentialsListener final : public OAuth2CredentialsServiceListener {
 public:
  void oauth2CredentialsServiceWillRefreshAuthToken(OAuth2CredentialsService& service,
                                                    const OAuth2Credentials& credentials,
                                                    OAuth2CredentialsRefreshSource source) override;
  void oauth2CredentialsServiceDidFallbackToLxauth(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source,
                                                   const std::optional<OAuth2CredentialsFallbackError>& error) override;
  void oauth2CredentialsServiceDidRefreshAuthToken(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source) override;
  void oauth2CredentialsServiceRefreshTokenInvalid(OAuth2CredentialsService& service,
                                                   OAuth2CredentialsRefreshSource source) override;

  [[nodiscard]] std::vector<std::string> calls() const;
  void clear();
  // Runs with each line as it is recorded (on the caller's thread), e.g. to note an order.
  void onCall(std::function<void(const std::string&)> hook);

 private:
  void record(std::string line);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::function<void(const std::string&)> hook_;
};

// A BackgroundExecutor that records its tasks and can expire the running ones.
class RecordingBackgroundExecutor final : public lx::utils::BackgroundExecutor {
 public:
  std::int64_t beginTask(const std::string& reason, ExpirationHandler expirationHandler) override;
  void endTask(std::int64_t identifier) override;

  [[nodiscard]] int begun() const;
  [[nodiscard]] int ended() const;
  [[nodiscard]] int running() const;
  [[nodiscard]] std::vector<std::string> reasons() const;
  // Calls the expiration handler of every running task (outside the executor's lock).
  void expireAll();

 private:
  mutable std::mutex mutex_;
  std::int64_t next_ = 0;
  int ended_ = 0;
  std::vector<std::string> reasons_;
  std::map<std::int64_t, ExpirationHandler> running_;
};

// A notifications manager that other processes can be simulated through: deliver() calls
// the subscribed handler on the main queue as a notification from another process would.
class FakeTokenRefreshNotificationsManager final : public TokenRefreshNotificationsManager {
 public:
  void subscribeForRefreshNotifications(Handler handler) override;
  void unsubscribeFromRefreshNotifications() override;
  void postRefreshSuccessNotification() override;
  void postRefreshFailureNotification() override;

  [[nodiscard]] bool isSubscribed() const;
  [[nodiscard]] int subscribeCount() const;
  // "success" and "failure", in order of posting.
  [[nodiscard]] std::vector<std::string> posted() const;
  // Delivers a success (or failure) to the current subscriber, if any, on the main queue.
  void deliverSuccess();
  void deliverFailure();

 private:
  mutable std::mutex mutex_;
  Handler handler_;
  int subscribes_ = 0;
  std::vector<std::string> posted_;
};

// An OAuth2CredentialsService for tests of its callers: hands out the storage's credentials as
// they are, and counts refreshes, which store `refreshed` (when set) and answer `refreshResult`.
class StubCredentialsService final : public OAuth2CredentialsService {
 public:
  explicit StubCredentialsService(std::shared_ptr<InMemoryCredentialsStorage> storage) : storage_(std::move(storage)) {}

  lx::foundation::Result<bool> hasCredentials() override;
  void getOAuth2Credentials(CredentialsCompletion completion) override;
  void refreshOAuth2CredentialsIfNeeded(bool force, OAuth2CredentialsRefreshSource source,
                                        RefreshCompletion completion) override;
  OAuth2CredentialsServiceListeners& listeners() override { return listeners_; }
  std::function<bool()> isLxauthFallbackAllowed() const override;
  void setIsLxauthFallbackAllowed(std::function<bool()> isAllowed) override;
  std::shared_ptr<lx::foundation::LXTask<void>> revokeCredentials() override;
  void setSilentAuthorizationManager(std::shared_ptr<OAuth2SilentAuthorizationManager> manager) override;

  void setRefreshed(std::optional<OAuth2Credentials> credentials);
  void setRefreshResult(lx::foundation::Result<void> result);

  struct RefreshCall {
    bool force;
    OAuth2CredentialsRefreshSource source;
  };
  [[nodiscard]] std::vector<RefreshCall> refreshCalls() const;
  [[nodiscard]] int revokeCount() const;

 private:
  std::shared_ptr<InMemoryCredentialsStorage> storage_;
  OAuth2CredentialsServiceListeners listeners_;
  mutable std::mutex mutex_;
  std::function<bool()> isLxauthFallbackAllowed_ = [] { return true; };
  std::optional<OAuth2Credentials> refreshed_;
  lx::foundation::Result<void> refreshResult_;
  std::vector<RefreshCall> refreshCalls_;
  int revokes_ = 0;
  std::shared_ptr<OAuth2SilentAuthorizationManager> silentAuthorizationManager_;
};


// A token client whose refreshes the test answers: each refresh() gives a started task that
// stays pending until answer() (or answerAll()) finishes it. Revokes succeed at once unless
// failRevokes is set.
class FakeTokenRefreshService final : public OAuth2TokenRefreshService {
 public:
  std::shared_ptr<lx::foundation::LXTask<OAuth2Credentials>> refresh(const OAuth2Credentials& credentials) override;
  std::shared_ptr<lx::foundation::LXTask<void>> revoke(const OAuth2Credentials& credentials) override;

  // Refresh requests so far, with the credentials sent.
  [[nodiscard]] std::vector<OAuth2Credentials> refreshes() const;
  [[nodiscard]] std::size_t refreshCount() const;
  [[nodiscard]] std::vector<OAuth2Credentials> revokes() const;
  // Finishes the `index`-th refresh (0-based) with `result`; false when there is none.
  bool answer(std::size_t index, lx::foundation::Result<OAuth2Credentials> result);
  // Finishes every refresh still pending with `result`.
  void answerAll(const lx::foundation::Result<OAuth2Credentials>& result);
  // When set, each refresh is answered at once with what this gives.
  void setAutoAnswer(std::function<lx::foundation::Result<OAuth2Credentials>(const OAuth2Credentials&)> answer);

 private:
  mutable std::mutex mutex_;
  std::vector<OAuth2Credentials> refreshes_;
  std::vector<std::shared_ptr<lx::foundation::LXAsyncTask<OAuth2Credentials>>> tasks_;
  std::vector<OAuth2Credentials> revokes_;
  std::function<lx::foundation::Result<OAuth2Credentials>(const OAuth2Credentials&)> autoAnswer_;
};

// A silent authorization manager answering every exchange with `result`.
class FakeSilentAuthorizationManager final : public OAuth2SilentAuthorizationManager {
 public:
  explicit FakeSilentAuthorizationManager(lx::foundation::Result<OAuth2AuthDTO> result) : result_(std::move(result)) {}
  std::shared_ptr<lx::foundation::LXTask<OAuth2AuthDTO>> exchange(const UserAuthData& lxauth, bool isInitial) override;

  struct Call {
    std::string authToken;
    bool isInitial;
  };
  [[nodiscard]] std::vector<Call> calls() const;

 private:
  mutable std::mutex mutex_;
  lx::foundation::Result<OAuth2AuthDTO> result_;
  std::vector<Call> calls_;
};

// The log recorder of the tracking fixtures, under the name these tests use.
using RecordingLogSender = LogRecorder;

// Credentials kept in the keychain stand-in under "oauth2Credentials", as the application
// keeps them: a store that several processes share (the keychain folder is 0700, its files
// 0600). The older token is not kept; the user is not anonymous.
class KeychainCredentialsStorage final : public OAuth2CredentialsServiceStorage {
 public:
  KeychainCredentialsStorage();

  lx::foundation::Result<void> storeOAuth2Credentials(const std::optional<OAuth2Credentials>& credentials) override;
  lx::foundation::Result<std::optional<OAuth2Credentials>> storedOAuth2Credentials() override;
  std::optional<UserAuthData> storedUserAuthData() override { return std::nullopt; }
  [[nodiscard]] bool isAnonymousUser() const override { return false; }

 private:
  std::shared_ptr<lx::utils::KeychainStorage> keychain_;
};

}  // namespace lx::oauth2::testing

#pragma once

// TokenRefreshNotificationsManager: carries the result of a token refresh between the
// processes that share the stored credentials, as two name-only notifications of the user's
// processes:
//   "com.lexivolta.keyboard.credentialsRefreshSuccess"
//   "com.lexivolta.keyboard.credentialsRefreshFailure"
//
// Guarantees (TokenRefreshNotificationsManagerImpl):
// - At most one handler is subscribed; subscribing again replaces both subscriptions.
// - The handler runs on the main queue: with success for the success name, with
//   OAuth2Error::credentialsRefreshGenericError for the failure name. A notification carries
//   no data: the handler must check the shared store itself.
// - Destroying the manager ends its subscriptions. Any thread may call.

#include <functional>
#include <memory>

#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/DarwinNotifications/DarwinNotificationCenter.h"

namespace lx::oauth2 {

class TokenRefreshNotificationsManager {
 public:
  using Handler = std::function<void(lx::foundation::Result<void>)>;

  virtual ~TokenRefreshNotificationsManager() = default;
  virtual void subscribeForRefreshNotifications(Handler handler) = 0;
  virtual void unsubscribeFromRefreshNotifications() = 0;
  virtual void postRefreshSuccessNotification() = 0;
  virtual void postRefreshFailureNotification() = 0;
};

class TokenRefreshNotificationsManagerImpl final : public TokenRefreshNotificationsManager {
 public:
  static constexpr const char* successNotificationName = "com.lexivolta.keyboard.credentialsRefreshSuccess";
  static constexpr const char* failureNotificationName = "com.lexivolta.keyboard.credentialsRefreshFailure";

  // Over the process's shared centre unless another is given.
  explicit TokenRefreshNotificationsManagerImpl(
      std::shared_ptr<lx::utils::DarwinNotificationCenter> notificationsCenter =
          lx::utils::DarwinNotificationCenter::default_());
  ~TokenRefreshNotificationsManagerImpl() override;
  TokenRefreshNotificationsManagerImpl(const TokenRefreshNotificationsManagerImpl&) = delete;
  TokenRefreshNotificationsManagerImpl& operator=(const TokenRefreshNotificationsManagerImpl&) = delete;

  void subscribeForRefreshNotifications(Handler handler) override;
  void unsubscribeFromRefreshNotifications() override;
  void postRefreshSuccessNotification() override;
  void postRefreshFailureNotification() override;

 private:
  using Subscription = std::shared_ptr<lx::utils::DarwinNotificationSubscription>;

  lx::foundation::Lock lock_;
  Subscription successSubscription_;
  Subscription failureSubscription_;
  std::shared_ptr<lx::utils::DarwinNotificationCenter> notificationsCenter_;
};

}  // namespace lx::oauth2

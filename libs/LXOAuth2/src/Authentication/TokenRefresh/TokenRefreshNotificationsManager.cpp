#include "LXOAuth2/Authentication/TokenRefresh/TokenRefreshNotificationsManager.h"

#include <utility>

#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Core/OAuth2Error.h"

namespace lx::oauth2 {

using lx::foundation::Error;
using lx::foundation::Logger;
using lx::foundation::Result;
using lx::utils::DarwinNotification;
using platform::foundation::DispatchQueue;

TokenRefreshNotificationsManagerImpl::TokenRefreshNotificationsManagerImpl(
    std::shared_ptr<lx::utils::DarwinNotificationCenter> notificationsCenter)
    : notificationsCenter_(std::move(notificationsCenter)) {}

TokenRefreshNotificationsManagerImpl::~TokenRefreshNotificationsManagerImpl() { unsubscribeFromRefreshNotifications(); }

void TokenRefreshNotificationsManagerImpl::subscribeForRefreshNotifications(Handler handler) {
  auto shared = std::make_shared<Handler>(std::move(handler));
  auto success = notificationsCenter_->addObserver(DarwinNotification(successNotificationName), DispatchQueue::main(),
                                                   [shared](const DarwinNotification&) { (*shared)(Result<void>()); });
  auto failure = notificationsCenter_->addObserver(
      DarwinNotification(failureNotificationName), DispatchQueue::main(),
      [shared](const DarwinNotification&) { (*shared)(Error(OAuth2Error::credentialsRefreshGenericError)); });
  if (!success || !failure) {
    Logger(Logger::Name::oauth2()).error("Failed to subscribe for token refresh notifications");
  }
  Subscription oldSuccess;
  Subscription oldFailure;
  lock_.sync([&] {
    oldSuccess = std::exchange(successSubscription_, success ? *success.value() : nullptr);
    oldFailure = std::exchange(failureSubscription_, failure ? *failure.value() : nullptr);
  });
  if (oldSuccess) notificationsCenter_->removeObserver(oldSuccess);
  if (oldFailure) notificationsCenter_->removeObserver(oldFailure);
}

void TokenRefreshNotificationsManagerImpl::unsubscribeFromRefreshNotifications() {
  Subscription success;
  Subscription failure;
  lock_.sync([&] {
    success = std::exchange(successSubscription_, nullptr);
    failure = std::exchange(failureSubscription_, nullptr);
  });
  if (success) notificationsCenter_->removeObserver(success);
  if (failure) notificationsCenter_->removeObserver(failure);
}

void TokenRefreshNotificationsManagerImpl::postRefreshSuccessNotification() {
  (void)notificationsCenter_->post(DarwinNotification(successNotificationName));
}

void TokenRefreshNotificationsManagerImpl::postRefreshFailureNotification() {
  (void)notificationsCenter_->post(DarwinNotification(failureNotificationName));
}

}  // namespace lx::oauth2

#include "LXUtils/DarwinNotifications/DarwinNotificationCenter.h"

#include <array>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/DarwinNotify.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::utils {

using lx::foundation::Error;
using lx::foundation::Logger;
using platform::foundation::DarwinNotifyCenter;
using platform::foundation::DarwinNotifyStatus;

namespace {

constexpr std::array<std::string_view, 2> errorCaseNames{"invalidName", "unavailable"};
constexpr lx::foundation::CaseError::Table errorTable{"LXUtils.DarwinNotificationCenterError",
                                                      "DarwinNotificationCenterError", errorCaseNames};

const Logger& logger() {
  static const Logger instance(Logger::Name("DarwinNotificationCenter"));
  return instance;
}

Result<void> resultOf(DarwinNotifyStatus status) {
  switch (status) {
    case DarwinNotifyStatus::ok:
      return Result<void>::success();
    case DarwinNotifyStatus::invalidName:
      return DarwinNotificationCenterError::invalidName;
    case DarwinNotifyStatus::invalidToken:
    case DarwinNotifyStatus::failed:
      break;
  }
  return DarwinNotificationCenterError::unavailable;
}

// The three services over the platform centre; one registration token per name.
class PlatformDarwinNotifyService final : public DarwinNotifyService {
 public:
  explicit PlatformDarwinNotifyService(DarwinNotifyCenter& center)
      : center_(center), queue_("com.lexivolta.DarwinNotificationCenter") {}

  Result<void> post(const std::string& name) override { return resultOf(center_.post(name)); }

  Result<void> startReceiving(const std::string& name, Callback callback) override {
    std::lock_guard lock(mutex_);
    if (tokens_.contains(name)) return Result<void>::success();
    auto registration = center_.registerDispatch(name, queue_, std::move(callback));
    if (registration.status != DarwinNotifyStatus::ok) return resultOf(registration.status);
    tokens_.emplace(name, registration.token);
    return Result<void>::success();
  }

  void stopReceiving(const std::string& name) override {
    std::lock_guard lock(mutex_);
    auto found = tokens_.find(name);
    if (found == tokens_.end()) return;
    center_.cancel(found->second);
    tokens_.erase(found);
  }

 private:
  DarwinNotifyCenter& center_;
  DispatchQueue queue_;
  std::mutex mutex_;
  std::map<std::string, DarwinNotifyCenter::Token> tokens_;
};

}  // namespace

const DarwinNotificationCenterError DarwinNotificationCenterError::invalidName{Case::invalidName};
const DarwinNotificationCenterError DarwinNotificationCenterError::unavailable{Case::unavailable};

DarwinNotificationCenterError::DarwinNotificationCenterError(Case value)
    : CaseError(errorTable, static_cast<int>(value)) {}

std::shared_ptr<DarwinNotifyService> makeDarwinNotifyService(DarwinNotifyCenter& center) {
  return std::make_shared<PlatformDarwinNotifyService>(center);
}

const std::shared_ptr<DarwinNotificationCenter>& DarwinNotificationCenter::default_() {
  static const auto* center = new std::shared_ptr<DarwinNotificationCenter>(
      new DarwinNotificationCenter(makeDarwinNotifyService(DarwinNotifyCenter::shared())));
  return *center;
}

std::shared_ptr<DarwinNotificationCenter> DarwinNotificationCenter::makeForTesting(
    std::shared_ptr<DarwinNotifyService> service) {
  return std::shared_ptr<DarwinNotificationCenter>(new DarwinNotificationCenter(std::move(service)));
}

DarwinNotificationCenter::DarwinNotificationCenter(std::shared_ptr<DarwinNotifyService> service)
    : service_(std::move(service)) {}

Result<void> DarwinNotificationCenter::post(const DarwinNotification& notification) {
  if (!DarwinNotifyCenter::isValidName(notification.rawValue)) return DarwinNotificationCenterError::invalidName;
  return service_->post(notification.rawValue);
}

Result<std::shared_ptr<DarwinNotificationSubscription>> DarwinNotificationCenter::addObserver(
    const DarwinNotification& notification, DispatchQueue queue, Callback callback) {
  if (!DarwinNotifyCenter::isValidName(notification.rawValue)) return DarwinNotificationCenterError::invalidName;
  std::shared_ptr<DarwinNotificationSubscription> subscription =
      std::make_shared<ClosureSubscription>(notification, std::move(queue), std::move(callback));
  std::lock_guard guard(lock_);
  subscriptions_.add(subscription);
  if (updateObservedNotifications().contains(notification)) {
    subscriptions_.remove(subscription);
    updateObservedNotifications();
    return DarwinNotificationCenterError::unavailable;
  }
  return subscription;
}

void DarwinNotificationCenter::removeObserver(const std::shared_ptr<DarwinNotificationSubscription>& object) {
  if (!object) return;
  std::lock_guard guard(lock_);
  bool found = false;
  for (const auto& live : subscriptions_.active()) found = found || live.get() == object.get();
  if (!found) return;
  subscriptions_.remove(object);
  updateObservedNotifications();
}

void DarwinNotificationCenter::removeAllObsesrvers() {
  std::lock_guard guard(lock_);
  subscriptions_.removeAll();
  updateObservedNotifications();
}

std::unordered_set<DarwinNotification> DarwinNotificationCenter::updateObservedNotifications() {
  std::unordered_set<DarwinNotification> awaited;
  for (const auto& subscription : subscriptions_.active()) awaited.insert(subscription->notification());

  for (const auto& notification : mostRecentActiveNotifications_) {
    if (!awaited.contains(notification)) service_->stopReceiving(notification.rawValue);
  }
  std::unordered_set<DarwinNotification> failed;
  std::weak_ptr<DarwinNotificationCenter> weakSelf = weak_from_this();
  for (const auto& notification : awaited) {
    if (mostRecentActiveNotifications_.contains(notification)) continue;
    auto started = service_->startReceiving(notification.rawValue, [weakSelf](const std::string& name) {
      if (auto self = weakSelf.lock()) self->receive(name);
    });
    if (started.isFailure()) {
      logger().error([&] {
        return Logger::Message("Could not observe a Darwin notification: ", *started.error());
      });
      failed.insert(notification);
    }
  }
  for (const auto& notification : failed) awaited.erase(notification);
  mostRecentActiveNotifications_ = std::move(awaited);
  return failed;
}

void DarwinNotificationCenter::receive(const std::string& name) {
  const DarwinNotification notification(name);
  std::vector<std::shared_ptr<DarwinNotificationSubscription>> live;
  {
    std::lock_guard guard(lock_);
    live = subscriptions_.active();
  }
  for (const auto& subscription : live) subscription->deliver(notification);
}

DarwinNotificationCenter::ClosureSubscription::ClosureSubscription(DarwinNotification notification,
                                                                   DispatchQueue queue, Callback closure)
    : notification_(std::move(notification)), queue_(std::move(queue)), closure_(std::move(closure)) {}

void DarwinNotificationCenter::ClosureSubscription::deliver(const DarwinNotification& notification) {
  if (notification != notification_) return;
  queue_.async([closure = closure_, notification] { closure(notification); });
}

}  // namespace lx::utils

#include "Foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

#include "Foundation/FoundationLog.h"
#include "Foundation/Thread.h"

namespace platform::foundation {

struct NotificationCenter::Registration {
  std::optional<std::string> name;
  const void* object;
  std::optional<OperationQueue> queue;
  Callback callback;
  std::atomic<bool> active{true};

  bool matches(const Notification& notification) const {
    return (!name || *name == notification.name) && (object == nullptr || object == notification.object);
  }
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* center = new NotificationCenter;
  return *center;
}

NotificationCenter::ObserverHandle NotificationCenter::addObserver(std::optional<std::string> name, const void* object,
                                                                   std::optional<OperationQueue> queue,
                                                                   Callback callback) {
  auto registration = std::make_shared<Registration>();
  registration->name = std::move(name);
  registration->object = object;
  registration->queue = std::move(queue);
  registration->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  registrations_.push_back(registration);
  return registration;
}

void NotificationCenter::removeObserver(const ObserverHandle& observer) {
  if (!observer) return;
  std::lock_guard lock(mutex_);
  auto found = std::find_if(registrations_.begin(), registrations_.end(),
                            [&](const auto& registration) { return registration.get() == observer.get(); });
  if (found == registrations_.end()) return;
  (*found)->active.store(false);
  registrations_.erase(found);
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<std::shared_ptr<Registration>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_) {
      if (registration->matches(notification)) matching.push_back(registration);
    }
  }
  for (const auto& registration : matching) {
    auto deliver = [&notification, registration] {
      if (!registration->active.load()) return;
      runReportingExceptions("An observer of \"" + notification.name + "\"",
                             [&] { registration->callback(notification); });
    };
    const auto& queue = registration->queue;
    const bool inline_ = !queue || OperationQueue::current() == queue ||
                         (*queue == OperationQueue::main() && isMainThread());
    if (inline_) {
      deliver();
    } else {
      auto operation = BlockOperation::make(deliver);
      queue->addOperation(operation);
      operation->waitUntilFinished();
    }
  }
}

void NotificationCenter::post(std::string name, const void* object, std::map<std::string, std::any> userInfo) {
  post(Notification{std::move(name), object, std::move(userInfo)});
}

}  // namespace platform::foundation

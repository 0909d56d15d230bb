#pragma once

// DarwinNotificationCenter: posts name-only notifications to the system's other processes
// (and this one) and runs callbacks when they arrive.
//
// Guarantees:
// - Each name is registered with the platform once while at least one live subscription
//   waits for it, however many share it; the registration is withdrawn at the first add or
//   remove after which none waits. A subscription the caller dropped without removing it
//   ends at once (its callback never runs again); its name stays registered until that next
//   update.
// - A received notification goes to every live subscription of its name; each callback runs
//   asynchronously on the queue its subscriber gave, never on the receiving thread.
// - Only processes of the same user reach each other (see Foundation/DarwinNotify.h).
// - Adding, removing and delivering may happen on any threads: one lock of the centre keeps
//   them from overlapping. Callbacks never run under it.
// - A name the platform cannot carry (empty, longer than 1024 bytes, holding NUL) is an
//   invalidName error; a platform that cannot be set up gives unavailable. Neither stops the
//   process.
//
//   auto subscription = DarwinNotificationCenter::default_()->addObserver(
//       DarwinNotification("com.lexivolta.tokenRefreshed"), DispatchQueue::main(),
//       [](const DarwinNotification&) { reloadToken(); });
//   // keep `subscription`; dropping it ends the subscription
//   DarwinNotificationCenter::default_()->post(DarwinNotification("com.lexivolta.tokenRefreshed"));

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/DarwinNotifications/DarwinNotification.h"

namespace platform::foundation {
class DarwinNotifyCenter;
}

namespace lx::utils {

using lx::foundation::Result;
using platform::foundation::DispatchQueue;

class DarwinNotificationCenterError final : public lx::foundation::CaseError {
 public:
  enum class Case {
    invalidName,  // empty, too long, or holding a NUL byte
    unavailable,  // the platform's notify centre could not be set up
  };
  static const DarwinNotificationCenterError invalidName;
  static const DarwinNotificationCenterError unavailable;

  DarwinNotificationCenterError(Case value);  // NOLINT(google-explicit-constructor): cases convert
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }
};

// What the centre needs of the platform: post a name to every process, start and stop
// receiving a name. The callback may run on any thread.
class DarwinNotifyService {
 public:
  using Callback = std::function<void(const std::string& name)>;

  virtual ~DarwinNotifyService() = default;
  [[nodiscard]] virtual Result<void> post(const std::string& name) = 0;
  [[nodiscard]] virtual Result<void> startReceiving(const std::string& name, Callback callback) = 0;
  virtual void stopReceiving(const std::string& name) = 0;
};

// The service over a platform notify centre (DarwinNotifyCenter::shared() for the system).
[[nodiscard]] std::shared_ptr<DarwinNotifyService> makeDarwinNotifyService(
    platform::foundation::DarwinNotifyCenter& center);

// A waiting subscription, as the centre holds it.
class DarwinNotificationSubscription {
 public:
  virtual ~DarwinNotificationSubscription() = default;
  [[nodiscard]] virtual const DarwinNotification& notification() const = 0;
  virtual void deliver(const DarwinNotification& notification) = 0;
};

// An observer of Darwin notifications. The centre does not use it; it is offered to callers
// that want to name the role.
class DarwinNotificationObserver {
 public:
  virtual ~DarwinNotificationObserver() = default;
  virtual void didReceive(const DarwinNotification& notification) = 0;
};

class DarwinNotificationCenter final : public std::enable_shared_from_this<DarwinNotificationCenter> {
 public:
  using Callback = std::function<void(const DarwinNotification&)>;
  class ClosureSubscription;

  // The process's centre, over the platform's notify centre of the user; never released.
  [[nodiscard]] static const std::shared_ptr<DarwinNotificationCenter>& default_();
  // A centre over another service, for tests.
  [[nodiscard]] static std::shared_ptr<DarwinNotificationCenter> makeForTesting(
      std::shared_ptr<DarwinNotifyService> service);

  DarwinNotificationCenter(const DarwinNotificationCenter&) = delete;
  DarwinNotificationCenter& operator=(const DarwinNotificationCenter&) = delete;

  // Posts the name to every process of the user; independent of the subscriptions here.
  [[nodiscard]] Result<void> post(const DarwinNotification& notification);
  // Subscribes `callback`, run on `queue` for every received `notification`. The centre holds
  // the returned object weakly: the subscription lasts while the caller keeps it.
  [[nodiscard]] Result<std::shared_ptr<DarwinNotificationSubscription>> addObserver(
      const DarwinNotification& notification, DispatchQueue queue, Callback callback);
  // Ends the subscription that is this very object; any other object changes nothing.
  void removeObserver(const std::shared_ptr<DarwinNotificationSubscription>& object);
  // Ends every subscription and withdraws every registration.
  void removeAllObsesrvers();

 private:
  explicit DarwinNotificationCenter(std::shared_ptr<DarwinNotifyService> service);

  // Registers the names live subscriptions wait for and withdraws the others. Under lock_.
  // Gives the names whose registration failed.
  std::unordered_set<DarwinNotification> updateObservedNotifications();
  // The platform's receiving callback.
  void receive(const std::string& name);

  std::shared_ptr<DarwinNotifyService> service_;
  lx::foundation::Lock lock_;
  lx::foundation::MulticastDelegate<DarwinNotificationSubscription> subscriptions_;
  std::unordered_set<DarwinNotification> mostRecentActiveNotifications_;
};

// A subscription that runs a callback on a queue; what addObserver gives back.
class DarwinNotificationCenter::ClosureSubscription final : public DarwinNotificationSubscription {
 public:
  ClosureSubscription(DarwinNotification notification, DispatchQueue queue, Callback closure);

  [[nodiscard]] const DarwinNotification& notification() const override { return notification_; }
  // Submits the callback to the queue when `notification` is the one awaited.
  void deliver(const DarwinNotification& notification) override;

 private:
  DarwinNotification notification_;
  DispatchQueue queue_;
  Callback closure_;
};

}  // namespace lx::utils

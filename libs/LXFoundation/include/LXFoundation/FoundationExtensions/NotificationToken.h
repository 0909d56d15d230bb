#pragma once

// Observing notifications for exactly as long as a token is held.
//
// Guarantees:
// - observe() registers the callback with the centre and returns the only owner of that
//   registration, a shared NotificationToken. When its last reference goes, on any thread,
//   the observer is removed; no notification posted after that reaches the callback. There
//   is no other way to end the observation.
// - The callback runs on `queue` when one is given, otherwise synchronously on the posting
//   thread; it must be safe to call there.
// - The centre must outlive its tokens (the default centre lives as long as the process).
//
//   observation_ = observe(NotificationCenter::defaultCenter(), "DocumentSaved", nullptr,
//                          OperationQueue::main(), [this] { refresh(); });

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Foundation/NotificationCenter.h"
#include "Foundation/OperationQueue.h"

namespace lx::foundation {

class NotificationToken;

namespace detail {
// Registers `callback` and returns the token that owns the registration.
[[nodiscard]] std::shared_ptr<NotificationToken> observeNotifications(
    platform::foundation::NotificationCenter& center, const std::optional<std::string>& name, const void* object,
    const std::optional<platform::foundation::OperationQueue>& queue,
    platform::foundation::NotificationCenter::Callback callback);
}

class NotificationToken {
 public:
  ~NotificationToken();
  NotificationToken(const NotificationToken&) = delete;
  NotificationToken& operator=(const NotificationToken&) = delete;

 private:
  friend std::shared_ptr<NotificationToken> detail::observeNotifications(
      platform::foundation::NotificationCenter&, const std::optional<std::string>&, const void*,
      const std::optional<platform::foundation::OperationQueue>&, platform::foundation::NotificationCenter::Callback);
  NotificationToken(platform::foundation::NotificationCenter& center,
                    platform::foundation::NotificationCenter::ObserverHandle token)
      : token_(std::move(token)), center_(&center) {}

  platform::foundation::NotificationCenter::ObserverHandle token_;
  platform::foundation::NotificationCenter* center_;
};

// A type built from a notification, always successfully.
template <class T>
concept NotificationInfo = std::constructible_from<T, const platform::foundation::Notification&>;

// A type that names one notification: a static `name` (convertible to std::string_view) and
// the NotificationInfoType built from each such notification.
template <class D>
concept NotificationDescriptor = NotificationInfo<typename D::NotificationInfoType> && requires {
  { D::name } -> std::convertible_to<std::string_view>;
};

// Calls `callback(notification)` for every notification named `name` (every name when none)
// from `object` (any sender when null).
template <class Callback>
  requires std::invocable<Callback&, const platform::foundation::Notification&>
[[nodiscard]] std::shared_ptr<NotificationToken> observe(platform::foundation::NotificationCenter& center,
                                                         const std::optional<std::string>& name, const void* object,
                                                         const std::optional<platform::foundation::OperationQueue>& queue,
                                                         Callback&& callback) {
  return detail::observeNotifications(
      center, name, object, queue,
      [callback = std::forward<Callback>(callback)](const platform::foundation::Notification& notification) mutable {
        callback(notification);
      });
}

// The same for a callback that takes no argument.
template <class Callback>
  requires std::invocable<Callback&> && (!std::invocable<Callback&, const platform::foundation::Notification&>)
[[nodiscard]] std::shared_ptr<NotificationToken> observe(platform::foundation::NotificationCenter& center,
                                                         const std::optional<std::string>& name, const void* object,
                                                         const std::optional<platform::foundation::OperationQueue>& queue,
                                                         Callback&& callback) {
  return observe(center, name, object, queue,
                 [callback = std::forward<Callback>(callback)](const platform::foundation::Notification&) mutable {
                   callback();
                 });
}

// Calls `callback` with a D::NotificationInfoType built from each notification named D::name.
template <NotificationDescriptor D, class Callback>
  requires std::invocable<Callback&, typename D::NotificationInfoType>
[[nodiscard]] std::shared_ptr<NotificationToken> observe(platform::foundation::NotificationCenter& center,
                                                         const void* object,
                                                         const std::optional<platform::foundation::OperationQueue>& queue,
                                                         Callback&& callback) {
  return observe(center, std::optional<std::string>(std::string_view(D::name)), object, queue,
                 [callback = std::forward<Callback>(callback)](const platform::foundation::Notification& notification) mutable {
                   callback(typename D::NotificationInfoType(notification));
                 });
}

}  // namespace lx::foundation

#pragma once

// An in-process notification centre.
//
// Guarantees:
// - post() delivers to every matching observer before it returns: on the posting thread,
//   or, for an observer registered with a queue, as an operation on that queue, waited for
//   (run inline when the poster already runs on that queue, or on the main thread for the
//   main queue).
// - An observer matches when it was registered without a name (std::nullopt) or with the
//   notification's name, and without an object (null) or with the notification's object.
// - Observers are called in the order they were added.
// - After removeObserver() returns, the observer is not called again, except for a call
//   that had already begun on another thread.
// - An exception thrown by an observer is reported through the log handler; the others are
//   still called.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/OperationQueue.h"

namespace platform::foundation {

struct Notification {
  std::string name;
  // The sender, compared by identity only; the centre never dereferences it.
  const void* object = nullptr;
  std::map<std::string, std::any> userInfo;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  // The handle of one registration; it ends only through removeObserver().
  using ObserverHandle = std::shared_ptr<const void>;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process's centre.
  [[nodiscard]] static NotificationCenter& defaultCenter();

  // Registers `callback` for notifications called `name` (every name when none) sent by
  // `object` (any sender when null), run on `queue` (the posting thread when none).
  [[nodiscard]] ObserverHandle addObserver(std::optional<std::string> name, const void* object,
                                           std::optional<OperationQueue> queue, Callback callback);
  // Ends a registration. Unknown or already removed handles are ignored.
  void removeObserver(const ObserverHandle& observer);

  void post(const Notification& notification);
  void post(std::string name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

 private:
  struct Registration;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace platform::foundation

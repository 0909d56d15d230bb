#pragma once

// ExecuteOnceAction<T>: one scheduled action that runs at most once, on the first perform.
//
// Guarantees:
// - schedule() replaces the action (the old one is dropped unrun); cancel() drops it.
// - The first perform() runs the scheduled action, if any, and makes the object executed
//   for good; later performs do nothing and later schedules never run.
// - Safe from any thread: every operation holds the lock for its whole run, the action
//   included, so an action must not call back into the same object.
//
//   auto once = std::make_shared<ExecuteOnceAction<int>>();
//   once->schedule([](int code) { report(code); });
//   once->perform(7);   // runs report(7)
//   once->perform(8);   // nothing

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "LXFoundation/Tasks/Lock.h"

namespace lx::utils {

namespace detail {
template <class T>
struct ExecuteOnceSignature {
  using type = std::function<void(T)>;
};
template <>
struct ExecuteOnceSignature<void> {
  using type = std::function<void()>;
};
}  // namespace detail

template <class T = void>
class ExecuteOnceAction {
 public:
  using Action = typename detail::ExecuteOnceSignature<T>::type;

  ExecuteOnceAction() = default;
  ExecuteOnceAction(const ExecuteOnceAction&) = delete;
  ExecuteOnceAction& operator=(const ExecuteOnceAction&) = delete;

  void schedule(Action action) {
    lock_.sync([&] { scheduledAction_ = std::move(action); });
  }

  template <class U = T>
    requires(!std::is_void_v<U>)
  void perform(U value) {
    lock_.sync([&] {
      if (isExecuted_) return;
      if (scheduledAction_) (*scheduledAction_)(std::move(value));
      isExecuted_ = true;
      scheduledAction_.reset();
    });
  }

  template <class U = T>
    requires std::is_void_v<U>
  void perform() {
    lock_.sync([&] {
      if (isExecuted_) return;
      if (scheduledAction_) (*scheduledAction_)();
      isExecuted_ = true;
      scheduledAction_.reset();
    });
  }

  void cancel() {
    lock_.sync([&] { scheduledAction_.reset(); });
  }

  [[nodiscard]] bool isExecuted() {
    return lock_.sync([&] { return isExecuted_; });
  }

 private:
  foundation::Lock lock_;
  bool isExecuted_ = false;
  std::optional<Action> scheduledAction_;
};

}  // namespace lx::utils

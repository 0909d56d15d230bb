#pragma once

// Tools that keep callbacks and timer targets from owning the objects they serve.
//
// Guarantees:
// - WeakReference and WeakTarget never keep their object alive; they read as empty once it is
//   gone. They take no lock: their owner serialises changes.
// - weakify() callbacks call through only while the object lives, holding it strongly for the
//   call; otherwise they do nothing.
// - dispatchToMainAsyncIfNeeded() callbacks run at once on the main thread; from any other
//   thread they copy their arguments, submit the call to the main dispatch queue and return.
// - weakifyOnMain(object, execute) tests the object on the calling thread and, when it lives,
//   holds it and the arguments until the call ran on the main thread.
//   weakifyOnMain(object, &Type::method) moves to the main thread first and tests the object
//   there, holding nothing in between.
//
//   button.onClick = weakify(self, [](Controller& controller) { controller.save(); });
//   service.onChange = weakifyOnMain(self, &Controller::refresh);

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Foundation/DispatchQueue.h"
#include "Foundation/Thread.h"

namespace lx::foundation {

// A weak, changeable reference to an object.
template <class T>
class WeakReference {
 public:
  explicit WeakReference(const std::shared_ptr<T>& object = nullptr) : object_(object) {}

  // The object while it lives; none after.
  [[nodiscard]] std::shared_ptr<T> object() const { return object_.lock(); }
  void setObject(const std::shared_ptr<T>& object) { object_ = object; }

 private:
  std::weak_ptr<T> object_;
};

// A stand-in target (of a timer, say) that passes every message on to its real target while
// that target lives, without keeping it alive. There is no target-less WeakTarget.
template <class T>
class WeakTarget {
 public:
  explicit WeakTarget(const std::shared_ptr<T>& target) : target_(target) {}

  [[nodiscard]] std::shared_ptr<T> target() const { return target_.lock(); }
  void setTarget(const std::shared_ptr<T>& target) { target_ = target; }

  // Where a message sent to this object goes: the target while it lives, else none.
  [[nodiscard]] std::shared_ptr<T> forwardingTarget() const { return target(); }

  // Sends `message` (a member function of T) with `arguments` to the target. A message to a
  // target that is gone is dropped; the result says whether it was delivered.
  template <class M, class... A>
  bool forward(M T::*message, A&&... arguments) const {
    auto target = forwardingTarget();
    if (!target) return false;
    std::invoke(message, *target, std::forward<A>(arguments)...);
    return true;
  }

 private:
  std::weak_ptr<T> target_;
};

// A callback that calls execute(object, arguments...) while `object` lives.
template <class O, class F>
  requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
auto weakify(const std::shared_ptr<O>& object, F&& execute) {
  return [weak = std::weak_ptr<O>(object), execute = std::forward<F>(execute)](auto&&... arguments) {
    if (auto strong = weak.lock()) std::invoke(execute, *strong, std::forward<decltype(arguments)>(arguments)...);
  };
}

// A callback that calls (object.*method)(arguments...) while `object` lives.
template <class O, class M>
  requires std::is_member_function_pointer_v<M>
auto weakify(const std::shared_ptr<O>& object, M method) {
  return [weak = std::weak_ptr<O>(object), method](auto&&... arguments) {
    if (auto strong = weak.lock()) std::invoke(method, *strong, std::forward<decltype(arguments)>(arguments)...);
  };
}

// A callback that calls `execute` with its arguments on the main thread: at once when called
// there, otherwise later through the main dispatch queue with copies of the arguments.
template <class F>
auto dispatchToMainAsyncIfNeeded(F&& execute) {
  return [shared = std::make_shared<std::decay_t<F>>(std::forward<F>(execute))](auto&&... arguments) {
    if (platform::foundation::isMainThread()) {
      std::invoke(*shared, std::forward<decltype(arguments)>(arguments)...);
      return;
    }
    platform::foundation::DispatchQueue::main().async(
        [shared, copies = std::make_tuple(std::forward<decltype(arguments)>(arguments)...)]() mutable {
          std::apply(*shared, std::move(copies));
        });
  };
}

// weakify(object, execute) whose call moves to the main thread. The object is tested on the
// calling thread and, when alive, held with the arguments until the call ran.
template <class O, class F>
  requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
auto weakifyOnMain(const std::shared_ptr<O>& object, F&& execute) {
  return [weak = std::weak_ptr<O>(object),
          shared = std::make_shared<std::decay_t<F>>(std::forward<F>(execute))](auto&&... arguments) {
    auto strong = weak.lock();
    if (!strong) return;
    if (platform::foundation::isMainThread()) {
      std::invoke(*shared, *strong, std::forward<decltype(arguments)>(arguments)...);
      return;
    }
    platform::foundation::DispatchQueue::main().async(
        [shared, strong = std::move(strong),
         copies = std::make_tuple(std::forward<decltype(arguments)>(arguments)...)]() mutable {
          std::apply([&](auto&&... values) { std::invoke(*shared, *strong, std::move(values)...); }, std::move(copies));
        });
  };
}

// weakify(object, method) called through dispatchToMainAsyncIfNeeded: the object is tested on
// the main thread when the call runs; nothing holds it in between.
template <class O, class M>
  requires std::is_member_function_pointer_v<M>
auto weakifyOnMain(const std::shared_ptr<O>& object, M method) {
  return dispatchToMainAsyncIfNeeded(weakify(object, method));
}

}  // namespace lx::foundation

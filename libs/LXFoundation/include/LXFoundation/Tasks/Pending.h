#pragma once

// Pending<T>: a one-shot, thread-safe result slot.
//
// Guarantees:
// - The slot is empty until the first set(); then it holds that result for good. Later
//   set() calls are dropped without a report: the first result wins.
// - isReady(), isSucceeded(), isFailed(), get() and value() never block. get() and value()
//   require a filled slot; on an empty one they stop the process (a programming error).
// - wait() blocks until the slot is filled and wakes every waiter at once. Never wait on a
//   thread that the setter needs (the main thread, for a result delivered through the main
//   queue): it would never return.
// - A filled result is immutable, so references returned by get() and wait() stay valid for
//   the life of the slot and may be read from any thread.
//
//   Pending<int> slot;
//   std::thread([&] { slot.set(42); }).detach();
//   int answer = slot.wait().get();

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

template <class T>
class Pending {
 public:
  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  // Whether a result is set.
  [[nodiscard]] bool isReady() const noexcept { return ready_.load(std::memory_order_acquire); }
  // Set, and a success.
  [[nodiscard]] bool isSucceeded() const noexcept { return isReady() && state_->isSuccess(); }
  // Set, and a failure.
  [[nodiscard]] bool isFailed() const noexcept { return isReady() && state_->isFailure(); }

  // Stores `result` when the slot is empty and wakes every waiter; otherwise does nothing.
  void set(Result<T> result) {
    {
      std::lock_guard lock(mutex_);
      if (state_) return;
      state_.emplace(std::move(result));
      ready_.store(true, std::memory_order_release);
      condition_.notify_all();
    }
  }

  // Blocks until a result is set, then returns it.
  [[nodiscard]] const Result<T>& wait() const {
    if (!isReady()) {
      std::unique_lock lock(mutex_);
      condition_.wait(lock, [this] { return state_.has_value(); });
    }
    return *state_;
  }

  // The result of a filled slot, without blocking.
  [[nodiscard]] const Result<T>& get() const {
    if (!isReady()) fatalError("Pending.get() called before a result was set");
    return *state_;
  }

  // The value of a filled success, or throws the Error of a filled failure. Never waits.
  [[nodiscard]] decltype(auto) value() const {
    if constexpr (std::is_void_v<T>) {
      get().get();
    } else {
      return static_cast<const T&>(get().get());
    }
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable condition_;
  std::optional<Result<T>> state_;
  std::atomic<bool> ready_{false};
};

}  // namespace lx::foundation

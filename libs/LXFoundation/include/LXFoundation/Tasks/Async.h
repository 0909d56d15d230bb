#pragma once

// Async<T>: the coroutine type of the code base, for code that awaits tasks.
//
// Guarantees:
// - An Async is lazy: its body starts when it is awaited (co_await) or turned into a task
//   (toTask()), on the thread that does so, and runs there until its first suspension.
// - It ends once, with a value (co_return; an Async<T> may also co_return a Result<T> or an
//   Error) or with an Error it threw (other exceptions become Errors). Awaiting it gives the
//   value or throws the Error; toTask() gives a started LXTask that finishes with the result.
// - After a suspension the body goes on on whichever thread resumed it: `co_await
//   task->get()` resumes on the main operation queue, `co_await other` where `other` ended.
//   Nothing blocks a thread while a body is suspended.
// - toTask() gives the coroutine an AsyncCancellation, shared by every Async it awaits.
//   cancel() on the returned task sets it and does nothing else: the result still comes from
//   the body. Awaitables that watch it (a cancellable sleep) end early; get() never does.
//   Such an awaitable reads it in await_suspend(std::coroutine_handle<P>) when P derives from
//   AsyncPromiseBase: handle.promise().cancellation() (none for an Async that is awaited by
//   a coroutine of another type).
// - An Async is moved, never copied, and awaited at most once; one destroyed without having
//   started never runs its body.
//
//   Async<int> plusOne(std::shared_ptr<LXTask<int>> task) {
//     const int value = co_await task->get();
//     co_return value + 1;
//   }
//   plusOne(task).toTask()->success(OperationQueue::main(), [](int n) { show(n); });

#include <atomic>
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/Tasks/LXTask.h"

namespace lx::foundation {

template <class T = void>
class Async;

// A cooperative cancellation flag with handlers.
class AsyncCancellation {
 public:
  AsyncCancellation() = default;
  AsyncCancellation(const AsyncCancellation&) = delete;
  AsyncCancellation& operator=(const AsyncCancellation&) = delete;

  [[nodiscard]] bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }
  // Sets the flag; the first call runs every handler once, on the calling thread.
  void cancel();
  // Runs `handler` on cancel(), or at once on the calling thread when already cancelled
  // (then the returned id is 0). removeHandler() with the id drops a handler not yet run.
  std::uint64_t addHandler(std::function<void()> handler);
  void removeHandler(std::uint64_t id);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers_;
  std::uint64_t nextId_ = 1;
};

// What every Async promise shares: whom to resume at the end, and the cancellation.
class AsyncPromiseBase {
 public:
  [[nodiscard]] const std::shared_ptr<AsyncCancellation>& cancellation() const noexcept { return cancellation_; }

 protected:
  template <class>
  friend class Async;
  struct FinalAwaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> finished) noexcept {
      const std::coroutine_handle<> continuation = finished.promise().continuation_;
      if (continuation) return continuation;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::coroutine_handle<> continuation_;
  std::shared_ptr<AsyncCancellation> cancellation_;
};

namespace detail {

template <class T>
class AsyncPromiseStorage : public AsyncPromiseBase {
 public:
  void return_value(Result<T> result) { result_.emplace(std::move(result)); }
  template <class V>
    requires(std::is_convertible_v<V &&, T> && !IsResult<std::remove_cvref_t<V>>::value &&
             !std::derived_from<std::remove_cvref_t<V>, ErrorBase> && !std::is_same_v<std::remove_cvref_t<V>, Error>)
  void return_value(V&& value) {
    result_.emplace(T(std::forward<V>(value)));
  }

 protected:
  std::optional<Result<T>> result_;
};

template <>
class AsyncPromiseStorage<void> : public AsyncPromiseBase {
 public:
  void return_void() { result_.emplace(); }

 protected:
  std::optional<Result<void>> result_;
};

template <class T>
class AsyncPromise final : public AsyncPromiseStorage<T> {
 public:
  Async<T> get_return_object() noexcept;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  AsyncPromiseBase::FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { this->result_.emplace(errorFromCurrentException()); }

  // The result; the body has ended.
  Result<T>& result() noexcept { return *this->result_; }
  void setContinuation(std::coroutine_handle<> continuation) noexcept { this->continuation_ = continuation; }
  void setCancellation(std::shared_ptr<AsyncCancellation> cancellation) noexcept {
    this->cancellation_ = std::move(cancellation);
  }
};

// A started LXTask driven by a coroutine; cancel() also cancels the coroutine.
template <class T>
class AsyncCoroutineTask final : public LXAsyncTask<T> {
 public:
  explicit AsyncCoroutineTask(std::shared_ptr<AsyncCancellation> cancellation)
      : cancellation_(std::move(cancellation)) {}
  void cancel() override {
    LXAsyncTask<T>::cancel();
    cancellation_->cancel();
  }

 private:
  std::shared_ptr<AsyncCancellation> cancellation_;
};

// A coroutine that runs from its call to its end and destroys itself.
struct DetachedCoroutine {
  struct promise_type {
    DetachedCoroutine get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept { std::terminate(); }
  };
};

}  // namespace detail

template <class T>
class [[nodiscard]] Async {
 public:
  using promise_type = detail::AsyncPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Async& operator=(Async&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Async(const Async&) = delete;
  Async& operator=(const Async&) = delete;
  ~Async() {
    if (handle_) handle_.destroy();
  }

  // Starts the body and suspends the awaiting coroutine until it ended: gives its value or
  // throws its Error.
  auto operator co_await() && noexcept { return Awaiter<true>{handle_}; }

  // Starts the body now, on the calling thread, and returns a started task that finishes with
  // its result. The task owns the coroutine; nobody needs to keep it.
  std::shared_ptr<LXTask<T>> toTask() && {
    auto cancellation = std::make_shared<AsyncCancellation>();
    handle_.promise().setCancellation(cancellation);
    auto task = std::make_shared<detail::AsyncCoroutineTask<T>>(std::move(cancellation));
    task->start();
    drive(std::move(*this), task);
    return task;
  }

 private:
  friend class detail::AsyncPromise<T>;
  explicit Async(Handle handle) noexcept : handle_(handle) {}

  template <bool throwing>
  struct Awaiter {
    Handle handle;
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
      handle.promise().setContinuation(caller);
      if constexpr (std::derived_from<P, AsyncPromiseBase>) {
        handle.promise().setCancellation(caller.promise().cancellation());
      }
      return handle;
    }
    decltype(auto) await_resume() {
      if constexpr (!throwing) {
        return std::move(handle.promise().result());
      } else if constexpr (std::is_void_v<T>) {
        handle.promise().result().get();
      } else {
        return std::move(handle.promise().result()).get();
      }
    }
  };

  static detail::DetachedCoroutine drive(Async body, std::shared_ptr<LXAsyncTask<T>> task) {
    Result<T> result = co_await Awaiter<false>{body.handle_};
    task->finish(std::move(result));
  }

  Handle handle_;
};

template <class T>
Async<T> detail::AsyncPromise<T>::get_return_object() noexcept {
  return Async<T>(std::coroutine_handle<AsyncPromise<T>>::from_promise(*this));
}

}  // namespace lx::foundation

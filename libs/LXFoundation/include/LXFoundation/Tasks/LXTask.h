#pragma once

// LXTask<T>: the future of the whole system, and the operation classes behind it.
//
// Guarantees:
// - A task is an Operation: it runs on an OperationQueue once its dependencies finished, can
//   be cancelled, and records exactly one Result<T> in result() before it reports finished.
//   The result never changes afterwards and may be read from any thread.
// - start() drops the task's dependencies (releasing its predecessors), then runs the body
//   unless the task is cancelled. A task cancelled before its body ran fails with
//   LXTaskError::cancelled, whatever its kind. cancel() only sets the flag: a running body
//   notices it through throwIfCancelled(); a finished task keeps its result.
// - Bodies and callbacks may return a value, return a Result, or throw an Error (any other
//   exception is turned into an Error); a failure becomes the result of the task that ran it.
// - Every continuation is one block task on the queue its caller names (then() and the
//   internal bookkeeping on the main operation queue), one operation and one queue hop per
//   step. It is always queued, never run inside the call that attached it, and holds its
//   predecessor until it is released.
// - Tasks are shared objects made with std::make_shared. Builders and continuations return
//   tasks that are already on a queue or already started; keep one only to read its result.
// - Chaining and awaiting block no thread: get() suspends a coroutine (Async.h) and resumes
//   it from the main operation queue, which therefore has to be serviced (the main run loop
//   running). Only Pending::wait() and main-queue-bound synchronous tasks block a thread.
//
//   LXTask<int>::sync(utility(), [](auto&) { return 20; })
//       ->map(OperationQueue::main(), [](int n) { return std::to_string(n * 2); })
//       ->success(OperationQueue::main(), [this](const std::string& text) { show(text); })
//       ->logError(logger, [](const Error& e) { return Logger::Message("Failed: ", e); });
//
// Task classes:
// - LXTask: the abstract base; a subclass sets the result.
// - LXSyncTask: main() runs execute() and records its value or error.
// - LXBlockTask: execute() calls a stored block with the task.
// - LXMainQueueBoundSyncBlockTask: as LXBlockTask, the block runs on the main dispatch queue.
// - LXAsyncTask: stays executing after main() until resolve(), reject() or finish().
// - LXAsyncBlockTask: main() calls a stored block that finishes the task now or later.
// - LXMainQueueBoundAsyncBlockTask: as LXAsyncBlockTask, the block runs on the main queue.
// - LXWaitTask: a task of no value that finishes when a timer of the starting thread's run
//   loop fires.

#include <atomic>
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <source_location>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/Data.h"
#include "Foundation/Operation.h"
#include "Foundation/OperationQueue.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/LXTaskError.h"
#include "LXFoundation/Tasks/LXTaskRecoverPolicy.h"
#include "LXFoundation/Tasks/MainQueueChecker.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXFoundation/Tasks/Pending.h"
#include "LXFoundation/Tasks/Protected.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

using platform::foundation::Operation;
using platform::foundation::OperationQueue;
using platform::foundation::TimeInterval;

template <class T>
class LXTask;
template <class T>
class LXSyncTask;
template <class T>
class LXBlockTask;
template <class T>
class LXMainQueueBoundSyncBlockTask;
template <class T>
class LXAsyncTask;
template <class T>
class LXAsyncBlockTask;
template <class T>
class LXMainQueueBoundAsyncBlockTask;
class LXWaitTask;

// Any task: an operation that names its value type and holds a Pending of it.
template <class X>
concept LXTaskProtocol = std::derived_from<X, Operation> && requires(X& task) {
  typename X::ResultType;
  { task.result() } -> std::same_as<Pending<typename X::ResultType>&>;
};

// A shared pointer to a task.
template <class P>
concept LXTaskPointer = requires { typename std::remove_cvref_t<P>::element_type; } &&
                        std::same_as<std::remove_cvref_t<P>,
                                     std::shared_ptr<typename std::remove_cvref_t<P>::element_type>> &&
                        LXTaskProtocol<typename std::remove_cvref_t<P>::element_type>;

// The value type of the task a pointer points to.
template <LXTaskPointer P>
using TaskResultType = typename std::remove_cvref_t<P>::element_type::ResultType;

// A sequence of shared pointers to operations (not only tasks).
template <class S>
concept OperationSequence = std::ranges::input_range<const S&> && requires(std::ranges::range_reference_t<const S&> element) {
  { std::shared_ptr<Operation>(element) };
};

namespace detail {

// Marks a value type that is deduced from a callback.
struct Deduced {};

template <class R>
struct ResultValue {
  using type = R;
};
template <class V>
struct ResultValue<Result<V>> {
  using type = V;
};
// The value type a callback's return type stands for: V for Result<V>, else itself.
template <class R>
using ResultValueOf = typename ResultValue<std::remove_cvref_t<R>>::type;

// U, unless it is Deduced; then Computed.
template <class U, class Computed>
using Chosen = std::conditional_t<std::is_same_v<U, Deduced>, Computed, U>;

// What a value callback returns when called with the leading arguments and then the value of
// a Result<T> (nothing for T = void).
template <class T, class F, class... Lead>
struct ValueCall {
  using type = std::invoke_result_t<F&, Lead..., const T&>;
};
template <class F, class... Lead>
struct ValueCall<void, F, Lead...> {
  using type = std::invoke_result_t<F&, Lead...>;
};
template <class T, class F, class... Lead>
using ValueCallResult = typename ValueCall<T, F, Lead...>::type;

// The value of T, or std::monostate for tasks of no value.
template <class T>
using ValueOrEmpty = typename ZipValue<T>::type;

// Calls `f`; its value, the Result it returned, or the Error it threw, as a Result<U>.
template <class U, class F, class... A>
Result<U> invokeToResult(F& f, A&&... args) noexcept {
  try {
    using R = std::invoke_result_t<F&, A...>;
    if constexpr (IsResult<std::remove_cvref_t<R>>::value) {
      static_assert(std::is_same_v<ResultValueOf<R>, U>, "the callback returns a Result of another type");
      return std::invoke(f, std::forward<A>(args)...);
    } else if constexpr (std::is_void_v<R>) {
      static_assert(std::is_void_v<U>, "the callback returns nothing where a value is needed");
      std::invoke(f, std::forward<A>(args)...);
      return Result<void>();
    } else {
      return Result<U>(std::invoke(f, std::forward<A>(args)...));
    }
  } catch (...) {
    return Result<U>(errorFromCurrentException());
  }
}

// Calls a value callback with the leading arguments and the value of the success `result`.
template <class U, class T, class F, class... Lead>
Result<U> invokeWithValue(F& f, const Result<T>& result, Lead&... lead) noexcept {
  if constexpr (std::is_void_v<T>) {
    return invokeToResult<U>(f, lead...);
  } else {
    return invokeToResult<U>(f, lead..., result.get());
  }
}

// Calls `f` and turns what it throws into an Error (for callbacks that return a task).
template <class F, class... A>
auto invokeOrError(F& f, A&&... args) noexcept -> Result<std::invoke_result_t<F&, A...>> {
  try {
    return std::invoke(f, std::forward<A>(args)...);
  } catch (...) {
    return errorFromCurrentException();
  }
}

template <class Derived, class Body, class... Predecessors>
std::shared_ptr<Derived> makeBlockTask(Body&& body, const Predecessors&... predecessors);

template <class Task>
std::shared_ptr<Task> enqueue(const OperationQueue& queue, std::shared_ptr<Task> task) {
  queue.addOperation(task);
  return task;
}

template <class T>
class TaskAwaiter;

// Reads a U from JSON bytes; defined in LXTaskJSON.h, which decodeJSON() needs.
template <class U>
struct JSONDecoding;

}  // namespace detail

// The part of every task that does not depend on its value type.
class LXTaskBase : public Operation {
 public:
  // Drops the dependencies, then runs the body unless cancelled (the platform's start).
  void start() override;
  // Sets the cancelled flag; the result is untouched until the task finishes.
  void cancel() override;

  // Throws LXTaskError::cancelled when the task's cancelled flag is set.
  void throwIfCancelled() const;

 protected:
  LXTaskBase() = default;

  // Stores LXTaskError::cancelled unless a result is already set.
  virtual void recordCancelledIfEmpty() = 0;

  // Throws std::logic_error when a dependency has not finished and the task is not
  // cancelled: starting it would read a predecessor's result that is not set.
  void requireReady() const;
  // Removes every dependency, in the order the platform lists them.
  void dropDependencies();

 private:
  std::atomic<bool> cancelGuardInstalled_{false};
};

template <class T>
class LXTask : public LXTaskBase {
 public:
  using ResultType = T;
  // What startAsync's completion form hands its callback: finishes the task with a result.
  using Completion = std::function<void(Result<T>)>;

  LXTask() = default;

  // The task's slot, created empty with the task and never replaced.
  [[nodiscard]] Pending<T>& result() noexcept { return result_; }
  [[nodiscard]] const Pending<T>& result() const noexcept { return result_; }

  // Adds the task to `queue` and returns it.
  std::shared_ptr<LXTask<T>> schedule(const OperationQueue& queue);

  // ---- Builders: one block task, dependent on the predecessors given, added to `queue`.
  //
  // Arguments after the queue: the body alone; or one OperationSequence then the body
  // (sync only); or 1 to 4 tasks then the body, which also receives each predecessor's
  // Result, in argument order, whatever they are.
  //
  // sync:      body(LXBlockTask<T>&, results...) -> T, Result<T>, or throws.
  // syncMain:  as sync; the body runs on the main dispatch queue.
  // async:     body(const std::shared_ptr<LXAsyncBlockTask<T>>&, results...) -> nothing;
  //            it, or work it starts, finishes the task with resolve, reject or finish.
  // asyncMain: as async; the body runs on the main dispatch queue.
  //
  // The main operation queue runs one operation at a time: an asynchronous task put there
  // holds back every later main-queue step (then(), get() and the bookkeeping included) until
  // it is finished, so it must not wait for one of them.
  template <class... AfterAndBody>
  static std::shared_ptr<LXTask<T>> sync(const OperationQueue& queue, AfterAndBody&&... afterAndBody);
  template <class... AfterAndBody>
  static std::shared_ptr<LXTask<T>> syncMain(const OperationQueue& queue, AfterAndBody&&... afterAndBody);
  template <class... AfterAndBody>
  static std::shared_ptr<LXTask<T>> async(const OperationQueue& queue, AfterAndBody&&... afterAndBody);
  template <class... AfterAndBody>
  static std::shared_ptr<LXTask<T>> asyncMain(const OperationQueue& queue, AfterAndBody&&... afterAndBody);

  // ---- Ready-made and hand-finished tasks.
  //
  // A task on asyncTrampoline() that succeeds with `value`: scheduled, not yet finished.
  static std::shared_ptr<LXTask<T>> success(detail::ValueOrEmpty<T> value)
    requires(!std::is_void_v<T>);
  static std::shared_ptr<LXTask<T>> success()
    requires std::is_void_v<T>;
  // A task on asyncTrampoline() that fails with `error`.
  static std::shared_ptr<LXTask<T>> failure(Error error);
  // failure() of the result's error or success() of its value.
  static std::shared_ptr<LXTask<T>> result(Result<T> result);
  // An LXAsyncTask, started at once, handed to `body` on the calling thread: either
  // body(const std::shared_ptr<LXAsyncTask<T>>&) or body(Completion). What the body throws
  // rejects the task; otherwise the body, or work it started, finishes it later.
  template <class F>
  static std::shared_ptr<LXAsyncTask<T>> startAsync(F&& body);

  // ---- Continuations. Each is a block task dependent on this task, on `queue`.
  //
  // map:      transform(value) -> U; a failure passes on without calling it. U is deduced
  //           from the transform unless given.
  // success:  execute(value); passes the result on, or the callback's error.
  // catch_:   execute(error); passes the result on, or the callback's error.
  // recover:  with(error) -> T replaces a failure (a success passes on without calling it);
  //           or with(error) -> task of T: the returned task (started, on no queue) finishes
  //           with the replacement task's result.
  // finally:  execute(result); passes the result on, or the callback's error.
  // then:     execute(value) -> task of U, called on the main operation queue whatever
  //           `queue` is; the returned task (started, on no queue) finishes with that task's
  //           result, or with this task's or the callback's error.
  //
  // The weak-owner forms take the owner after the queue and call the callback with the
  // owner first, held strongly for the call. When the owner is gone, map, recover and then
  // fail with LXTaskError::ownerDeallocated; success, catch_ and finally skip the callback
  // and pass this task's result on unchanged.
  template <class U = detail::Deduced, class F>
  auto map(const OperationQueue& queue, F&& transform);
  template <class U = detail::Deduced, class O, class F>
  auto map(const OperationQueue& queue, std::weak_ptr<O> owner, F&& transform);
  template <class F>
  std::shared_ptr<LXTask<T>> success(const OperationQueue& queue, F&& execute);
  template <class O, class F>
  std::shared_ptr<LXTask<T>> success(const OperationQueue& queue, std::weak_ptr<O> owner, F&& execute);
  template <class F>
  std::shared_ptr<LXTask<T>> catch_(const OperationQueue& queue, F&& with);
  template <class O, class F>
  std::shared_ptr<LXTask<T>> catch_(const OperationQueue& queue, std::weak_ptr<O> owner, F&& with);
  template <class F>
  std::shared_ptr<LXTask<T>> recover(const OperationQueue& queue, F&& with);
  template <class O, class F>
  std::shared_ptr<LXTask<T>> recover(const OperationQueue& queue, std::weak_ptr<O> owner, F&& with);
  template <class F>
  std::shared_ptr<LXTask<T>> finally(const OperationQueue& queue, F&& execute);
  template <class O, class F>
  std::shared_ptr<LXTask<T>> finally(const OperationQueue& queue, std::weak_ptr<O> owner, F&& execute);
  template <class U = detail::Deduced, class F>
  auto then(const OperationQueue& queue, F&& execute);
  template <class U = detail::Deduced, class O, class F>
  auto then(const OperationQueue& queue, std::weak_ptr<O> owner, F&& execute);

  // Runs attempt(false) at once on the calling thread; whenever an attempt's task fails with
  // LXTaskError::cancelled and `policy` contains onCancelled, runs attempt(true) on `queue`
  // and waits for that one instead. The returned task (started) finishes with the last
  // attempt's result, or with what the first attempt threw. Weak form: attempt(owner, retry).
  template <class F>
  static std::shared_ptr<LXTask<T>> recover(const OperationQueue& queue, LXTaskRecoverPolicy policy, F&& attempt);
  template <class O, class F>
  static std::shared_ptr<LXTask<T>> recover(const OperationQueue& queue, std::weak_ptr<O> owner,
                                            LXTaskRecoverPolicy policy, F&& attempt);

  // An async block task on `queue` whose body calls make() -> task of T and finishes with
  // that task's result; what make() throws rejects it. Weak form: make(owner).
  template <class F>
  static std::shared_ptr<LXTask<T>> wrap(const OperationQueue& queue, F&& make);
  template <class O, class F>
  static std::shared_ptr<LXTask<T>> wrap(const OperationQueue& queue, std::weak_ptr<O> owner, F&& make);

  // ---- Waiting.
  //
  // A started task of no value resolved by a one-shot timer of `timeout` seconds on the main
  // run loop, in the common modes. Callable from any thread.
  static std::shared_ptr<LXAsyncTask<void>> wait(TimeInterval timeout)
    requires std::is_void_v<T>;
  // An LXWaitTask of `interval` seconds started at once on the calling thread; neither this
  // task nor `queue` takes part. It finishes only if the calling thread's run loop runs.
  std::shared_ptr<LXWaitTask> wait(TimeInterval interval, const OperationQueue& queue);

  // ---- Decoding and logging.
  //
  // map() on background() with `decodingClosure`.
  template <class U = detail::Deduced, class F>
  auto decode(F&& decodingClosure);
  // On tasks of Data: map() on background() reading a U from the JSON bytes with U's
  // from_json. A parse or conversion error fails the step. Needs LXTaskJSON.h.
  template <class U>
  std::shared_ptr<LXTask<U>> decodeJSON()
    requires std::is_same_v<T, platform::foundation::Data>;
  // catch_() on the main operation queue sending one ERROR entry per failure with the
  // logger's name, message(error) -> Logger::Message, the error's loggable extra and the
  // caller's place. message() is not called when the global sender does not log errors.
  template <class F>
  std::shared_ptr<LXTask<T>> logError(const Logger& logger, F&& message,
                                      std::source_location where = std::source_location::current());

  // ---- Awaiting.
  //
  // `co_await task->get()` inside a coroutine (Async.h): suspends the caller without blocking
  // a thread and resumes it from the main operation queue once the task finished, with the
  // value, or by throwing the task's Error. Ignores any cancellation of the caller.
  [[nodiscard]] detail::TaskAwaiter<T> get();

 protected:
  void recordCancelledIfEmpty() override { result_.set(Result<T>(Error(LXTaskError::cancelled))); }
  [[nodiscard]] std::shared_ptr<LXTask<T>> sharedSelf() {
    return std::static_pointer_cast<LXTask<T>>(this->shared_from_this());
  }

 private:
  Pending<T> result_;
};

// ---- Operation task classes.

// Whether a block task class takes a block and can be made by make().
template <class X>
concept LXBlockTaskProtocol = requires {
  typename X::BlockParameterType;
  typename X::BlockReturnType;
  typename X::Block;
  { X::isAsynchronousKind } -> std::convertible_to<bool>;
};

// make(...) for block task classes: creates the task (of the class it is called on) and its
// dependencies, and adds it to no queue.
//   make(body)                  body(task)
//   make(sequence, body)        every operation of the sequence, in order; body(task)
//   make(a, [b, c, d,] body)    1 to 4 tasks; body(task, a's result, ...)
template <class Derived>
class BlockTaskFactory {
 public:
  template <class... AfterAndBody>
  static std::shared_ptr<Derived> make(AfterAndBody&&... afterAndBody);
};

template <class T>
class LXSyncTask : public LXTask<T> {
 public:
  // Runs execute() and records its value or error.
  void main() override;
  // The body. The base fails with LXTaskError::notImplemented.
  virtual Result<T> execute() { return Error(LXTaskError::notImplemented); }
};

template <class T>
class LXBlockTask : public LXSyncTask<T>, public BlockTaskFactory<LXBlockTask<T>> {
 public:
  using BlockParameterType = LXBlockTask<T>&;
  using BlockReturnType = T;
  using Block = std::function<Result<T>(LXBlockTask<T>&)>;
  static constexpr bool isAsynchronousKind = false;

  explicit LXBlockTask(Block block) : block_(std::move(block)) {}
  using BlockTaskFactory<LXBlockTask<T>>::make;

  // Calls the block with the task.
  Result<T> execute() override { return block_(*this); }

 private:
  Block block_;
};

template <class T>
class LXMainQueueBoundSyncBlockTask : public LXBlockTask<T>,
                                      public BlockTaskFactory<LXMainQueueBoundSyncBlockTask<T>> {
 public:
  using typename LXBlockTask<T>::Block;
  using LXBlockTask<T>::LXBlockTask;
  using BlockTaskFactory<LXMainQueueBoundSyncBlockTask<T>>::make;

  // Calls the block on the main dispatch queue: directly when already there (or on the main
  // thread), otherwise synchronously through the main queue, blocking this worker thread.
  // Never wait for such a task on the main thread.
  Result<T> execute() override;
};

template <class T>
class LXAsyncTask : public LXTask<T> {
 public:
  enum class State { created, executing, finished };

  LXAsyncTask() = default;

  // Becomes executing, drops the dependencies, then rejects with LXTaskError::cancelled when
  // cancelled, or calls main(). Stays executing after main() returns.
  void start() override;
  [[nodiscard]] bool isExecuting() const override { return stateValue_.wrappedValue() == State::executing; }
  [[nodiscard]] bool isFinished() const override { return stateValue_.wrappedValue() == State::finished; }
  [[nodiscard]] bool isAsynchronous() const override { return true; }

  // Each stores its result (the first one set wins) and then reports the task finished.
  void resolve(detail::ValueOrEmpty<T> value)
    requires(!std::is_void_v<T>)
  {
    finish(Result<T>(std::move(value)));
  }
  void resolve()
    requires std::is_void_v<T>
  {
    finish(Result<void>());
  }
  void reject(Error error) { finish(Result<T>(std::move(error))); }
  void finish(Result<T> result);
  void analyze(Result<T> result) { finish(std::move(result)); }
  // For completion handlers that report a value and an error: the error wins, then the
  // value; with neither, LXTaskError::noResult.
  void analyze(std::optional<detail::ValueOrEmpty<T>> value, std::optional<Error> error);

 private:
  // Announces will isExecuting, will isFinished, stores, did isExecuting, did isFinished.
  void setState(State state);

  Protected<State> stateValue_{State::created};
};

template <class T>
class LXAsyncBlockTask : public LXAsyncTask<T>, public BlockTaskFactory<LXAsyncBlockTask<T>> {
 public:
  using BlockParameterType = const std::shared_ptr<LXAsyncBlockTask<T>>&;
  using BlockReturnType = void;
  using Block = std::function<void(const std::shared_ptr<LXAsyncBlockTask<T>>&)>;
  static constexpr bool isAsynchronousKind = true;

  explicit LXAsyncBlockTask(Block block) : block_(std::move(block)) {}
  using BlockTaskFactory<LXAsyncBlockTask<T>>::make;

  // Calls the block with the task; what it throws rejects the task.
  void main() override;

 private:
  Block block_;
};

template <class T>
class LXMainQueueBoundAsyncBlockTask : public LXAsyncBlockTask<T>,
                                       public BlockTaskFactory<LXMainQueueBoundAsyncBlockTask<T>> {
 public:
  using typename LXAsyncBlockTask<T>::Block;
  using LXAsyncBlockTask<T>::LXAsyncBlockTask;
  using BlockTaskFactory<LXMainQueueBoundAsyncBlockTask<T>>::make;

  // On the main dispatch queue: runs the block directly. Elsewhere: submits it to the main
  // queue and returns at once.
  void main() override;
};

class LXWaitTask final : public LXAsyncTask<void> {
 public:
  explicit LXWaitTask(TimeInterval timeout) : timeout_(timeout) {}

  // Schedules a one-shot timer of `timeout` seconds on the calling thread's run loop, in the
  // default mode, that resolves the task; the timer holds the task until it fired.
  void main() override;

  [[nodiscard]] TimeInterval timeout() const { return timeout_; }

 private:
  TimeInterval timeout_;
};

// ---- Combinators.

// A sync task on `queue` after the 2 to 4 tasks: the tuple of their values (std::monostate
// for tasks of no value), or one ErrorList of every failed input's error, in argument order.
template <LXTaskPointer PA, LXTaskPointer PB, LXTaskPointer... More>
auto zip(const OperationQueue& queue, const PA& a, const PB& b, const More&... more);

// A sync task on `queue` after every task of the sequence: the list of their values in order,
// or one ErrorList of all their errors.
template <class S>
  requires LXTaskPointer<std::ranges::range_value_t<S>>
auto zip(const OperationQueue& queue, const S& tasks);

// A started task finished by whichever input finishes first (decided on the main operation
// queue); the other inputs keep running and their results are dropped.
template <LXTaskPointer P, LXTaskPointer... More>
  requires(std::is_same_v<TaskResultType<P>, TaskResultType<More>> && ...)
std::shared_ptr<LXTask<TaskResultType<P>>> race(const P& first, const More&... more);

// The task in `variable` while it has not finished; otherwise a new one from create(),
// stored in `variable`. Takes no lock: confine the variable to one thread or guard it.
template <class X, class F>
  requires LXTaskProtocol<X>
std::shared_ptr<X> getPendingOrCreate(std::shared_ptr<X>& variable, F&& create);

namespace detail {

// What `co_await task->get()` suspends on.
template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<LXTask<T>> task) : task_(std::move(task)) {}

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> caller);
  decltype(auto) await_resume() {
    if constexpr (std::is_void_v<T>) {
      result_->get();
    } else {
      return std::move(*result_).get();
    }
  }

 private:
  std::shared_ptr<LXTask<T>> task_;
  std::optional<Result<T>> result_;
};

}  // namespace detail

}  // namespace lx::foundation

#include "LXFoundation/Tasks/LXTaskContinuations.h"

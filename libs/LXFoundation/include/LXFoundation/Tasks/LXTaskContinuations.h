#pragma once

// Definitions of the templates declared in LXTask.h: the task classes, the builders,
// continuations and combinators. Include LXTask.h rather than this file.

#include "LXFoundation/Tasks/LXTask.h"

#include <stdexcept>

#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"

namespace lx::foundation {

namespace detail {

// The block of a block task class: calls `body` with the task and each predecessor's result.
template <class Derived, class Body, class... Predecessors>
typename Derived::Block adaptBody(Body&& body, const Predecessors&... predecessors) {
  using T = typename Derived::ResultType;
  if constexpr (Derived::isAsynchronousKind) {
    return [body = std::forward<Body>(body), predecessors...](const std::shared_ptr<LXAsyncBlockTask<T>>& task) mutable {
      std::invoke(body, task, predecessors->result().get()...);
    };
  } else {
    return [body = std::forward<Body>(body), predecessors...](LXBlockTask<T>& task) mutable -> Result<T> {
      return invokeToResult<T>(body, task, predecessors->result().get()...);
    };
  }
}

template <class Derived, class Body, class... Predecessors>
std::shared_ptr<Derived> makeBlockTask(Body&& body, const Predecessors&... predecessors) {
  static_assert(LXBlockTaskProtocol<Derived>, "make() creates block task classes");
  if constexpr (sizeof...(Predecessors) == 1 && (OperationSequence<Predecessors> && ...)) {
    auto task = std::make_shared<Derived>(adaptBody<Derived>(std::forward<Body>(body)));
    const auto& sequence = std::get<0>(std::tie(predecessors...));
    for (const auto& operation : sequence) task->addDependency(std::shared_ptr<Operation>(operation));
    return task;
  } else {
    static_assert((LXTaskPointer<Predecessors> && ...),
                  "a block task comes after 1 to 4 tasks, or after one sequence of operations");
    static_assert(sizeof...(Predecessors) <= 4, "a block task comes after at most 4 tasks");
    auto task = std::make_shared<Derived>(adaptBody<Derived>(std::forward<Body>(body), predecessors...));
    (task->addDependency(predecessors), ...);
    return task;
  }
}

// makeBlockTask with the body moved from the end of the arguments to the front.
template <class Derived, class... Args>
std::shared_ptr<Derived> makeFromArguments(Args&&... args) {
  static_assert(sizeof...(Args) >= 1, "a block task needs its body");
  constexpr std::size_t count = sizeof...(Args);
  auto arguments = std::forward_as_tuple(std::forward<Args>(args)...);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return makeBlockTask<Derived>(std::get<count - 1>(std::move(arguments)), std::get<I>(arguments)...);
  }(std::make_index_sequence<count - 1>{});
}

// The one-turn bookkeeping queue.
inline OperationQueue mainOperationQueue() { return OperationQueue::main(); }

// Finishes `target` with each result it is given.
template <class T>
auto finishing(std::shared_ptr<LXAsyncTask<T>> target) {
  return [target = std::move(target)](const Result<T>& result) { target->finish(result); };
}

// Attempts of LXTask::recover(queue, policy, attempt), retried while they end cancelled.
template <class T, class Attempt>
class RecoverLoop : public std::enable_shared_from_this<RecoverLoop<T, Attempt>> {
 public:
  RecoverLoop(OperationQueue queue, LXTaskRecoverPolicy policy, Attempt attempt)
      : queue_(std::move(queue)), policy_(policy), attempt_(std::move(attempt)) {}

  // Runs one attempt (what it throws reaches the caller) and returns the task that finishes
  // with its result, or with the result of the retries it leads to.
  std::shared_ptr<LXTask<T>> run(bool isRetry) {
    auto produced = attempt_(isRetry);
    auto self = this->shared_from_this();
    return produced->recover(queue_, [self](const Error& error) -> std::shared_ptr<LXTask<T>> {
      if (!self->policy_.contains(LXTaskRecoverPolicy::onCancelled) || !isCancelledTaskError(error)) throw error;
      return LXTask<T>::startAsync([self](const std::shared_ptr<LXAsyncTask<T>>& next) {
        self->run(true)->finally(mainOperationQueue(), finishing(next));
      });
    });
  }

 private:
  OperationQueue queue_;
  LXTaskRecoverPolicy policy_;
  Attempt attempt_;
};

template <class T>
void TaskAwaiter<T>::await_suspend(std::coroutine_handle<> caller) {
  task_->finally(mainOperationQueue(), [this, caller](const Result<T>& result) {
    result_.emplace(result);
    caller.resume();
  });
}

}  // namespace detail

// ---- Task classes.

template <class Derived>
template <class... AfterAndBody>
std::shared_ptr<Derived> BlockTaskFactory<Derived>::make(AfterAndBody&&... afterAndBody) {
  return detail::makeFromArguments<Derived>(std::forward<AfterAndBody>(afterAndBody)...);
}

template <class T>
void LXSyncTask<T>::main() {
  Result<T> outcome = [this]() -> Result<T> {
    try {
      return execute();
    } catch (...) {
      return errorFromCurrentException();
    }
  }();
  this->result().set(std::move(outcome));
}

template <class T>
Result<T> LXMainQueueBoundSyncBlockTask<T>::execute() {
  const MainQueueChecker checker;
  // On the main thread outside the main queue (a task started by hand), a synchronous hop to
  // the main queue could never run: call the block here.
  if (checker.isCalledOnMainQueue() || platform::foundation::isMainThread()) return LXBlockTask<T>::execute();
  return platform::foundation::DispatchQueue::main().sync([this]() -> Result<T> {
    try {
      return LXBlockTask<T>::execute();
    } catch (...) {
      return errorFromCurrentException();
    }
  });
}

template <class T>
void LXAsyncTask<T>::start() {
  this->requireReady();
  if (stateValue_.wrappedValue() != State::created) throw std::logic_error("LXAsyncTask started twice");
  setState(State::executing);
  this->dropDependencies();
  if (this->isCancelled()) {
    reject(Error(LXTaskError::cancelled));
    return;
  }
  try {
    this->main();
  } catch (...) {
    reject(errorFromCurrentException());
  }
}

template <class T>
void LXAsyncTask<T>::finish(Result<T> result) {
  this->result().set(std::move(result));
  setState(State::finished);
}

template <class T>
void LXAsyncTask<T>::analyze(std::optional<detail::ValueOrEmpty<T>> value, std::optional<Error> error) {
  if (error) {
    reject(std::move(*error));
  } else if (value) {
    if constexpr (std::is_void_v<T>) {
      resolve();
    } else {
      resolve(std::move(*value));
    }
  } else {
    reject(Error(LXTaskError::noResult));
  }
}

template <class T>
void LXAsyncTask<T>::setState(State state) {
  using Key = Operation::Key;
  this->willChangeValue(Key::isExecuting);
  this->willChangeValue(Key::isFinished);
  stateValue_.setWrappedValue(state);
  this->didChangeValue(Key::isExecuting);
  this->didChangeValue(Key::isFinished);
}

template <class T>
void LXAsyncBlockTask<T>::main() {
  auto self = std::static_pointer_cast<LXAsyncBlockTask<T>>(this->shared_from_this());
  try {
    block_(self);
  } catch (...) {
    this->reject(errorFromCurrentException());
  }
}

template <class T>
void LXMainQueueBoundAsyncBlockTask<T>::main() {
  const MainQueueChecker checker;
  if (checker.isCalledOnMainQueue()) {
    LXAsyncBlockTask<T>::main();
    return;
  }
  auto self = std::static_pointer_cast<LXMainQueueBoundAsyncBlockTask<T>>(this->shared_from_this());
  platform::foundation::DispatchQueue::main().async([self] { self->LXAsyncBlockTask<T>::main(); });
}

// ---- LXTask: scheduling and builders.

template <class T>
std::shared_ptr<LXTask<T>> LXTask<T>::schedule(const OperationQueue& queue) {
  auto self = sharedSelf();
  queue.addOperation(self);
  return self;
}

template <class T>
template <class... AfterAndBody>
std::shared_ptr<LXTask<T>> LXTask<T>::sync(const OperationQueue& queue, AfterAndBody&&... afterAndBody) {
  return detail::enqueue(queue, LXBlockTask<T>::make(std::forward<AfterAndBody>(afterAndBody)...));
}

template <class T>
template <class... AfterAndBody>
std::shared_ptr<LXTask<T>> LXTask<T>::syncMain(const OperationQueue& queue, AfterAndBody&&... afterAndBody) {
  static_assert(!(sizeof...(AfterAndBody) == 2 && (OperationSequence<AfterAndBody> || ...)),
                "syncMain comes after 1 to 4 tasks");
  return detail::enqueue(queue, LXMainQueueBoundSyncBlockTask<T>::make(std::forward<AfterAndBody>(afterAndBody)...));
}

template <class T>
template <class... AfterAndBody>
std::shared_ptr<LXTask<T>> LXTask<T>::async(const OperationQueue& queue, AfterAndBody&&... afterAndBody) {
  static_assert(!(sizeof...(AfterAndBody) == 2 && (OperationSequence<AfterAndBody> || ...)),
                "async comes after 1 to 4 tasks");
  return detail::enqueue(queue, LXAsyncBlockTask<T>::make(std::forward<AfterAndBody>(afterAndBody)...));
}

template <class T>
template <class... AfterAndBody>
std::shared_ptr<LXTask<T>> LXTask<T>::asyncMain(const OperationQueue& queue, AfterAndBody&&... afterAndBody) {
  static_assert(!(sizeof...(AfterAndBody) == 2 && (OperationSequence<AfterAndBody> || ...)),
                "asyncMain comes after 1 to 4 tasks");
  return detail::enqueue(queue, LXMainQueueBoundAsyncBlockTask<T>::make(std::forward<AfterAndBody>(afterAndBody)...));
}

template <class T>
std::shared_ptr<LXTask<T>> LXTask<T>::success(detail::ValueOrEmpty<T> value)
  requires(!std::is_void_v<T>)
{
  return sync(asyncTrampoline(), [value = std::move(value)](LXBlockTask<T>&) { return value; });
}

template <class T>
std::shared_ptr<LXTask<T>> LXTask<T>::success()
  requires std::is_void_v<T>
{
  return sync(asyncTrampoline(), [](LXBlockTask<T>&) {});
}

template <class T>
std::shared_ptr<LXTask<T>> LXTask<T>::failure(Error error) {
  return sync(asyncTrampoline(), [error = std::move(error)](LXBlockTask<T>&) -> Result<T> { return error; });
}

template <class T>
std::shared_ptr<LXTask<T>> LXTask<T>::result(Result<T> result) {
  if (result.isFailure()) return failure(*result.error());
  if constexpr (std::is_void_v<T>) {
    return success();
  } else {
    return success(std::move(result).get());
  }
}

template <class T>
template <class F>
std::shared_ptr<LXAsyncTask<T>> LXTask<T>::startAsync(F&& body) {
  auto task = std::make_shared<LXAsyncTask<T>>();
  task->start();
  try {
    if constexpr (std::is_invocable_v<F&, const std::shared_ptr<LXAsyncTask<T>>&>) {
      body(task);
    } else {
      body(Completion([task](Result<T> result) { task->finish(std::move(result)); }));
    }
  } catch (...) {
    task->reject(errorFromCurrentException());
  }
  return task;
}

// ---- Continuations.

template <class T>
template <class U, class F>
auto LXTask<T>::map(const OperationQueue& queue, F&& transform) {
  using V = detail::Chosen<U, detail::ResultValueOf<detail::ValueCallResult<T, std::decay_t<F>>>>;
  std::shared_ptr<LXTask<V>> step = detail::enqueue(
      queue, LXBlockTask<V>::make(sharedSelf(), [transform = std::forward<F>(transform)](
                                                    LXBlockTask<V>&, const Result<T>& result) mutable -> Result<V> {
        if (result.isFailure()) return *result.error();
        return detail::invokeWithValue<V>(transform, result);
      }));
  return step;
}

template <class T>
template <class U, class O, class F>
auto LXTask<T>::map(const OperationQueue& queue, std::weak_ptr<O> owner, F&& transform) {
  using V = detail::Chosen<U, detail::ResultValueOf<detail::ValueCallResult<T, std::decay_t<F>, O&>>>;
  std::shared_ptr<LXTask<V>> step = detail::enqueue(
      queue, LXBlockTask<V>::make(sharedSelf(), [owner = std::move(owner), transform = std::forward<F>(transform)](
                                                    LXBlockTask<V>&, const Result<T>& result) mutable -> Result<V> {
        if (result.isFailure()) return *result.error();
        auto strong = owner.lock();
        if (!strong) return Error(LXTaskError::ownerDeallocated);
        return detail::invokeWithValue<V>(transform, result, *strong);
      }));
  return step;
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::success(const OperationQueue& queue, F&& execute) {
  return detail::enqueue(queue, LXBlockTask<T>::make(sharedSelf(), [execute = std::forward<F>(execute)](
                                                                      LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
    if (result.isFailure()) return result;
    auto outcome = detail::invokeWithValue<void>(execute, result);
    if (outcome.isFailure()) return *outcome.error();
    return result;
  }));
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::success(const OperationQueue& queue, std::weak_ptr<O> owner, F&& execute) {
  return detail::enqueue(
      queue, LXBlockTask<T>::make(sharedSelf(), [owner = std::move(owner), execute = std::forward<F>(execute)](
                                                    LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
        if (result.isFailure()) return result;
        auto strong = owner.lock();
        if (!strong) return result;
        auto outcome = detail::invokeWithValue<void>(execute, result, *strong);
        if (outcome.isFailure()) return *outcome.error();
        return result;
      }));
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::catch_(const OperationQueue& queue, F&& with) {
  return detail::enqueue(queue, LXBlockTask<T>::make(sharedSelf(), [with = std::forward<F>(with)](
                                                                      LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
    if (result.isSuccess()) return result;
    auto outcome = detail::invokeToResult<void>(with, *result.error());
    if (outcome.isFailure()) return *outcome.error();
    return result;
  }));
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::catch_(const OperationQueue& queue, std::weak_ptr<O> owner, F&& with) {
  return detail::enqueue(
      queue, LXBlockTask<T>::make(sharedSelf(), [owner = std::move(owner), with = std::forward<F>(with)](
                                                    LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
        if (result.isSuccess()) return result;
        auto strong = owner.lock();
        if (!strong) return result;
        auto outcome = detail::invokeToResult<void>(with, *strong, *result.error());
        if (outcome.isFailure()) return *outcome.error();
        return result;
      }));
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::recover(const OperationQueue& queue, F&& with) {
  using R = std::invoke_result_t<std::decay_t<F>&, const Error&>;
  if constexpr (LXTaskPointer<R>) {
    static_assert(std::is_same_v<TaskResultType<R>, T>, "the replacement task has another value type");
    auto returned = std::make_shared<LXAsyncTask<T>>();
    returned->start();
    const auto main = detail::mainOperationQueue();
    success(main, [returned](const auto&... value) { returned->resolve(value...); })
        ->catch_(queue, [returned, main, with = std::forward<F>(with)](const Error& error) mutable {
          auto replacement = detail::invokeOrError(with, error);
          if (replacement.isFailure()) {
            returned->reject(*replacement.error());
            return;
          }
          replacement.get()->finally(main, detail::finishing(returned));
        });
    return returned;
  } else {
    return detail::enqueue(queue, LXBlockTask<T>::make(sharedSelf(), [with = std::forward<F>(with)](
                                                                        LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
      if (result.isSuccess()) return result;
      return detail::invokeToResult<T>(with, *result.error());
    }));
  }
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::recover(const OperationQueue& queue, std::weak_ptr<O> owner, F&& with) {
  using R = std::invoke_result_t<std::decay_t<F>&, O&, const Error&>;
  if constexpr (LXTaskPointer<R>) {
    static_assert(std::is_same_v<TaskResultType<R>, T>, "the replacement task has another value type");
    auto returned = std::make_shared<LXAsyncTask<T>>();
    returned->start();
    const auto main = detail::mainOperationQueue();
    success(main, [returned](const auto&... value) { returned->resolve(value...); })
        ->catch_(queue, [returned, main, owner = std::move(owner), with = std::forward<F>(with)](const Error& error) mutable {
          auto strong = owner.lock();
          if (!strong) {
            returned->reject(Error(LXTaskError::ownerDeallocated));
            return;
          }
          auto replacement = detail::invokeOrError(with, *strong, error);
          if (replacement.isFailure()) {
            returned->reject(*replacement.error());
            return;
          }
          replacement.get()->finally(main, detail::finishing(returned));
        });
    return returned;
  } else {
    return detail::enqueue(
        queue, LXBlockTask<T>::make(sharedSelf(), [owner = std::move(owner), with = std::forward<F>(with)](
                                                      LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
          if (result.isSuccess()) return result;
          auto strong = owner.lock();
          if (!strong) return Error(LXTaskError::ownerDeallocated);
          return detail::invokeToResult<T>(with, *strong, *result.error());
        }));
  }
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::finally(const OperationQueue& queue, F&& execute) {
  return detail::enqueue(queue, LXBlockTask<T>::make(sharedSelf(), [execute = std::forward<F>(execute)](
                                                                      LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
    auto outcome = detail::invokeToResult<void>(execute, result);
    if (outcome.isFailure()) return *outcome.error();
    return result;
  }));
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::finally(const OperationQueue& queue, std::weak_ptr<O> owner, F&& execute) {
  return detail::enqueue(
      queue, LXBlockTask<T>::make(sharedSelf(), [owner = std::move(owner), execute = std::forward<F>(execute)](
                                                    LXBlockTask<T>&, const Result<T>& result) mutable -> Result<T> {
        auto strong = owner.lock();
        if (!strong) return result;
        auto outcome = detail::invokeToResult<void>(execute, *strong, result);
        if (outcome.isFailure()) return *outcome.error();
        return result;
      }));
}

template <class T>
template <class U, class F>
auto LXTask<T>::then(const OperationQueue& /*queue: the callback runs on the main operation queue*/, F&& execute) {
  using P = detail::ValueCallResult<T, std::decay_t<F>>;
  static_assert(LXTaskPointer<P>, "then() needs a callback that returns a task");
  using V = detail::Chosen<U, TaskResultType<P>>;
  static_assert(std::is_same_v<V, TaskResultType<P>>, "the callback's task has another value type");
  auto returned = std::make_shared<LXAsyncTask<V>>();
  returned->start();
  const auto main = detail::mainOperationQueue();
  success(main, [returned, main, execute = std::forward<F>(execute)](const auto&... value) mutable {
    execute(value...)->finally(main, detail::finishing(returned));
  })->catch_(main, [returned](const Error& error) { returned->reject(error); });
  return std::shared_ptr<LXTask<V>>(returned);
}

template <class T>
template <class U, class O, class F>
auto LXTask<T>::then(const OperationQueue& /*queue: the callback runs on the main operation queue*/,
                     std::weak_ptr<O> owner, F&& execute) {
  using P = detail::ValueCallResult<T, std::decay_t<F>, O&>;
  static_assert(LXTaskPointer<P>, "then() needs a callback that returns a task");
  using V = detail::Chosen<U, TaskResultType<P>>;
  static_assert(std::is_same_v<V, TaskResultType<P>>, "the callback's task has another value type");
  auto returned = std::make_shared<LXAsyncTask<V>>();
  returned->start();
  const auto main = detail::mainOperationQueue();
  success(main, [returned, main, owner = std::move(owner), execute = std::forward<F>(execute)](const auto&... value) mutable {
    auto strong = owner.lock();
    if (!strong) throw Error(LXTaskError::ownerDeallocated);
    execute(*strong, value...)->finally(main, detail::finishing(returned));
  })->catch_(main, [returned](const Error& error) { returned->reject(error); });
  return std::shared_ptr<LXTask<V>>(returned);
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::recover(const OperationQueue& queue, LXTaskRecoverPolicy policy, F&& attempt) {
  using Loop = detail::RecoverLoop<T, std::decay_t<F>>;
  auto loop = std::make_shared<Loop>(queue, policy, std::forward<F>(attempt));
  return startAsync([loop](const std::shared_ptr<LXAsyncTask<T>>& returned) {
    loop->run(false)->finally(detail::mainOperationQueue(), detail::finishing(returned));
  });
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::recover(const OperationQueue& queue, std::weak_ptr<O> owner,
                                              LXTaskRecoverPolicy policy, F&& attempt) {
  return recover(queue, policy, [owner = std::move(owner), attempt = std::forward<F>(attempt)](bool isRetry) mutable {
    auto strong = owner.lock();
    if (!strong) throw Error(LXTaskError::ownerDeallocated);
    return attempt(*strong, isRetry);
  });
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::wrap(const OperationQueue& queue, F&& make) {
  return async(queue, [make = std::forward<F>(make)](const std::shared_ptr<LXAsyncBlockTask<T>>& task) mutable {
    make()->finally(detail::mainOperationQueue(), detail::finishing(std::shared_ptr<LXAsyncTask<T>>(task)));
  });
}

template <class T>
template <class O, class F>
std::shared_ptr<LXTask<T>> LXTask<T>::wrap(const OperationQueue& queue, std::weak_ptr<O> owner, F&& make) {
  return async(queue, [owner = std::move(owner), make = std::forward<F>(make)](
                          const std::shared_ptr<LXAsyncBlockTask<T>>& task) mutable {
    auto strong = owner.lock();
    if (!strong) throw Error(LXTaskError::ownerDeallocated);
    make(*strong)->finally(detail::mainOperationQueue(), detail::finishing(std::shared_ptr<LXAsyncTask<T>>(task)));
  });
}

// ---- Waiting, decoding, logging, awaiting.

template <class T>
std::shared_ptr<LXAsyncTask<void>> LXTask<T>::wait(TimeInterval timeout)
  requires std::is_void_v<T>
{
  auto task = std::make_shared<LXAsyncTask<void>>();
  task->start();
  auto timer = platform::foundation::Timer::make(timeout, false, [task](platform::foundation::Timer&) { task->resolve(); });
  platform::foundation::RunLoop::main().addTimer(timer, platform::foundation::RunLoopMode::common);
  return task;
}

template <class T>
std::shared_ptr<LXWaitTask> LXTask<T>::wait(TimeInterval interval, const OperationQueue& /*queue: not used*/) {
  auto task = std::make_shared<LXWaitTask>(interval);
  task->start();
  return task;
}

template <class T>
template <class U, class F>
auto LXTask<T>::decode(F&& decodingClosure) {
  return this->template map<U>(background(), std::forward<F>(decodingClosure));
}

template <class T>
template <class U>
std::shared_ptr<LXTask<U>> LXTask<T>::decodeJSON()
  requires std::is_same_v<T, platform::foundation::Data>
{
  return this->template map<U>(background(), [](const platform::foundation::Data& data) -> Result<U> {
    return detail::JSONDecoding<U>::decode(data);
  });
}

template <class T>
template <class F>
std::shared_ptr<LXTask<T>> LXTask<T>::logError(const Logger& logger, F&& message, std::source_location where) {
  return catch_(detail::mainOperationQueue(), [logger, where, message = std::forward<F>(message)](const Error& error) mutable {
    const auto sender = Logger::logSender();
    if (!sender || !sender->isEnabled(LogLevel::error)) return;
    const Logger::Message built = message(error);
    sender->send(logger.name(), LogLevel::error, built, loggableExtra(error), where.file_name(), where.line(),
                 where.function_name());
  });
}

template <class T>
detail::TaskAwaiter<T> LXTask<T>::get() {
  return detail::TaskAwaiter<T>(sharedSelf());
}

// ---- Combinators.

template <LXTaskPointer PA, LXTaskPointer PB, LXTaskPointer... More>
auto zip(const OperationQueue& queue, const PA& a, const PB& b, const More&... more) {
  static_assert(sizeof...(More) <= 2, "zip combines 2 to 4 tasks");
  using V = std::tuple<detail::ValueOrEmpty<TaskResultType<PA>>, detail::ValueOrEmpty<TaskResultType<PB>>,
                       detail::ValueOrEmpty<TaskResultType<More>>...>;
  return LXTask<V>::sync(queue, a, b, more..., [](LXBlockTask<V>&, const auto&... results) -> Result<V> {
    return zip(results...);
  });
}

template <class S>
  requires LXTaskPointer<std::ranges::range_value_t<S>>
auto zip(const OperationQueue& queue, const S& tasks) {
  using P = std::ranges::range_value_t<S>;
  using E = detail::ValueOrEmpty<TaskResultType<P>>;
  std::vector<P> inputs(std::ranges::begin(tasks), std::ranges::end(tasks));
  return LXTask<std::vector<E>>::sync(queue, inputs, [inputs](LXBlockTask<std::vector<E>>&) -> Result<std::vector<E>> {
    std::vector<E> values;
    std::vector<Error> errors;
    values.reserve(inputs.size());
    for (const auto& input : inputs) {
      const auto& result = input->result().get();
      if (result.isFailure()) {
        errors.push_back(*result.error());
      } else if (errors.empty()) {
        if constexpr (std::is_same_v<E, std::monostate>) {
          values.emplace_back();
        } else {
          values.push_back(result.get());
        }
      }
    }
    if (!errors.empty()) return Error(ErrorList(std::move(errors)));
    return values;
  });
}

template <LXTaskPointer P, LXTaskPointer... More>
  requires(std::is_same_v<TaskResultType<P>, TaskResultType<More>> && ...)
std::shared_ptr<LXTask<TaskResultType<P>>> race(const P& first, const More&... more) {
  using T = TaskResultType<P>;
  return LXTask<T>::startAsync([&](const std::shared_ptr<LXAsyncTask<T>>& returned) {
    const auto decide = [&returned](const auto& input) {
      input->finally(detail::mainOperationQueue(), [returned](const Result<T>& result) {
        if (!returned->isFinished()) returned->finish(result);
      });
    };
    decide(first);
    (decide(more), ...);
  });
}

template <class X, class F>
  requires LXTaskProtocol<X>
std::shared_ptr<X> getPendingOrCreate(std::shared_ptr<X>& variable, F&& create) {
  if (variable && !variable->isFinished()) return variable;
  variable = std::forward<F>(create)();
  return variable;
}

}  // namespace lx::foundation

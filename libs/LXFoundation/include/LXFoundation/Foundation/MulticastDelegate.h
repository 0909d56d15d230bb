#pragma once

// MulticastDelegate<D>: the listener list of the system, holding its listeners weakly.
//
// Guarantees:
// - The list holds each listener object at most once and never keeps one alive. An entry
//   whose listener went away may stay until the list drops it (on a later add or remove);
//   isEmpty() still counts it, hasActiveListeners() does not.
// - Each pass (execute, reduce, allSucceeded, the asynchronous forms) works on a snapshot
//   taken when it starts: the live listeners, held strongly for the pass, in the list's
//   order, on which callers must not rely. A listener removed during a pass is still called.
// - The list takes no lock: its owner serialises every use of one list. executeAsync(queue,
//   ...) takes its snapshot on `queue` when the work runs, so that queue must be one that
//   serialises the list's use.
// - In the counted forms (executeAsync with a completion, reduceAsync) every listener calls
//   its done or report callback exactly once, on any thread; the completion then runs once,
//   on the thread of the last call (or before the call returns when nobody is left).
//
//   MulticastDelegate<DocumentListener> listeners;
//   listeners.add(listener);
//   listeners.execute([&](DocumentListener& l) { l.documentDidChange(document); });

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {

// What a component hands out when its clients may only subscribe and unsubscribe.
template <class D>
class DelegateSubscription {
 public:
  using Delegate = D;

  virtual ~DelegateSubscription() = default;
  virtual void add(const std::shared_ptr<Delegate>& listener) = 0;
  virtual void remove(const std::shared_ptr<Delegate>& listener) = 0;
};

template <class D>
class MulticastDelegate final : public DelegateSubscription<D> {
 public:
  using Delegate = D;

  MulticastDelegate() : delegates_(std::make_shared<Table>()) {}
  MulticastDelegate(const MulticastDelegate&) = delete;
  MulticastDelegate& operator=(const MulticastDelegate&) = delete;

  // Adds `listener`; one already there stays once.
  void add(const std::shared_ptr<Delegate>& listener) override;
  // Removes `listener`; one not there changes nothing.
  void remove(const std::shared_ptr<Delegate>& listener) override;
  void removeAll() { delegates_->clear(); }

  // A snapshot of the live listeners.
  [[nodiscard]] std::vector<std::shared_ptr<Delegate>> active() const { return snapshot(*delegates_); }
  // Whether the list has no entries, counting those of listeners that went away.
  [[nodiscard]] bool isEmpty() const { return delegates_->empty(); }
  // Whether a listener is still alive.
  [[nodiscard]] bool hasActiveListeners() const;

  // Calls callback(listener) for each listener, on the calling thread.
  template <class F>
  void execute(F&& callback) const {
    for (const auto& listener : active()) callback(*listener);
  }
  // combine(...combine(combine(initial, transform(l1)), transform(l2))..., transform(ln)).
  template <class U, class Combine, class Transform>
  U reduce(U initial, Combine&& combine, Transform&& transform) const {
    for (const auto& listener : active()) initial = combine(std::move(initial), transform(*listener));
    return initial;
  }
  // Asks every listener, also after a false answer; true when all said true (or there are none).
  template <class F>
  bool allSucceeded(F&& predicate) const {
    bool all = true;
    for (const auto& listener : active()) all = predicate(*listener) && all;
    return all;
  }
  // Asks every listener, also after a true answer; true when one said true.
  template <class F>
  bool atLeastOneSucceeded(F&& predicate) const {
    bool any = false;
    for (const auto& listener : active()) any = predicate(*listener) || any;
    return any;
  }

  // Submits one block to `queue` and returns at once; the block keeps the entries alive and
  // runs execute(callback) there.
  void executeAsync(const platform::foundation::DispatchQueue& queue, std::function<void(Delegate&)> callback) const;

  // Calls callback(listener) -> task of no value (or null, to leave the listener out) for each
  // listener, and returns a task on asyncTrampoline() that succeeds once every returned task
  // finished, whatever their outcome. It schedules none of the listeners' tasks.
  template <class F>
    requires LXTaskPointer<std::invoke_result_t<F&, Delegate&>>
  std::shared_ptr<LXTask<void>> executeAsync(F&& callback) const;

  // Calls callback(listener, done) for each listener; completionHandler() runs once every
  // listener called done().
  template <class C, class F>
    requires std::invocable<C&>
  void executeAsync(C&& completionHandler, F&& callback) const;

  // Calls callback(listener, report) for each listener; each report(value) folds the value
  // into the running value with combine under a lock; completionHandler(running value) runs
  // once every listener reported (at once with `initial` when there are none).
  template <class U, class Combine, class Completion, class F>
  void reduceAsync(U initial, Combine combine, Completion completionHandler, F&& callback) const;

 private:
  struct Entry {
    const Delegate* address;
    std::weak_ptr<Delegate> listener;
  };
  using Table = std::vector<Entry>;

  static std::vector<std::shared_ptr<Delegate>> snapshot(const Table& table);

  std::shared_ptr<Table> delegates_;
};

template <class D>
void MulticastDelegate<D>::add(const std::shared_ptr<Delegate>& listener) {
  if (!listener) return;
  std::erase_if(*delegates_, [](const Entry& entry) { return entry.listener.expired(); });
  for (const auto& entry : *delegates_) {
    if (entry.address == listener.get()) return;
  }
  delegates_->push_back(Entry{listener.get(), listener});
}

template <class D>
void MulticastDelegate<D>::remove(const std::shared_ptr<Delegate>& listener) {
  if (!listener) return;
  std::erase_if(*delegates_, [&](const Entry& entry) {
    return entry.listener.expired() || entry.address == listener.get();
  });
}

template <class D>
bool MulticastDelegate<D>::hasActiveListeners() const {
  for (const auto& entry : *delegates_) {
    if (!entry.listener.expired()) return true;
  }
  return false;
}

template <class D>
std::vector<std::shared_ptr<D>> MulticastDelegate<D>::snapshot(const Table& table) {
  std::vector<std::shared_ptr<Delegate>> live;
  live.reserve(table.size());
  for (const auto& entry : table) {
    if (auto listener = entry.listener.lock()) live.push_back(std::move(listener));
  }
  return live;
}

template <class D>
void MulticastDelegate<D>::executeAsync(const platform::foundation::DispatchQueue& queue,
                                        std::function<void(Delegate&)> callback) const {
  queue.async([table = delegates_, callback = std::move(callback)] {
    for (const auto& listener : snapshot(*table)) callback(*listener);
  });
}

template <class D>
template <class F>
  requires LXTaskPointer<std::invoke_result_t<F&, D&>>
std::shared_ptr<LXTask<void>> MulticastDelegate<D>::executeAsync(F&& callback) const {
  std::vector<std::shared_ptr<Operation>> tasks;
  for (const auto& listener : active()) {
    if (auto task = callback(*listener)) tasks.push_back(std::move(task));
  }
  return LXTask<void>::sync(asyncTrampoline(), tasks, [](LXBlockTask<void>&) {});
}

template <class D>
template <class C, class F>
  requires std::invocable<C&>
void MulticastDelegate<D>::executeAsync(C&& completionHandler, F&& callback) const {
  struct Countdown {
    explicit Countdown(std::decay_t<C> completion) : completion(std::move(completion)) {}
    std::atomic<std::int32_t> pending{1};
    std::decay_t<C> completion;
  };
  auto countdown = std::make_shared<Countdown>(std::forward<C>(completionHandler));
  const std::function<void()> done = [countdown] {
    if (countdown->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) countdown->completion();
  };
  for (const auto& listener : active()) {
    countdown->pending.fetch_add(1, std::memory_order_seq_cst);
    callback(*listener, done);
  }
  done();
}

template <class D>
template <class U, class Combine, class Completion, class F>
void MulticastDelegate<D>::reduceAsync(U initial, Combine combine, Completion completionHandler, F&& callback) const {
  struct Reduction {
    Reduction(U initial, Combine combine, Completion completion)
        : running(std::move(initial)), combine(std::move(combine)), completion(std::move(completion)) {}
    Lock lock;
    U running;
    Combine combine;
    Completion completion;
    std::atomic<std::int32_t> pending{1};

    void leave() {
      if (pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      U result = lock.sync([this] { return running; });
      completion(std::move(result));
    }
  };
  auto reduction = std::make_shared<Reduction>(std::move(initial), std::move(combine), std::move(completionHandler));
  const std::function<void(U)> report = [reduction](U value) {
    reduction->lock.sync([&] { reduction->running = reduction->combine(reduction->running, std::move(value)); });
    reduction->leave();
  };
  for (const auto& listener : active()) {
    reduction->pending.fetch_add(1, std::memory_order_seq_cst);
    callback(*listener, report);
  }
  reduction->leave();
}

}  // namespace lx::foundation

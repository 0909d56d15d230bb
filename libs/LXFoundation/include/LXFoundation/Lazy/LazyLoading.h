#pragma once

// LazyLoading<V>: a value loaded once on an executor, ahead of time in the background or,
// when read before it is ready, synchronously while the reader waits.
//
// Guarantees:
// - The setup block runs on the executor, under the object's (recursive) lock, only while no
//   value is held; once a value is held it runs no more. It receives a cancellation token
//   that reads cancelled once the attempt it belongs to is over, and gives none only when it
//   gave up because of that.
// - value() waits for a synchronous load when no value is held; if that load leaves none,
//   the process ends ("Setup block should not fail unless cancelled."). Reads may come from
//   any thread; the lock is never held while the executor runs work.
// - ensureIsLoadedAsync() schedules one background load per call that finds no value; a load
//   that finds a value made by an earlier one does nothing. A load that runs after the object
//   is gone does nothing.
// - setValue() loads first if nothing was loaded, then replaces the value.
// - A setup block must not read another LazyLoading that is not loaded yet and uses the same
//   executor: its synchronous load would wait for the executor running the setup block.
// - Objects are made with std::make_shared (background loads and trackers hold them weakly).
//
//   auto dictionary = LazyLoading<Dictionary>::load(Launch::ready, tracker,
//       LazyLoading<Dictionary>::backgroundQueueExecutor("dictionary"),
//       [](const CancellationToken& token) -> std::optional<Dictionary> { return readDictionary(token); });
//   const Dictionary words = dictionary->value();

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/ProcessInfo.h"
#include "LXFoundation/Foundation/Cancellation.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Lazy/LazyLoadingExecutor.h"
#include "LXFoundation/Lazy/MonotonicFlowTracker.h"

namespace lx::foundation {

template <class V>
class LazyLoading final : public MonotonicFlowPhaseObserver, public std::enable_shared_from_this<LazyLoading<V>> {
 public:
  using Value = V;
  // Gives the value, or none when it gave up because the token was cancelled.
  using SetupBlock = std::function<std::optional<Value>(const CancellationToken&)>;

  // Loads nothing yet.
  LazyLoading(std::shared_ptr<LazyLoadingExecutor> executor, SetupBlock setupBlock)
      : setupBlock_(std::move(setupBlock)), executor_(std::move(executor)) {}
  LazyLoading(const LazyLoading&) = delete;
  LazyLoading& operator=(const LazyLoading&) = delete;

  // An executor whose works run, one at a time, as background activities of the process.
  [[nodiscard]] static std::shared_ptr<LazyLoadingExecutor> backgroundTaskExecutor(std::string label) {
    return std::make_shared<BackgroundTaskLazyLoadingExecutor>(std::move(label),
                                                               platform::foundation::ProcessInfo::processInfo());
  }
  // An executor with a serial dispatch queue named `label`.
  [[nodiscard]] static std::shared_ptr<LazyLoadingExecutor> backgroundQueueExecutor(std::string label) {
    return std::make_shared<DispatchQueueLazyLoadingExecutor>(std::move(label));
  }

  // A LazyLoading that starts loading in the background once `tracker` has reached `phase`
  // (at once if it already has). The tracker holds it weakly: the caller keeps it.
  template <MonotonicFlowPhase Phase>
  [[nodiscard]] static std::shared_ptr<LazyLoading> load(const Phase& phase, MonotonicFlowTracker<Phase>& tracker,
                                                         std::shared_ptr<LazyLoadingExecutor> executor,
                                                         SetupBlock setup) {
    auto loading = std::make_shared<LazyLoading>(std::move(executor), std::move(setup));
    if (!(tracker.currentPhase() < phase)) {
      loading->ensureIsLoadedAsync();
      return loading;
    }
    tracker.addObserver(loading, phase);
    // The phase may have been reached between the first look and the registration.
    if (!(tracker.currentPhase() < phase)) loading->ensureIsLoadedAsync();
    return loading;
  }

  // The value, loaded synchronously on the executor if none is held yet.
  [[nodiscard]] Value value() {
    {
      std::lock_guard guard(lock_);
      if (cachedValue_) return *cachedValue_;
    }
    {
      CancellationSource source;
      executor_->sync([this, &source] { loadStep(source.token()); });
    }
    std::lock_guard guard(lock_);
    return forceUnwrap(cachedValue_, "Setup block should not fail unless cancelled.");
  }
  // Loads as value() does if nothing was loaded, then replaces the value.
  void setValue(Value value) {
    if (!isValueLoaded()) (void)this->value();
    std::lock_guard guard(lock_);
    cachedValue_ = std::move(value);
  }
  [[nodiscard]] bool isValueLoaded() const {
    std::lock_guard guard(lock_);
    return cachedValue_.has_value();
  }
  [[nodiscard]] std::optional<Value> valueIfLoaded() const {
    std::lock_guard guard(lock_);
    return cachedValue_;
  }

  // Schedules a background load unless a value is held.
  void ensureIsLoadedAsync() {
    {
      std::lock_guard guard(lock_);
      if (cachedValue_) return;
    }
    auto source = std::make_shared<CancellationSource>();
    executor_->async([weak = this->weak_from_this(), source] {
      if (auto loading = weak.lock()) loading->loadStep(source->token());
    });
  }

  // Starts the background load (the phase it waited for has been passed).
  void monotonicFlowPhaseFinished() override { ensureIsLoadedAsync(); }

 private:
  void loadStep(const CancellationToken& token) {
    std::lock_guard guard(lock_);
    if (!cachedValue_) cachedValue_ = setupBlock_(token);
  }

  SetupBlock setupBlock_;
  std::shared_ptr<LazyLoadingExecutor> executor_;
  std::optional<Value> cachedValue_;
  mutable std::recursive_mutex lock_;
};

}  // namespace lx::foundation

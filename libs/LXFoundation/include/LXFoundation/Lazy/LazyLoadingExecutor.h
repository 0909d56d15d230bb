#pragma once

// Where a LazyLoading runs its loads: one work at a time, synchronously or in the background.
//
// Guarantees:
// - sync() returns once the work has run; async() returns at once and the work runs later.
// - DispatchQueueLazyLoadingExecutor: the works run one at a time, in order, on its serial
//   queue.
// - BackgroundTaskLazyLoadingExecutor: each work is an operation of its own queue (at most one
//   at a time) and runs on the shared utility queue as an expiring activity of the process;
//   sync() first waits for the works already queued. Its queue is made on first use.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/DispatchQueue.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/ProcessInfo.h"

namespace lx::foundation {

class LazyLoadingExecutor {
 public:
  virtual ~LazyLoadingExecutor() = default;
  // Runs `work` and returns when it has finished.
  virtual void sync(const std::function<void()>& work) = 0;
  // Arranges for `work` to run later and returns at once.
  virtual void async(std::function<void()> work) = 0;
};

class DispatchQueueLazyLoadingExecutor final : public LazyLoadingExecutor {
 public:
  // Makes a serial queue named `label`.
  explicit DispatchQueueLazyLoadingExecutor(std::string label) : queue_(std::move(label)) {}

  void sync(const std::function<void()>& work) override { queue_.sync(work); }
  void async(std::function<void()> work) override { queue_.async(std::move(work)); }

  [[nodiscard]] const platform::foundation::DispatchQueue& queue() const { return queue_; }

 private:
  platform::foundation::DispatchQueue queue_;
};

class BackgroundTaskLazyLoadingExecutor final : public LazyLoadingExecutor {
 public:
  BackgroundTaskLazyLoadingExecutor(std::string name, const platform::foundation::ProcessInfo& processInfo)
      : name_(std::move(name)), processInfo_(processInfo) {}

  void sync(const std::function<void()>& work) override;
  void async(std::function<void()> work) override;

  [[nodiscard]] const std::string& name() const { return name_; }
  // The queue of the works: named after name(), default quality of service, one at a time.
  [[nodiscard]] platform::foundation::OperationQueue operationQueue();

 private:
  std::string name_;
  const platform::foundation::ProcessInfo& processInfo_;
  std::once_flag queueMade_;
  std::optional<platform::foundation::OperationQueue> operationQueue_;
};

}  // namespace lx::foundation

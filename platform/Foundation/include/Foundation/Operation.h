#pragma once

// Operations: units of work with dependencies, cancellation and observable state.
//
// Guarantees:
// - An operation is ready when every dependency has finished, or once it is cancelled
//   (dependencies of a cancelled operation no longer hold it back).
// - start() of a synchronous operation runs main() unless cancelled and reports it finished
//   afterwards; a cancelled operation that is started finishes without running main().
//   An exception from main() is reported through the log handler and the operation still
//   finishes.
// - An asynchronous operation (isAsynchronous() true) reports its own state: it overrides
//   start(), isExecuting() and isFinished(), and announces changes with willChangeValue /
//   didChangeValue. Its queue and its dependents learn that it finished from
//   didChangeValue(Key::isFinished) while isFinished() is true; the first such notice counts.
// - Observers see every will/did notice, on the thread that sends it, in the order sent.
// - An operation can be enqueued once; its queue keeps it, and itself, alive until it finished.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Block.h"
#include "Foundation/QualityOfService.h"

namespace platform::foundation {

namespace detail {
class OperationQueueImpl;
}

class Operation : public std::enable_shared_from_this<Operation> {
 public:
  // The observable state keys.
  enum class Key { isExecuting, isFinished, isReady, isCancelled };
  enum class Change { will, did };
  using Observer = std::function<void(Operation&, Key, Change)>;

  // "isExecuting", "isFinished", "isReady", "isCancelled".
  [[nodiscard]] static std::string_view keyName(Key key);

  Operation();
  virtual ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // Runs the operation on the calling thread; queues call it. Starting an operation twice,
  // or one that is not ready, is a programming error (std::logic_error).
  virtual void start();
  // The work of a synchronous operation. The default does nothing.
  virtual void main();

  [[nodiscard]] virtual bool isExecuting() const;
  [[nodiscard]] virtual bool isFinished() const;
  [[nodiscard]] virtual bool isAsynchronous() const;
  [[nodiscard]] bool isConcurrent() const { return isAsynchronous(); }
  [[nodiscard]] bool isReady() const;
  [[nodiscard]] bool isCancelled() const noexcept;

  // Sets the cancelled flag (only that); the operation becomes ready.
  virtual void cancel();

  // The operation will not start before `operation` finished. Adding itself, or one it
  // already has, does nothing.
  void addDependency(const std::shared_ptr<Operation>& operation);
  void removeDependency(const std::shared_ptr<Operation>& operation);
  [[nodiscard]] std::vector<std::shared_ptr<Operation>> dependencies() const;

  // Runs once on a global queue after the operation finished.
  void setCompletionBlock(Block block);

  // Blocks until the operation finished. Do not call it where the operation needs the
  // calling thread to finish (an operation of the main queue, on the main thread).
  void waitUntilFinished();

  [[nodiscard]] std::string name() const;
  void setName(std::string name);
  [[nodiscard]] QualityOfService qualityOfService() const;
  void setQualityOfService(QualityOfService qos);

  // Observation of the state keys. The identifier removes the observer.
  [[nodiscard]] std::uint64_t addObserver(Observer observer);
  void removeObserver(std::uint64_t identifier);

 protected:
  // Announce a change of a state key; subclasses that report their own state call these
  // around every change, outside their own locks.
  void willChangeValue(Key key);
  void didChangeValue(Key key);

 private:
  friend class detail::OperationQueueImpl;
  enum class State { created, executing, finished };

  void handleFinished();
  void dependencyFinished();
  void notifyQueueReadinessChanged();

  mutable std::mutex mutex_;
  std::condition_variable finishedCondition_;
  std::vector<std::shared_ptr<Operation>> dependencies_;
  std::vector<std::weak_ptr<Operation>> dependents_;
  std::shared_ptr<detail::OperationQueueImpl> queue_;  // held while enqueued and unfinished
  std::uint64_t queueSequence_ = 0;
  std::uint64_t queueReadyTicket_ = 0;  // guarded by the queue's mutex
  Block completionBlock_;
  std::string name_;
  QualityOfService qos_ = QualityOfService::default_;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers_;
  std::uint64_t nextObserverId_ = 1;
  bool finishHandled_ = false;
  bool startCalled_ = false;

  std::atomic<State> state_{State::created};
  std::atomic<bool> cancelled_{false};
};

// An operation that runs one block.
class BlockOperation : public Operation {
 public:
  explicit BlockOperation(Block block) : block_(std::move(block)) {}
  [[nodiscard]] static std::shared_ptr<BlockOperation> make(Block block) {
    return std::make_shared<BlockOperation>(std::move(block));
  }
  void main() override {
    if (block_) block_();
  }

 private:
  Block block_;
};

}  // namespace platform::foundation

#pragma once

// Operation queues: run operations once they are ready, at most a given number at a time.
//
// Guarantees:
// - Ready operations start in the order they were added; an operation that becomes ready
//   later starts after those already waiting to start.
// - At most maxConcurrentOperationCount operations execute at once (asynchronous ones count
//   until they report finished); -1 lets the queue decide.
// - The main queue runs its operations one at a time on the main dispatch queue, so on the
//   main thread while the main run loop runs.
// - Other queues run operations on the global dispatch queue of their quality of service.
// - A queue whose last handle goes away still runs every operation it was given.
// - Handles are cheap to copy; copies name the same queue.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Block.h"
#include "Foundation/Operation.h"
#include "Foundation/QualityOfService.h"

namespace platform::foundation {

namespace detail {
class OperationQueueImpl;
}

class OperationQueue {
 public:
  static constexpr int defaultMaxConcurrentOperationCount = -1;

  OperationQueue();
  OperationQueue(std::string name, QualityOfService qos, int maxConcurrentOperationCount);

  [[nodiscard]] static OperationQueue main();
  // The queue running the calling operation, if any.
  [[nodiscard]] static std::optional<OperationQueue> current();

  // Enqueues `operation`. Enqueuing one that is already in a queue, executing or finished
  // is a programming error (std::invalid_argument).
  void addOperation(const std::shared_ptr<Operation>& operation) const;
  void addOperation(Block block) const;
  // Enqueues all of them; when `waitUntilFinished`, blocks until all of them finished.
  void addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished) const;

  // Cancels every operation in the queue.
  void cancelAllOperations() const;
  // Blocks until the queue holds no operation. Not on the main thread for the main queue.
  void waitUntilAllOperationsAreFinished() const;

  [[nodiscard]] std::string name() const;
  void setName(std::string name) const;
  [[nodiscard]] QualityOfService qualityOfService() const;
  void setQualityOfService(QualityOfService qos) const;
  [[nodiscard]] int maxConcurrentOperationCount() const;
  void setMaxConcurrentOperationCount(int count) const;
  // A suspended queue starts no operation; those running go on.
  [[nodiscard]] bool isSuspended() const;
  void setSuspended(bool suspended) const;

  // Operations enqueued and not yet finished, in the order they were added.
  [[nodiscard]] std::vector<std::shared_ptr<Operation>> operations() const;
  [[nodiscard]] std::size_t operationCount() const;

  friend bool operator==(const OperationQueue& a, const OperationQueue& b) { return a.impl_ == b.impl_; }

  explicit OperationQueue(std::shared_ptr<detail::OperationQueueImpl> impl);

 private:
  std::shared_ptr<detail::OperationQueueImpl> impl_;
};

}  // namespace platform::foundation

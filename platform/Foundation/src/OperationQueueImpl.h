#pragma once

// The state behind OperationQueue handles.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Foundation/Operation.h"
#include "Foundation/QualityOfService.h"

namespace platform::foundation::detail {

class OperationQueueImpl : public std::enable_shared_from_this<OperationQueueImpl> {
 public:
  OperationQueueImpl(std::string name, QualityOfService qos, int maxConcurrent, bool isMain);

  void add(const std::shared_ptr<Operation>& operation);
  // An operation of this queue may have become ready (a dependency finished or went away,
  // or it was cancelled).
  void operationMayBeReady(const std::shared_ptr<Operation>& operation);
  // An operation of this queue finished.
  void operationFinished(Operation& operation);
  void startReadyOperations();

  static OperationQueueImpl* current();

  mutable std::mutex mutex;
  std::condition_variable emptied;
  std::string name;
  QualityOfService qos;
  int maxConcurrent;
  bool suspended = false;
  const bool isMain;
  // Unfinished operations by the order they were added. Those not yet started are either
  // waiting for a dependency, by the order they were added, or ready, by the order they
  // became ready.
  std::map<std::uint64_t, std::shared_ptr<Operation>> unfinished;
  std::map<std::uint64_t, std::shared_ptr<Operation>> waiting;
  std::map<std::uint64_t, std::shared_ptr<Operation>> ready;
  std::size_t executing = 0;
  std::uint64_t nextSequence = 1;
  std::uint64_t nextReadyTicket = 1;

 private:
  // Moves `operation` into `ready` behind those already there. Needs the lock.
  void makeReadyLocked(std::shared_ptr<Operation> operation);
};

}  // namespace platform::foundation::detail

#pragma once

// MainQueueChecker: whether the caller runs on the main dispatch queue.
//
// Guarantees:
// - The first checker (or the first main-queue-bound task that runs) attaches a marker to
//   the main dispatch queue, once per process, safely from any thread.
// - isCalledOnMainQueue() looks at the queue running the caller, not at the thread: it is
//   true in blocks of the main queue, of queues that target it, and in operations of the
//   main operation queue; false on the main thread outside any queue and on every other
//   queue. Reading it attaches nothing.

namespace lx::foundation {

class MainQueueChecker {
 public:
  // Makes sure the main queue carries the marker.
  MainQueueChecker();

  [[nodiscard]] bool isCalledOnMainQueue() const;
};

}  // namespace lx::foundation

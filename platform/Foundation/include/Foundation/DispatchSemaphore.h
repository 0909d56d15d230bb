#pragma once

// A counting semaphore: signal() adds one, wait() takes one, blocking while none is left.
// Waiters are woken in no particular order. Timed waits use the installed clock.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Foundation/DispatchTime.h"

namespace platform::foundation {

class DispatchSemaphore {
 public:
  explicit DispatchSemaphore(std::int64_t value);
  DispatchSemaphore(const DispatchSemaphore&) = delete;
  DispatchSemaphore& operator=(const DispatchSemaphore&) = delete;

  // Adds one; returns whether a waiter was woken.
  bool signal();
  void wait();
  DispatchTimeoutResult wait(DispatchTime deadline);

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  std::int64_t value_;
  std::int64_t waiters_ = 0;
};

}  // namespace platform::foundation

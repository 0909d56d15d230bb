#include "Foundation/DispatchSemaphore.h"

namespace platform::foundation {

DispatchSemaphore::DispatchSemaphore(std::int64_t value) : value_(value) {}

bool DispatchSemaphore::signal() {
  bool wokeWaiter = false;
  {
    std::lock_guard lock(mutex_);
    ++value_;
    wokeWaiter = waiters_ > 0;
  }
  if (wokeWaiter) available_.notify_one();
  return wokeWaiter;
}

void DispatchSemaphore::wait() { wait(DispatchTime::distantFuture()); }

DispatchTimeoutResult DispatchSemaphore::wait(DispatchTime deadline) {
  std::unique_lock lock(mutex_);
  ++waiters_;
  const bool acquired = Clock::waitUntil(lock, available_, deadline.instant, [this] { return value_ > 0; });
  --waiters_;
  if (!acquired) return DispatchTimeoutResult::timedOut;
  --value_;
  return DispatchTimeoutResult::success;
}

}  // namespace platform::foundation

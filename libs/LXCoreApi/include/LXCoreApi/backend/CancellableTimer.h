#pragma once

// A one-shot delay on the calling thread's run loop (the main one in practice).
//
// - schedule() replaces a pending run; cancel() forgets it; cancelling an idle timer does
//   nothing. Ending the timer cancels its pending run.

#include <functional>
#include <memory>

#include "LXFoundation/FoundationExtensions/TimerToken.h"

namespace lx::coreapi {

class CancellableTimer {
 public:
  CancellableTimer() = default;

  // Runs `action` once after `seconds`, unless cancelled or rescheduled before.
  void schedule(double seconds, std::function<void()> action);
  void cancel();
  [[nodiscard]] bool isScheduled() const { return token_ && token_->isValid(); }

 private:
  std::shared_ptr<foundation::InvalidationToken> token_;
};

}  // namespace lx::coreapi

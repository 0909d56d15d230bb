#include "LXCoreApi/backend/CancellableTimer.h"

namespace lx::coreapi {

void CancellableTimer::schedule(double seconds, std::function<void()> action) {
  cancel();
  token_ = foundation::scheduledTimerToken(seconds, false,
                                           [action = std::move(action)](foundation::Timer&) {
                                             // The action may reschedule this timer, which ends the
                                             // closure that holds it: run a copy.
                                             auto run = action;
                                             run();
                                           });
}

void CancellableTimer::cancel() {
  if (token_) token_->invalidate();
  token_.reset();
}

}  // namespace lx::coreapi

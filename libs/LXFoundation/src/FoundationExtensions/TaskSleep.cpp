#include "LXFoundation/FoundationExtensions/TaskSleep.h"

#include <atomic>
#include <cmath>
#include <coroutine>
#include <limits>
#include <memory>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/LXTaskError.h"

namespace lx::foundation {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::DispatchTime;

// One sleep. Whoever ends it first (the deadline or a cancellation) records how it ended and
// resumes the coroutine, unless await_suspend has not finished yet: then await_suspend sees
// it and does not suspend at all.
struct SleepState {
  enum Phase { arming, armed, ended };

  std::atomic<bool> claimed{false};
  std::atomic<int> phase{arming};
  bool cancelled = false;
  std::coroutine_handle<> handle;
  std::shared_ptr<AsyncCancellation> cancellation;
  std::uint64_t handlerId = 0;

  void end(bool byCancellation) {
    if (claimed.exchange(true, std::memory_order_acq_rel)) return;
    cancelled = byCancellation;
    if (!byCancellation && cancellation && handlerId != 0) cancellation->removeHandler(handlerId);
    if (phase.exchange(ended, std::memory_order_acq_rel) == armed) handle.resume();
  }
};

struct SleepAwaiter {
  std::uint64_t nanoseconds;
  std::shared_ptr<SleepState> state = std::make_shared<SleepState>();

  [[nodiscard]] bool await_ready() const noexcept { return false; }

  template <class P>
  bool await_suspend(std::coroutine_handle<P> caller) {
    state->handle = caller;
    if constexpr (std::derived_from<P, AsyncPromiseBase>) state->cancellation = caller.promise().cancellation();
    if (state->cancellation) {
      state->handlerId = state->cancellation->addHandler([weak = std::weak_ptr(state)] {
        if (auto sleeping = weak.lock()) sleeping->end(true);
      });
    }
    const DispatchTime deadline =
        nanoseconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? DispatchTime::distantFuture()
            : DispatchTime::now() + std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
    DispatchQueue::global().asyncAfter(deadline, [sleeping = state] { sleeping->end(false); });
    return state->phase.exchange(SleepState::armed, std::memory_order_acq_rel) != SleepState::ended;
  }

  void await_resume() const {
    if (state->cancelled) throw Error(LXTaskError::cancelled);
  }
};

}  // namespace

Result<std::uint64_t> sleepNanoseconds(platform::foundation::TimeInterval seconds) {
  const double nanoseconds = seconds * 1e9;
  // 2^64 is exactly representable; every double below it converts without overflow.
  if (!std::isfinite(nanoseconds) || nanoseconds < 0 || nanoseconds >= 18446744073709551616.0) {
    return GenericError("Sleep duration must be finite, not negative and below 2^64 nanoseconds");
  }
  return static_cast<std::uint64_t>(nanoseconds);
}

Async<void> sleep(platform::foundation::TimeInterval seconds) {
  // A named awaiter: GCC 12 may destroy a temporary awaiter of a co_await twice.
  SleepAwaiter awaiter{sleepNanoseconds(seconds).get()};
  co_await awaiter;
}

}  // namespace lx::foundation

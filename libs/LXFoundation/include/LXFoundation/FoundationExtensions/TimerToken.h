#pragma once

// Run-loop timers whose lifetime is tied to a token.
//
// Guarantees:
// - An InvalidationToken owns one timer. The timer lives until the first of: invalidate()
//   on the token, the end of the last reference to the token, or (for a non-repeating
//   timer) its single firing. After that it never fires again; the token may still answer
//   reads of the ended timer.
// - A timer's block runs on the thread of the run loop it was scheduled on. The forms
//   without a run loop use the calling thread's run loop in the default mode, so they are
//   called on a thread whose run loop runs (the main thread in practice).
// - Release tokens, and call invalidate(), on the thread of the timer's run loop: a firing
//   already under way on that loop's thread finishes otherwise.
//
//   std::shared_ptr<InvalidationToken> heartbeat =
//       scheduledTimerToken(60, true, [this](Timer&) { sendHeartbeat(); });
//   heartbeat.reset();  // stops it

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"
#include "LXFoundation/Foundation/WeakReference.h"

namespace lx::foundation {

using platform::foundation::RunLoop;
using platform::foundation::RunLoopMode;
using platform::foundation::Timer;
using platform::foundation::TimeInterval;

class InvalidationToken {
 public:
  // `timer` must not be null.
  explicit InvalidationToken(std::shared_ptr<Timer> timer);
  // Invalidates the timer.
  ~InvalidationToken();
  InvalidationToken(const InvalidationToken&) = delete;
  InvalidationToken& operator=(const InvalidationToken&) = delete;

  // Ends the timer; again, or on a timer that already ended, does nothing more.
  void invalidate();
  // Fires the timer now: a non-repeating timer then ends; a repeating one keeps its schedule.
  void fire();

  // Read access to the timer and its properties.
  [[nodiscard]] const Timer& timer() const { return *timer_; }
  [[nodiscard]] bool isValid() const { return timer_->isValid(); }
  [[nodiscard]] platform::foundation::MonotonicTime fireDate() const { return timer_->fireDate(); }
  [[nodiscard]] TimeInterval timeInterval() const { return timer_->timeInterval(); }
  [[nodiscard]] TimeInterval tolerance() const { return timer_->tolerance(); }

 private:
  std::shared_ptr<Timer> timer_;
};

// A timer of `interval` seconds on the calling thread's run loop in the default mode.
[[nodiscard]] std::shared_ptr<InvalidationToken> scheduledTimerToken(TimeInterval interval, bool repeats,
                                                                     Timer::Handler block);
// A timer of `interval` seconds on `runLoop` in `mode`.
[[nodiscard]] std::shared_ptr<InvalidationToken> scheduledTimerToken(TimeInterval interval, bool repeats,
                                                                     RunLoop& runLoop, RunLoopMode mode,
                                                                     Timer::Handler block);
// As scheduledTimerToken with a run loop, giving the timer itself; the caller invalidates it.
std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, RunLoop& runLoop, RunLoopMode mode,
                                      Timer::Handler block);
// A token that owns an existing timer.
[[nodiscard]] std::shared_ptr<InvalidationToken> autoInvalidate(std::shared_ptr<Timer> timer);

// A timer on the calling thread's run loop in the default mode that sends `selector` to
// `target` on each firing, through a WeakTarget: the timer does not keep the target alive.
// The selector takes the timer, and the user information too if it wants it. The first
// firing after the target has gone invalidates the timer; owners should invalidate it when
// the target goes away.
template <class T, class Selector>
  requires std::is_member_function_pointer_v<Selector> &&
           (std::invocable<Selector, T&, Timer&> || std::invocable<Selector, T&, Timer&, const std::any&>)
std::shared_ptr<Timer> weakScheduledTimer(TimeInterval timeInterval, const std::shared_ptr<T>& target,
                                          Selector selector, std::any userInfo, bool repeats) {
  auto weakTarget = std::make_shared<WeakTarget<T>>(target);
  return Timer::scheduled(timeInterval, repeats,
                          [weakTarget, selector, userInfo = std::move(userInfo)](Timer& timer) {
                            bool delivered = false;
                            if constexpr (std::invocable<Selector, T&, Timer&, const std::any&>) {
                              delivered = weakTarget->forward(selector, timer, userInfo);
                            } else {
                              delivered = weakTarget->forward(selector, timer);
                            }
                            if (!delivered) timer.invalidate();
                          });
}

}  // namespace lx::foundation

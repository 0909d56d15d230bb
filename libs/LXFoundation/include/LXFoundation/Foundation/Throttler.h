#pragma once

// Throttler: runs a block at once, then discards further blocks until a time window has
// passed (leading-edge throttling).
//
// Guarantees:
// - throttle() runs its block synchronously when no window is open, then opens a window of
//   timeInterval() seconds, measured from the end of the block. Blocks given while the
//   window is open are dropped, not run later.
// - The window is closed by a one-shot timer on the run loop of the thread that called
//   throttle(), in the default mode: that thread needs a running run loop (the main thread
//   in practice); elsewhere the first block runs and every later one is dropped.
// - invalidate() inside an open window stops its timer: the window then never closes.
// - Destroying the throttler ends its timer; a firing that still comes finds nothing to do.
// - No lock: use one throttler from one thread.
//
//   Throttler scroll(0.1);
//   void onScroll() { scroll.throttle([this] { relayout(); }); }

#include <functional>
#include <memory>

#include "LXFoundation/FoundationExtensions/TimerToken.h"

namespace lx::foundation {

class Throttler {
 public:
  explicit Throttler(TimeInterval timeInterval);
  Throttler(const Throttler&) = delete;
  Throttler& operator=(const Throttler&) = delete;

  [[nodiscard]] TimeInterval timeInterval() const { return timeInterval_; }
  // Applies to windows opened from now on.
  void setTimeInterval(TimeInterval timeInterval) { timeInterval_ = timeInterval; }

  // Runs `block` now unless a window is open; then opens a window.
  void throttle(const std::function<void()>& block);
  // Ends the timer of the current window, if any; the window stays as it is.
  void invalidate();

 private:
  TimeInterval timeInterval_;
  // Shared with the window's timer, which holds it weakly.
  std::shared_ptr<bool> shouldDiscard_;
  std::shared_ptr<InvalidationToken> timerToken_;
};

}  // namespace lx::foundation

#pragma once

// A timer of a run loop.
//
// Guarantees:
// - A timer fires on the thread of the run loop it was added to, never before its fire date.
// - A repeating timer keeps its schedule: each fire date is the previous one plus the
//   interval, whatever the delay of the actual firing; intervals missed altogether are
//   skipped and fire once.
// - A non-repeating timer is invalidated after it fired; an invalidated timer never fires
//   again and leaves its run loop. invalidate() on the run loop's own thread (also inside
//   the handler) takes effect at once; from another thread, a firing that already began
//   finishes.
// - Tolerance lets the run loop delay a firing by at most that much, to fire timers together.

#include <functional>
#include <memory>
#include <mutex>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

namespace platform::foundation {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Handler = std::function<void(Timer&)>;

  // A timer that first fires `interval` seconds from now; not yet on a run loop.
  // A repeating timer's interval of zero or less becomes 0.1 ms.
  [[nodiscard]] static std::shared_ptr<Timer> make(TimeInterval interval, bool repeats, Handler handler);
  // A timer that first fires at `fireDate`, then every `interval` seconds when repeating.
  [[nodiscard]] static std::shared_ptr<Timer> make(MonotonicTime fireDate, TimeInterval interval, bool repeats,
                                                   Handler handler);
  // make(...) added to the calling thread's run loop in the default mode.
  static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, Handler handler);

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Runs the handler now on the calling thread. A non-repeating timer is then invalidated;
  // a repeating one keeps its schedule. Does nothing on an invalidated timer.
  void fire();
  void invalidate();
  [[nodiscard]] bool isValid() const;

  [[nodiscard]] MonotonicTime fireDate() const;
  // Moves the next firing; the run loop notices at once.
  void setFireDate(MonotonicTime date);
  // Seconds between firings; 0 for a non-repeating timer.
  [[nodiscard]] TimeInterval timeInterval() const;
  [[nodiscard]] TimeInterval tolerance() const;
  // Negative values count as 0.
  void setTolerance(TimeInterval tolerance);

 private:
  Timer(MonotonicTime fireDate, TimeInterval interval, bool repeats, Handler handler);
  friend class RunLoop;

  // Called by the run loop on its thread when the timer is due.
  void fireFromRunLoop(MonotonicTime now);
  void notifyRunLoop();

  mutable std::mutex mutex_;
  MonotonicTime fireDate_;
  TimeInterval interval_;
  TimeInterval tolerance_ = 0;
  bool repeats_;
  bool valid_ = true;
  std::shared_ptr<Handler> handler_;  // released when the timer is invalidated
  std::weak_ptr<RunLoop> runLoop_;
  bool scheduled_ = false;
  std::uint64_t fireDateGeneration_ = 0;
};

}  // namespace platform::foundation

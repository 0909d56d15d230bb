#include "Foundation/Timer.h"

#include <cmath>

#include "Foundation/FoundationLog.h"

namespace platform::foundation {
namespace {

constexpr TimeInterval kShortestRepeatInterval = 0.0001;

}  // namespace

std::shared_ptr<Timer> Timer::make(TimeInterval interval, bool repeats, Handler handler) {
  return make(addSaturating(MonotonicClock::now(), durationFromSeconds(interval)), interval, repeats,
              std::move(handler));
}

std::shared_ptr<Timer> Timer::make(MonotonicTime fireDate, TimeInterval interval, bool repeats, Handler handler) {
  return std::shared_ptr<Timer>(new Timer(fireDate, interval, repeats, std::move(handler)));
}

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, Handler handler) {
  auto timer = make(interval, repeats, std::move(handler));
  RunLoop::current().addTimer(timer, RunLoopMode::default_);
  return timer;
}

Timer::Timer(MonotonicTime fireDate, TimeInterval interval, bool repeats, Handler handler)
    : fireDate_(fireDate),
      interval_(repeats ? (interval > kShortestRepeatInterval ? interval : kShortestRepeatInterval) : 0),
      repeats_(repeats),
      handler_(std::make_shared<Handler>(std::move(handler))) {}

void Timer::fire() {
  std::shared_ptr<Handler> handler;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    handler = handler_;
  }
  runReportingExceptions("A timer", [&] { (*handler)(*this); });
  if (!repeats_) invalidate();
}

void Timer::fireFromRunLoop(MonotonicTime now) {
  std::shared_ptr<Handler> handler;
  MonotonicTime scheduledFor;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (!valid_ || fireDate_ > now) return;
    handler = handler_;
    scheduledFor = fireDate_;
    generation = fireDateGeneration_;
  }
  runReportingExceptions("A timer", [&] { (*handler)(*this); });

  std::shared_ptr<Handler> released;
  {
    std::lock_guard lock(mutex_);
    // Invalidated, or given a new fire date, by the handler: leave it as it is.
    if (!valid_ || fireDateGeneration_ != generation) return;
    if (!repeats_) {
      valid_ = false;
      released = std::move(handler_);
      return;
    }
    // Keep the schedule: the next multiple of the interval after now.
    const auto interval = durationFromSeconds(interval_);
    const auto current = MonotonicClock::now();
    auto next = addSaturating(scheduledFor, interval);
    if (next <= current) {
      const auto missed = (current - scheduledFor) / interval;
      next = addSaturating(scheduledFor, interval * (missed + 1));
    }
    fireDate_ = next;
  }
}

void Timer::invalidate() {
  std::shared_ptr<Handler> released;  // destroyed after the lock is released
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    released = std::move(handler_);
  }
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

MonotonicTime Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::setFireDate(MonotonicTime date) {
  {
    std::lock_guard lock(mutex_);
    fireDate_ = date;
    ++fireDateGeneration_;
  }
  notifyRunLoop();
}

TimeInterval Timer::timeInterval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

TimeInterval Timer::tolerance() const {
  std::lock_guard lock(mutex_);
  return tolerance_;
}

void Timer::setTolerance(TimeInterval tolerance) {
  {
    std::lock_guard lock(mutex_);
    tolerance_ = tolerance > 0 ? tolerance : 0;
  }
  notifyRunLoop();
}

void Timer::notifyRunLoop() {
  std::shared_ptr<RunLoop> loop;
  {
    std::lock_guard lock(mutex_);
    loop = runLoop_.lock();
  }
  if (loop) loop->wakeUp();
}

}  // namespace platform::foundation

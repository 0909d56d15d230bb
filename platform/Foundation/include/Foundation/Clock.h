#pragma once

// Time for every run loop, queue, timer and timed wait of this library.
//
// Guarantees:
// - All readings of time go through Clock::current(): the monotonic scale (deadlines,
//   timers, delays, time-outs) and the wall clock (dates).
// - The real clock's monotonic scale keeps counting while the machine sleeps and is never
//   set back; the wall clock is the system's.
// - A test installs a VirtualClock with ScopedClock. Virtual time moves only by advance(),
//   which, before it returns, wakes every thread waiting for a deadline and hands due
//   delayed work (DispatchQueue::asyncAfter) to its queue. Install it at the start of a
//   test, before anything schedules a deadline; the scope restores the previous clock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

namespace platform::foundation {

// Seconds, as the platform counts durations.
using TimeInterval = double;

// A std::chrono clock over Clock::current()'s monotonic scale.
struct MonotonicClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<MonotonicClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};
using MonotonicTime = MonotonicClock::time_point;

// A std::chrono clock over Clock::current()'s wall clock.
struct WallClock {
  using duration = std::chrono::system_clock::duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::system_clock::time_point;
  static constexpr bool is_steady = false;
  static time_point now() noexcept;
};

// The latest representable instant: "never" as a deadline.
inline constexpr MonotonicTime distantFuture = MonotonicTime::max();

// `seconds` as a duration that is safe to add to a deadline: NaN and negative values give
// zero, values too large to represent (and +infinity) give the largest duration.
[[nodiscard]] std::chrono::nanoseconds durationFromSeconds(TimeInterval seconds) noexcept;

// `base + delta`, saturating at distantFuture instead of overflowing.
[[nodiscard]] MonotonicTime addSaturating(MonotonicTime base, std::chrono::nanoseconds delta) noexcept;

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  using RealDeadline = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;

  // Now on the monotonic scale; only differences between readings mean something.
  [[nodiscard]] virtual Duration monotonicNow() const noexcept = 0;
  // Now on the wall clock.
  [[nodiscard]] virtual std::chrono::system_clock::time_point wallNow() const noexcept = 0;

  // The installed clock (the real one unless a ScopedClock says otherwise).
  [[nodiscard]] static Clock& current() noexcept;
  // The machine's clock.
  [[nodiscard]] static Clock& real() noexcept;

  // Blocks the caller, who holds `lock` (the mutex of `cv`), until `pred()` holds, the
  // installed clock reaches `deadline`, or the real-time `realLimit` passes. Returns
  // `pred()` as last evaluated under the lock. Whoever makes `pred` true notifies `cv`.
  // The lock may be released and taken again in between, as with any condition wait.
  template <class Predicate>
  static bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                        MonotonicTime deadline, Predicate pred,
                        std::optional<RealDeadline> realLimit = std::nullopt);

 protected:
  // One blocking step of waitUntil: returns when notified, at `deadline` on this clock, at
  // `realLimit`, or spuriously. The caller has registered with registerWaiter.
  virtual void waitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                        MonotonicTime deadline, std::optional<RealDeadline> realLimit) = 0;

  // A virtual clock notifies `cv` (under its mutex) whenever its time moves, so it keeps a
  // list of waiters; the real clock keeps none. Called without the mutex held.
  struct WaiterRegistration;
  [[nodiscard]] virtual bool tracksWaiters() const noexcept = 0;
  virtual WaiterRegistration* registerWaiter(std::mutex& mutex, std::condition_variable& cv) = 0;
  virtual void unregisterWaiter(WaiterRegistration* registration) noexcept = 0;
};

// The machine's clock: CLOCK_BOOTTIME for the monotonic scale, the system wall clock.
class RealClock final : public Clock {
 public:
  [[nodiscard]] Duration monotonicNow() const noexcept override;
  [[nodiscard]] std::chrono::system_clock::time_point wallNow() const noexcept override;

 protected:
  void waitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, MonotonicTime deadline,
                std::optional<RealDeadline> realLimit) override;
  [[nodiscard]] bool tracksWaiters() const noexcept override { return false; }
  WaiterRegistration* registerWaiter(std::mutex&, std::condition_variable&) override { return nullptr; }
  void unregisterWaiter(WaiterRegistration*) noexcept override {}
};

// A clock that stands still until advanced. It starts at the real clock's readings.
class VirtualClock final : public Clock {
 public:
  VirtualClock();
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  [[nodiscard]] Duration monotonicNow() const noexcept override;
  [[nodiscard]] std::chrono::system_clock::time_point wallNow() const noexcept override;

  // Moves both scales forward by `delta` (negative values are ignored), then wakes every
  // waiter and submits every delayed block that has come due. Call it with no lock of this
  // library held.
  void advance(Duration delta);
  void advance(TimeInterval seconds) { advance(durationFromSeconds(seconds)); }

 protected:
  void waitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, MonotonicTime deadline,
                std::optional<RealDeadline> realLimit) override;
  [[nodiscard]] bool tracksWaiters() const noexcept override { return true; }
  WaiterRegistration* registerWaiter(std::mutex& mutex, std::condition_variable& cv) override;
  void unregisterWaiter(WaiterRegistration* registration) noexcept override;

 private:
  friend class ScopedClock;
  void wakeAllWaiters();
  // Wakes every waiter and returns once none is waiting on this clock any more.
  void retire();

  std::atomic<std::int64_t> monotonicNanos_;
  std::atomic<std::int64_t> wallNanos_;
  std::mutex waitersMutex_;
  std::condition_variable waitersGone_;
  std::list<std::pair<std::mutex*, std::condition_variable*>> waiters_;
};

// Installs a clock for its lifetime and restores the previous one when it ends. Scopes nest.
class ScopedClock {
 public:
  explicit ScopedClock(VirtualClock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  VirtualClock& clock_;
  Clock* previous_;
};

struct Clock::WaiterRegistration {
  std::list<std::pair<std::mutex*, std::condition_variable*>>::iterator position;
};

template <class Predicate>
bool Clock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, MonotonicTime deadline,
                      Predicate pred, std::optional<RealDeadline> realLimit) {
  for (;;) {
    if (pred()) return true;
    Clock& clock = current();
    // A virtual clock must know the waiter before the deadline is compared, so that an
    // advance in between wakes it. Registering releases the lock, so the predicate is read
    // again after it.
    WaiterRegistration* registration = nullptr;
    if (clock.tracksWaiters()) {
      lock.unlock();
      registration = clock.registerWaiter(*lock.mutex(), cv);
      lock.lock();
    }
    bool expired = false;
    while (!pred()) {
      if (MonotonicTime(clock.monotonicNow()) >= deadline ||
          (realLimit && std::chrono::steady_clock::now() >= *realLimit)) {
        expired = true;
        break;
      }
      if (&current() != &clock) break;  // the clock was swapped: start over on the new one
      clock.waitStep(lock, cv, deadline, realLimit);
    }
    if (registration != nullptr) {
      lock.unlock();
      clock.unregisterWaiter(registration);
      lock.lock();
    }
    if (pred()) return true;
    if (expired) return false;
  }
}

}  // namespace platform::foundation

#include "Foundation/Clock.h"

#include <time.h>

#include <cmath>
#include <limits>

#include "DelayedScheduler.h"

namespace platform::foundation {
namespace {

std::atomic<Clock*> installedClock{nullptr};

// Longest single real wait; waits for "never" wake up this often and look again.
constexpr auto kLongestRealWait = std::chrono::hours(24);

std::int64_t nanosecondsOf(clockid_t id) noexcept {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

MonotonicClock::time_point MonotonicClock::now() noexcept { return time_point(Clock::current().monotonicNow()); }

WallClock::time_point WallClock::now() noexcept { return Clock::current().wallNow(); }

std::chrono::nanoseconds durationFromSeconds(TimeInterval seconds) noexcept {
  if (!(seconds > 0)) return std::chrono::nanoseconds::zero();  // also NaN
  const double nanos = seconds * 1e9;
  if (nanos >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::chrono::nanoseconds::max();
  return std::chrono::nanoseconds(static_cast<std::int64_t>(nanos));
}

MonotonicTime addSaturating(MonotonicTime base, std::chrono::nanoseconds delta) noexcept {
  if (delta <= std::chrono::nanoseconds::zero()) return base;
  if (base.time_since_epoch() > MonotonicTime::max().time_since_epoch() - delta) return MonotonicTime::max();
  return base + delta;
}

Clock& Clock::real() noexcept {
  static auto* clock = new RealClock;
  return *clock;
}

Clock& Clock::current() noexcept {
  Clock* clock = installedClock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : real();
}

// Real clock

Clock::Duration RealClock::monotonicNow() const noexcept { return Duration(nanosecondsOf(CLOCK_BOOTTIME)); }

std::chrono::system_clock::time_point RealClock::wallNow() const noexcept { return std::chrono::system_clock::now(); }

void RealClock::waitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, MonotonicTime deadline,
                         std::optional<RealDeadline> realLimit) {
  const auto now = std::chrono::steady_clock::now();
  auto remaining = deadline.time_since_epoch() - monotonicNow();
  if (remaining > kLongestRealWait) remaining = kLongestRealWait;
  auto until = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(remaining);
  if (realLimit && *realLimit < until) until = *realLimit;
  cv.wait_until(lock, until);
}

// Virtual clock

VirtualClock::VirtualClock()
    : monotonicNanos_(real().monotonicNow().count()),
      wallNanos_(std::chrono::duration_cast<std::chrono::nanoseconds>(real().wallNow().time_since_epoch()).count()) {}

VirtualClock::~VirtualClock() { retire(); }

Clock::Duration VirtualClock::monotonicNow() const noexcept {
  return Duration(monotonicNanos_.load(std::memory_order_acquire));
}

std::chrono::system_clock::time_point VirtualClock::wallNow() const noexcept {
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::nanoseconds(wallNanos_.load(std::memory_order_acquire))));
}

void VirtualClock::advance(Duration delta) {
  if (delta <= Duration::zero()) return;
  monotonicNanos_.fetch_add(delta.count(), std::memory_order_acq_rel);
  wallNanos_.fetch_add(delta.count(), std::memory_order_acq_rel);
  wakeAllWaiters();
  if (&current() == this) detail::DelayedScheduler::fireDueIfRunning();
}

void VirtualClock::wakeAllWaiters() {
  // Taking each waiter's mutex orders this wake after the waiter's last look at the time:
  // it is either not yet waiting (and will see the new time) or waiting (and is notified).
  std::lock_guard guard(waitersMutex_);
  for (auto& [mutex, cv] : waiters_) {
    { std::lock_guard waiterLock(*mutex); }
    cv->notify_all();
  }
}

void VirtualClock::retire() {
  wakeAllWaiters();
  std::unique_lock lock(waitersMutex_);
  waitersGone_.wait(lock, [this] { return waiters_.empty(); });
}

void VirtualClock::waitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, MonotonicTime,
                            std::optional<RealDeadline> realLimit) {
  // Virtual time moves only through advance(), which notifies; real time matters only for
  // the caller's guard.
  if (realLimit) {
    cv.wait_until(lock, *realLimit);
  } else {
    cv.wait(lock);
  }
}

Clock::WaiterRegistration* VirtualClock::registerWaiter(std::mutex& mutex, std::condition_variable& cv) {
  std::lock_guard guard(waitersMutex_);
  waiters_.emplace_back(&mutex, &cv);
  return new WaiterRegistration{std::prev(waiters_.end())};
}

void VirtualClock::unregisterWaiter(WaiterRegistration* registration) noexcept {
  {
    std::lock_guard guard(waitersMutex_);
    waiters_.erase(registration->position);
    if (waiters_.empty()) waitersGone_.notify_all();
  }
  delete registration;
}

ScopedClock::ScopedClock(VirtualClock& clock) : clock_(clock), previous_(installedClock.load()) {
  installedClock.store(&clock, std::memory_order_release);
}

ScopedClock::~ScopedClock() {
  installedClock.store(previous_, std::memory_order_release);
  // Waiters on the virtual clock look again and move to the restored one.
  clock_.retire();
}

}  // namespace platform::foundation

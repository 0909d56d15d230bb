#include "DelayedScheduler.h"

#include <atomic>
#include <thread>

#include "Foundation/FoundationLog.h"
#include "Foundation/Thread.h"

namespace platform::foundation::detail {
namespace {
std::atomic<DelayedScheduler*> sharedScheduler{nullptr};
}

DelayedScheduler& DelayedScheduler::shared() {
  static auto* scheduler = [] {
    auto* made = new DelayedScheduler;
    sharedScheduler.store(made, std::memory_order_release);
    return made;
  }();
  return *scheduler;
}

void DelayedScheduler::fireDueIfRunning() {
  if (auto* scheduler = sharedScheduler.load(std::memory_order_acquire)) scheduler->fireDue();
}

void DelayedScheduler::schedule(MonotonicTime deadline, std::function<void()> submit) {
  {
    std::lock_guard lock(mutex_);
    entries_.push(Entry{deadline, nextSequence_++, std::move(submit)});
    ++generation_;
    if (!threadStarted_) {
      threadStarted_ = true;
      std::thread([this] { threadMain(); }).detach();
    }
  }
  changed_.notify_all();
}

void DelayedScheduler::fireDue() {
  // One hand-over at a time, so that whoever returns from here knows every block that was
  // due has reached its queue (a virtual clock's advance() relies on it).
  std::lock_guard firing(firingMutex_);
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    const auto now = MonotonicClock::now();
    while (!entries_.empty() && entries_.top().deadline <= now) {
      // priority_queue gives const access to its top; the entry is dropped right after.
      due.push_back(std::move(const_cast<Entry&>(entries_.top()).submit));
      entries_.pop();
    }
  }
  for (auto& submit : due) runReportingExceptions("A delayed submission", submit);
}

void DelayedScheduler::threadMain() {
  setCurrentThreadName("lx.dispatch.timer");
  std::unique_lock lock(mutex_);
  for (;;) {
    const std::uint64_t seen = generation_;
    const MonotonicTime next = entries_.empty() ? distantFuture : entries_.top().deadline;
    Clock::waitUntil(lock, changed_, next, [&] { return generation_ != seen; });
    lock.unlock();
    fireDue();
    lock.lock();
  }
}

}  // namespace platform::foundation::detail

#include "Foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "Foundation/FoundationLog.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"

namespace platform::foundation {
namespace {

// runUntil reads its condition at least this often.
constexpr auto kConditionPollInterval = std::chrono::milliseconds(5);

bool isCommonMode(RunLoopMode mode) {
  return mode == RunLoopMode::default_ || mode == RunLoopMode::eventTracking || mode == RunLoopMode::modalPanel;
}

bool matches(const std::vector<RunLoopMode>& registered, RunLoopMode running) {
  for (RunLoopMode mode : registered) {
    if (mode == running || (mode == RunLoopMode::common && isCommonMode(running))) return true;
  }
  return false;
}

void addMode(std::vector<RunLoopMode>& modes, RunLoopMode mode) {
  if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
}

}  // namespace

struct RunLoopSource::State {
  explicit State(Block perform) : perform(std::move(perform)) {}
  Block perform;
  std::atomic<bool> signalled{false};
  std::atomic<bool> valid{true};
  std::mutex mutex;
  std::vector<std::weak_ptr<RunLoop>> loops;
};

class RunLoop::Impl {
 public:
  struct TimerEntry {
    std::shared_ptr<Timer> timer;
    std::vector<RunLoopMode> modes;
  };
  struct PerformEntry {
    std::vector<RunLoopMode> modes;
    Block block;
  };
  struct SourceEntry {
    std::shared_ptr<RunLoopSource> source;
    std::vector<RunLoopMode> modes;
  };
  struct PassResult {
    std::size_t timers = 0;
    std::size_t inputs = 0;  // perform blocks and sources
  };

  explicit Impl(bool isMain) : isMain(isMain), owner(std::this_thread::get_id()) {}

  bool ownedByCaller() const { return isMain ? isMainThread() : owner == std::this_thread::get_id(); }

  void requireOwner(const char* operation) const {
    if (ownedByCaller()) return;
    logMessage(LogLevel::error, std::string("RunLoop::") + operation + " called on a thread that does not own the run loop");
    std::abort();
  }

  PassResult pass(RunLoopMode mode);
  bool isEmptyLocked(RunLoopMode mode) const;
  std::optional<MonotonicTime> limitDateLocked(RunLoopMode mode) const;
  // Waits until woken, `until` on the installed clock, or `realLimit`.
  void waitForWork(RunLoopMode mode, MonotonicTime until, std::optional<Clock::RealDeadline> realLimit);
  void requestWake();
  // Marks a wake-up and wakes the waiting thread; the caller holds `mutex`. Returns the wake-up
  // handler, which the caller runs after releasing the lock without touching the loop again:
  // once the lock is released, the loop's thread may end and destroy it.
  Block wakeLocked();

  const bool isMain;
  const std::thread::id owner;
  mutable std::mutex mutex;
  std::condition_variable woken;
  bool wakeRequested = false;
  bool stopRequested = false;
  bool alive = true;
  std::vector<TimerEntry> timers;
  std::deque<PerformEntry> performs;
  std::vector<SourceEntry> sources;
  std::vector<RunLoopMode> modeStack;
  Block wakeUpHandler;
};

RunLoop::Impl::PassResult RunLoop::Impl::pass(RunLoopMode mode) {
  PassResult result;

  // Timers that are due, earliest first.
  std::vector<std::shared_ptr<Timer>> dueTimers;
  const MonotonicTime now = MonotonicClock::now();
  {
    std::lock_guard lock(mutex);
    std::erase_if(timers, [](const TimerEntry& entry) { return !entry.timer->isValid(); });
    for (const TimerEntry& entry : timers) {
      if (matches(entry.modes, mode) && entry.timer->fireDate() <= now) dueTimers.push_back(entry.timer);
    }
  }
  std::stable_sort(dueTimers.begin(), dueTimers.end(),
                   [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
  for (const auto& timer : dueTimers) {
    if (timer->isValid()) {
      timer->fireFromRunLoop(now);
      ++result.timers;
    }
  }

  // Perform blocks present now; those added meanwhile wait for the next pass.
  std::vector<Block> blocks;
  {
    std::lock_guard lock(mutex);
    for (auto it = performs.begin(); it != performs.end();) {
      if (matches(it->modes, mode)) {
        blocks.push_back(std::move(it->block));
        it = performs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Block& block : blocks) {
    runReportingExceptions("A run-loop block", block);
    ++result.inputs;
  }

  // Signalled sources.
  std::vector<std::shared_ptr<RunLoopSource>> ready;
  {
    std::lock_guard lock(mutex);
    for (const SourceEntry& entry : sources) {
      if (matches(entry.modes, mode) && entry.source->state_->valid.load() &&
          entry.source->state_->signalled.exchange(false)) {
        ready.push_back(entry.source);
      }
    }
  }
  for (const auto& source : ready) {
    if (!source->isValid()) continue;
    runReportingExceptions("A run-loop source", source->state_->perform);
    ++result.inputs;
  }
  return result;
}

bool RunLoop::Impl::isEmptyLocked(RunLoopMode mode) const {
  for (const auto& entry : timers) {
    if (matches(entry.modes, mode) && entry.timer->isValid()) return false;
  }
  for (const auto& entry : sources) {
    if (matches(entry.modes, mode) && entry.source->isValid()) return false;
  }
  for (const auto& entry : performs) {
    if (matches(entry.modes, mode)) return false;
  }
  return true;
}

std::optional<MonotonicTime> RunLoop::Impl::limitDateLocked(RunLoopMode mode) const {
  std::optional<MonotonicTime> earliest;
  for (const auto& entry : timers) {
    if (!matches(entry.modes, mode) || !entry.timer->isValid()) continue;
    const MonotonicTime latest =
        addSaturating(entry.timer->fireDate(), durationFromSeconds(entry.timer->tolerance()));
    if (!earliest || latest < *earliest) earliest = latest;
  }
  return earliest;
}

void RunLoop::Impl::waitForWork(RunLoopMode mode, MonotonicTime until, std::optional<Clock::RealDeadline> realLimit) {
  std::unique_lock lock(mutex);
  if (!wakeRequested) {
    MonotonicTime deadline = until;
    if (auto next = limitDateLocked(mode); next && *next < deadline) deadline = *next;
    Clock::waitUntil(lock, woken, deadline, [this] { return wakeRequested; }, realLimit);
  }
  wakeRequested = false;
}

Block RunLoop::Impl::wakeLocked() {
  wakeRequested = true;
  woken.notify_all();
  return wakeUpHandler;
}

void RunLoop::Impl::requestWake() {
  Block handler;
  {
    std::lock_guard lock(mutex);
    handler = wakeLocked();
  }
  if (handler) runReportingExceptions("A run-loop wake-up handler", handler);
}

// Ends the calling thread's run loop with the thread.
struct RunLoopThreadEnd {
  std::shared_ptr<RunLoop> loop;
  ~RunLoopThreadEnd() {
    if (!loop) return;
    std::size_t blocks = 0;
    std::size_t signalled = 0;
    std::vector<RunLoop::Impl::TimerEntry> timers;
    std::vector<RunLoop::Impl::SourceEntry> sources;
    std::deque<RunLoop::Impl::PerformEntry> performs;
    {
      std::lock_guard lock(loop->impl_->mutex);
      loop->impl_->alive = false;
      blocks = loop->impl_->performs.size();
      for (const auto& entry : loop->impl_->sources) {
        if (entry.source->isValid() && entry.source->state_->signalled.load()) ++signalled;
      }
      timers.swap(loop->impl_->timers);
      sources.swap(loop->impl_->sources);
      performs.swap(loop->impl_->performs);
    }
    if (blocks + signalled > 0) {
      logMessage(LogLevel::warning, "A thread ended with " + std::to_string(blocks) + " perform block(s) and " +
                                        std::to_string(signalled) + " signalled source(s) of its run loop not run");
    }
  }
};

namespace {
thread_local RunLoopThreadEnd threadLoop;
}

RunLoop::RunLoop(bool isMain) : impl_(std::make_unique<Impl>(isMain)) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  static auto* loop = new std::shared_ptr<RunLoop>(new RunLoop(true));
  return **loop;
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  if (!threadLoop.loop) threadLoop.loop = std::shared_ptr<RunLoop>(new RunLoop(false));
  return *threadLoop.loop;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode mode) {
  {
    std::lock_guard timerLock(timer->mutex_);
    if (!timer->valid_) return;
    if (timer->scheduled_) {
      auto owner = timer->runLoop_.lock();
      if (owner.get() != this) {
        logMessage(LogLevel::warning, "A timer already belongs to another run loop; it was not added");
        return;
      }
    }
    timer->runLoop_ = weak_from_this();
    timer->scheduled_ = true;
  }
  Block handler;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->alive) {
      logMessage(LogLevel::warning, "A timer was added to the run loop of a thread that has ended");
      return;
    }
    auto found = std::find_if(impl_->timers.begin(), impl_->timers.end(),
                              [&](const Impl::TimerEntry& entry) { return entry.timer == timer; });
    if (found != impl_->timers.end()) {
      addMode(found->modes, mode);
    } else {
      impl_->timers.push_back(Impl::TimerEntry{timer, {mode}});
    }
    handler = impl_->wakeLocked();
  }
  if (handler) runReportingExceptions("A run-loop wake-up handler", handler);
}

void RunLoop::perform(Block block) { perform({RunLoopMode::common}, std::move(block)); }

void RunLoop::perform(const std::vector<RunLoopMode>& modes, Block block) {
  Block handler;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->alive) {
      logMessage(LogLevel::warning, "A block was given to the run loop of a thread that has ended; it will not run");
      return;
    }
    impl_->performs.push_back(Impl::PerformEntry{modes, std::move(block)});
    handler = impl_->wakeLocked();
  }
  if (handler) runReportingExceptions("A run-loop wake-up handler", handler);
}

void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source, RunLoopMode mode) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->alive) {
      logMessage(LogLevel::warning, "A source was added to the run loop of a thread that has ended");
      return;
    }
    auto found = std::find_if(impl_->sources.begin(), impl_->sources.end(),
                              [&](const Impl::SourceEntry& entry) { return entry.source == source; });
    if (found != impl_->sources.end()) {
      addMode(found->modes, mode);
    } else {
      impl_->sources.push_back(Impl::SourceEntry{source, {mode}});
    }
  }
  {
    std::lock_guard lock(source->state_->mutex);
    source->state_->loops.push_back(weak_from_this());
  }
  if (source->state_->signalled.load()) impl_->requestWake();
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source, RunLoopMode mode) {
  std::lock_guard lock(impl_->mutex);
  for (auto it = impl_->sources.begin(); it != impl_->sources.end(); ++it) {
    if (it->source != source) continue;
    std::erase(it->modes, mode);
    if (it->modes.empty()) impl_->sources.erase(it);
    return;
  }
}

RunLoop::RunResult RunLoop::runMode(RunLoopMode mode, MonotonicTime limit) {
  impl_->requireOwner("runMode");
  if (mode == RunLoopMode::common) mode = RunLoopMode::default_;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->modeStack.push_back(mode);
  }
  struct PopMode {
    Impl& impl;
    ~PopMode() {
      std::lock_guard lock(impl.mutex);
      impl.modeStack.pop_back();
    }
  } popMode{*impl_};

  for (;;) {
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->stopRequested) {
        impl_->stopRequested = false;
        return RunResult::stopped;
      }
    }
    if (impl_->pass(mode).inputs > 0) return RunResult::handledSource;
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->stopRequested) {
        impl_->stopRequested = false;
        return RunResult::stopped;
      }
      if (impl_->isEmptyLocked(mode)) return RunResult::finished;
    }
    if (MonotonicClock::now() >= limit) return RunResult::timedOut;
    impl_->waitForWork(mode, limit, std::nullopt);
  }
}

void RunLoop::run() {
  for (;;) {
    const RunResult result = runMode(RunLoopMode::default_, distantFuture);
    if (result == RunResult::stopped || result == RunResult::finished) return;
  }
}

void RunLoop::run(MonotonicTime limit) {
  while (MonotonicClock::now() < limit) {
    const RunResult result = runMode(RunLoopMode::default_, limit);
    if (result == RunResult::finished) return;
  }
}

void RunLoop::stop() {
  Block handler;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopRequested = true;
    handler = impl_->wakeLocked();
  }
  if (handler) runReportingExceptions("A run-loop wake-up handler", handler);
}

void RunLoop::wakeUp() { impl_->requestWake(); }

std::size_t RunLoop::runPending(RunLoopMode mode) {
  impl_->requireOwner("runPending");
  if (mode == RunLoopMode::common) mode = RunLoopMode::default_;
  const Impl::PassResult result = impl_->pass(mode);
  return result.timers + result.inputs;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds realTimeout, RunLoopMode mode) {
  impl_->requireOwner("runUntil");
  if (mode == RunLoopMode::common) mode = RunLoopMode::default_;
  const auto realDeadline = std::chrono::steady_clock::now() + realTimeout;
  for (;;) {
    impl_->pass(mode);
    if (condition()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= realDeadline) return false;
    impl_->waitForWork(mode, distantFuture, std::min(realDeadline, now + kConditionPollInterval));
  }
}

std::optional<MonotonicTime> RunLoop::limitDate(RunLoopMode mode) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->limitDateLocked(mode == RunLoopMode::common ? RunLoopMode::default_ : mode);
}

std::optional<RunLoopMode> RunLoop::currentMode() const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->modeStack.empty()) return std::nullopt;
  return impl_->modeStack.back();
}

void RunLoop::setWakeUpHandler(Block handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->wakeUpHandler = std::move(handler);
}

bool RunLoop::isCurrent() const noexcept { return impl_->ownedByCaller(); }

// Sources

RunLoopSource::RunLoopSource(Block perform) : state_(std::make_shared<State>(std::move(perform))) {}

void RunLoopSource::signal() {
  if (!state_->valid.load()) return;
  state_->signalled.store(true);
  std::vector<std::weak_ptr<RunLoop>> loops;
  {
    std::lock_guard lock(state_->mutex);
    loops = state_->loops;
  }
  for (const auto& weakLoop : loops) {
    if (auto loop = weakLoop.lock()) loop->impl_->requestWake();
  }
}

void RunLoopSource::invalidate() { state_->valid.store(false); }

bool RunLoopSource::isValid() const noexcept { return state_->valid.load(); }

}  // namespace platform::foundation

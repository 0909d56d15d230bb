#pragma once

// A run loop per thread: timers, perform blocks and sources, each registered in modes.
//
// Guarantees:
// - Only the thread that owns a run loop runs it. Any thread may add timers, perform blocks
//   and sources, or signal a source; each of these wakes the loop.
// - Perform blocks run once each, in the order they were added, in a pass whose mode they
//   name. A block added during a pass runs in a later pass.
// - A timer fires on the owning thread, never before its fire date, at most once per pass;
//   a repeating timer that missed several intervals fires once and keeps its schedule.
// - The main run loop belongs to the process's initial thread and lives for the whole
//   process; the main dispatch queue is one of its sources, in the common modes.
// - An exception thrown by a block, timer or source is reported through the log handler
//   (FoundationLog.h) and the loop goes on.
// - When a thread ends, its run loop ends with it: perform blocks and signalled sources that
//   never ran are reported, not silently dropped; later additions are reported too.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/Block.h"
#include "Foundation/Clock.h"

namespace platform::foundation {

class Timer;
class RunLoopSource;

// The name of a run-loop mode. The names are interned: a mode holds a view of text that
// lives for the whole process (a literal).
class RunLoopMode {
 public:
  constexpr explicit RunLoopMode(std::string_view name) : name_(name) {}
  [[nodiscard]] constexpr std::string_view name() const { return name_; }
  friend constexpr bool operator==(RunLoopMode a, RunLoopMode b) { return a.name_ == b.name_; }

  static const RunLoopMode default_;
  // Stands for every mode of the common set: default_, eventTracking and modalPanel.
  static const RunLoopMode common;
  static const RunLoopMode eventTracking;
  static const RunLoopMode modalPanel;

 private:
  std::string_view name_;
};

inline constexpr RunLoopMode RunLoopMode::default_{"kCFRunLoopDefaultMode"};
inline constexpr RunLoopMode RunLoopMode::common{"kCFRunLoopCommonModes"};
inline constexpr RunLoopMode RunLoopMode::eventTracking{"NSEventTrackingRunLoopMode"};
inline constexpr RunLoopMode RunLoopMode::modalPanel{"NSModalPanelRunLoopMode"};

class RunLoop : public std::enable_shared_from_this<RunLoop> {
 public:
  // Why runMode returned.
  enum class RunResult {
    finished,       // nothing is registered in the mode
    stopped,        // stop() was called
    timedOut,       // the limit date passed
    handledSource,  // a perform block or a source ran
  };

  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The calling thread's run loop, made on first use. On the main thread, main().
  [[nodiscard]] static RunLoop& current();
  // The main thread's run loop. Callable from any thread.
  [[nodiscard]] static RunLoop& main();

  // Schedules `timer` in `mode`. A timer belongs to one run loop; adding it to another one
  // is reported and ignored. Adding an invalidated timer does nothing.
  void addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode mode);

  // Runs `block` in a later pass in one of `modes` (the common modes by default).
  void perform(Block block);
  void perform(const std::vector<RunLoopMode>& modes, Block block);

  // Registers `source` in `mode`; it runs in a pass after each signal().
  void addSource(const std::shared_ptr<RunLoopSource>& source, RunLoopMode mode);
  void removeSource(const std::shared_ptr<RunLoopSource>& source, RunLoopMode mode);

  // Runs passes in `mode` until a perform block or source has run, `limit` passes, stop()
  // is called, or nothing is registered in the mode. Owning thread only.
  RunResult runMode(RunLoopMode mode, MonotonicTime limit);
  // Runs the default mode until stopped or until nothing is registered in it.
  void run();
  // Runs the default mode until `limit`.
  void run(MonotonicTime limit);

  // Makes the innermost runMode on this loop return `stopped` (the next one, if none runs).
  void stop();
  // Interrupts a wait of the loop so that it makes another pass.
  void wakeUp();

  // One pass in `mode` without waiting: due timers, then perform blocks, then signalled
  // sources. Returns how many ran. Owning thread only.
  std::size_t runPending(RunLoopMode mode = RunLoopMode::default_);

  // Test pump: runs passes in `mode` until `condition()` holds or `realTimeout` of real time
  // passes (a guard against hangs, also under a virtual clock). The condition is read after
  // every pass, and at least every few milliseconds, so that work finishing on another
  // thread is seen even when nothing wakes the loop. Returns the last reading. Owning
  // thread only.
  bool runUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds realTimeout = std::chrono::seconds(10),
                RunLoopMode mode = RunLoopMode::default_);

  // When the loop would next wake for a timer in `mode`: the earliest fire date plus the
  // timers' tolerance, so that timers that tolerate a delay fire together. None without
  // valid timers. Changes nothing.
  [[nodiscard]] std::optional<MonotonicTime> limitDate(RunLoopMode mode = RunLoopMode::default_) const;

  // The mode of the innermost pass running now, if any.
  [[nodiscard]] std::optional<RunLoopMode> currentMode() const;

  // Called on any thread whenever the loop is woken (a block, source signal, timer or
  // wakeUp()): lets an outer event loop that drives this one via runPending() schedule a
  // pass. Empty by default.
  void setWakeUpHandler(Block handler);

  // Whether the calling thread owns this loop.
  [[nodiscard]] bool isCurrent() const noexcept;

  class Impl;

 private:
  explicit RunLoop(bool isMain);
  friend class Timer;
  friend class RunLoopSource;
  friend struct RunLoopThreadEnd;

  std::unique_ptr<Impl> impl_;
};

// An input source of a run loop: a callback that runs in a pass after each signal.
// Several signals before the pass run it once.
class RunLoopSource : public std::enable_shared_from_this<RunLoopSource> {
 public:
  explicit RunLoopSource(Block perform);
  RunLoopSource(const RunLoopSource&) = delete;
  RunLoopSource& operator=(const RunLoopSource&) = delete;

  // Marks the source ready and wakes the run loops it is registered with.
  void signal();
  // Stops the source for good: it never runs again.
  void invalidate();
  [[nodiscard]] bool isValid() const noexcept;

 private:
  friend class RunLoop;
  friend struct RunLoopThreadEnd;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::foundation

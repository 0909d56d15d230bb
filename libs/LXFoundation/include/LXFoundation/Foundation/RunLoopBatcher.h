#pragma once

// RunLoopBatcher: turns any number of requests made during one turn of a run loop into one
// run of an action, performed by that run loop in chosen modes.
//
// Guarantees:
// - The batcher is idle or pending. setNeedsPerformAction() makes it pending and asks the
//   run loop to perform a block in the chosen modes; the first such block that runs calls
//   the action and makes the batcher idle, the blocks of the other requests of the burst
//   find it idle and do nothing.
// - The flag is cleared after the action returns: a request made from inside the action is
//   lost.
// - The run loop is held weakly. Once it has gone, nothing is scheduled and the batcher
//   stays pending until performAction(), performActionIfNeeded() or cancelAction().
// - A block that runs after the batcher has gone does nothing.
// - No lock: use a batcher from the thread of its run loop. The action runs on that thread.
//
//   RunLoopBatcher relayout(RunLoop::main(), {RunLoopMode::common}, [this] { layout(); });
//   relayout.setNeedsPerformAction();  // any number of times in one turn

#include <functional>
#include <memory>
#include <vector>

#include "Foundation/RunLoop.h"

namespace lx::foundation {

class RunLoopBatcher {
 public:
  RunLoopBatcher(platform::foundation::RunLoop& runLoop,
                 std::vector<platform::foundation::RunLoopMode> runLoopPerformModes, std::function<void()> action);
  RunLoopBatcher(const RunLoopBatcher&) = delete;
  RunLoopBatcher& operator=(const RunLoopBatcher&) = delete;

  [[nodiscard]] const std::vector<platform::foundation::RunLoopMode>& runLoopPerformModes() const {
    return runLoopPerformModes_;
  }

  // Marks a run of the action as pending and schedules a block on the run loop.
  void setNeedsPerformAction();
  // Drops the pending run, if any.
  void cancelAction();
  // Calls the action, then clears the pending flag whatever it was.
  void performAction();
  // Calls the action and clears the flag when a run is pending; otherwise does nothing.
  void performActionIfNeeded();

 private:
  // What a scheduled block reaches through a weak reference.
  struct State {
    std::function<void()> action;
    bool needsPerformAction = false;
  };
  static void performActionIfNeeded(const std::shared_ptr<State>& state);

  std::weak_ptr<platform::foundation::RunLoop> runLoop_;
  std::vector<platform::foundation::RunLoopMode> runLoopPerformModes_;
  std::shared_ptr<State> state_;
};

}  // namespace lx::foundation

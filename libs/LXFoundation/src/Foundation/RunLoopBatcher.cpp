#include "LXFoundation/Foundation/RunLoopBatcher.h"

#include <utility>

namespace lx::foundation {

RunLoopBatcher::RunLoopBatcher(platform::foundation::RunLoop& runLoop,
                               std::vector<platform::foundation::RunLoopMode> runLoopPerformModes,
                               std::function<void()> action)
    : runLoop_(runLoop.weak_from_this()),
      runLoopPerformModes_(std::move(runLoopPerformModes)),
      state_(std::make_shared<State>(State{std::move(action), false})) {}

void RunLoopBatcher::setNeedsPerformAction() {
  state_->needsPerformAction = true;
  auto runLoop = runLoop_.lock();
  if (!runLoop) return;
  std::weak_ptr<State> weakState = state_;
  runLoop->perform(runLoopPerformModes_, [weakState] {
    if (auto state = weakState.lock()) performActionIfNeeded(state);
  });
}

void RunLoopBatcher::cancelAction() { state_->needsPerformAction = false; }

void RunLoopBatcher::performAction() {
  // Held for the call, so that an action that ends the batcher does not end itself.
  const auto state = state_;
  state->action();
  state->needsPerformAction = false;
}

void RunLoopBatcher::performActionIfNeeded() { performActionIfNeeded(state_); }

void RunLoopBatcher::performActionIfNeeded(const std::shared_ptr<State>& state) {
  if (!state->needsPerformAction) return;
  const auto keep = state;
  keep->action();
  keep->needsPerformAction = false;
}

}  // namespace lx::foundation

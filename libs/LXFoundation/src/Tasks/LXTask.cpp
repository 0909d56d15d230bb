#include "LXFoundation/Tasks/LXTask.h"

#include <stdexcept>

#include "Foundation/Timer.h"

namespace lx::foundation {

void LXTaskBase::start() {
  requireReady();
  dropDependencies();
  Operation::start();
}

void LXTaskBase::cancel() {
  // The platform finishes a cancelled synchronous operation without calling main(); the
  // observer fills the result before that finish is announced. It is installed before the
  // flag is set, so every start that sees the flag finds it.
  if (!isAsynchronous() && !cancelGuardInstalled_.exchange(true)) {
    (void)addObserver([this](Operation&, Key key, Change change) {
      if (key == Key::isFinished && change == Change::will) recordCancelledIfEmpty();
    });
  }
  Operation::cancel();
}

void LXTaskBase::throwIfCancelled() const {
  if (isCancelled()) throw Error(LXTaskError::cancelled);
}

void LXTaskBase::requireReady() const {
  if (!isReady()) throw std::logic_error("LXTask started before its dependencies finished");
}

void LXTaskBase::dropDependencies() {
  for (const auto& dependency : dependencies()) removeDependency(dependency);
}

void LXWaitTask::main() {
  auto self = std::static_pointer_cast<LXWaitTask>(shared_from_this());
  platform::foundation::Timer::scheduled(timeout_, false, [self](platform::foundation::Timer&) { self->resolve(); });
}

}  // namespace lx::foundation

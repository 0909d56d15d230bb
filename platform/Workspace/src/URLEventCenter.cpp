#include "Workspace/URLEventCenter.h"

#include "Foundation/DispatchQueue.h"

namespace platform::workspace {

URLEventCenter::URLEventCenter() : state_(std::make_shared<State>()) {}

URLEventCenter& URLEventCenter::shared() {
  static URLEventCenter center;
  return center;
}

void URLEventCenter::setHandler(Handler handler) {
  std::lock_guard lock(state_->mutex);
  state_->handler = std::move(handler);
}

bool URLEventCenter::post(const platform::foundation::URL& url) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->handler) return false;
  }
  platform::foundation::DispatchQueue::main().async([state = state_, url] {
    Handler handler;
    {
      std::lock_guard lock(state->mutex);
      handler = state->handler;
    }
    if (handler) handler(url);
  });
  return true;
}

}  // namespace platform::workspace

#include "LXFoundation/Foundation/Throttler.h"

namespace lx::foundation {

Throttler::Throttler(TimeInterval timeInterval)
    : timeInterval_(timeInterval), shouldDiscard_(std::make_shared<bool>(false)) {}

void Throttler::throttle(const std::function<void()>& block) {
  if (*shouldDiscard_) return;
  block();
  *shouldDiscard_ = true;
  std::weak_ptr<bool> weakShouldDiscard = shouldDiscard_;
  timerToken_ = scheduledTimerToken(timeInterval_, false, [weakShouldDiscard](Timer&) {
    if (auto shouldDiscard = weakShouldDiscard.lock()) *shouldDiscard = false;
  });
}

void Throttler::invalidate() {
  if (timerToken_) timerToken_->invalidate();
}

}  // namespace lx::foundation

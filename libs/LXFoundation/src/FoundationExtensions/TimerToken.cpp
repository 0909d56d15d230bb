#include "LXFoundation/FoundationExtensions/TimerToken.h"

#include <utility>

namespace lx::foundation {

InvalidationToken::InvalidationToken(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}

InvalidationToken::~InvalidationToken() { timer_->invalidate(); }

void InvalidationToken::invalidate() { timer_->invalidate(); }

void InvalidationToken::fire() { timer_->fire(); }

std::shared_ptr<InvalidationToken> scheduledTimerToken(TimeInterval interval, bool repeats, Timer::Handler block) {
  return autoInvalidate(Timer::scheduled(interval, repeats, std::move(block)));
}

std::shared_ptr<InvalidationToken> scheduledTimerToken(TimeInterval interval, bool repeats, RunLoop& runLoop,
                                                       RunLoopMode mode, Timer::Handler block) {
  return autoInvalidate(scheduledTimer(interval, repeats, runLoop, mode, std::move(block)));
}

std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, RunLoop& runLoop, RunLoopMode mode,
                                      Timer::Handler block) {
  auto timer = Timer::make(interval, repeats, std::move(block));
  runLoop.addTimer(timer, mode);
  return timer;
}

std::shared_ptr<InvalidationToken> autoInvalidate(std::shared_ptr<Timer> timer) {
  return std::make_shared<InvalidationToken>(std::move(timer));
}

}  // namespace lx::foundation

#include "Foundation/ProcessActivity.h"

#include <mutex>

namespace platform::foundation {

namespace {

std::mutex& activitiesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::size_t runningActivities = 0;  // guarded by activitiesLock()

}  // namespace

std::shared_ptr<ActivityToken> beginActivity(ProcessInfo& /*processInfo*/, ActivityOptions options,
                                             std::string reason) {
  auto token = std::make_shared<ActivityToken>(options, std::move(reason));
  std::lock_guard lock(activitiesLock());
  ++runningActivities;
  return token;
}

void endActivity(ProcessInfo& /*processInfo*/, const std::shared_ptr<ActivityToken>& token) {
  if (!token) return;
  std::lock_guard lock(activitiesLock());
  if (token->ended_) return;
  token->ended_ = true;
  --runningActivities;
}

std::size_t activeActivityCount() {
  std::lock_guard lock(activitiesLock());
  return runningActivities;
}

}  // namespace platform::foundation

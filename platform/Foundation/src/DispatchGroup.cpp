#include "Foundation/DispatchGroup.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "Foundation/FoundationLog.h"

namespace platform::foundation {

struct DispatchGroup::State {
  std::mutex mutex;
  std::condition_variable emptied;
  std::int64_t count = 0;
  std::uint64_t generation = 0;  // bumped each time the count drops to zero
  std::vector<std::pair<DispatchQueue, Block>> notifications;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() const {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void DispatchGroup::leave() const {
  std::vector<std::pair<DispatchQueue, Block>> due;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count == 0) {
      logMessage(LogLevel::error, "DispatchGroup::leave without a matching enter");
      std::abort();
    }
    if (--state_->count > 0) return;
    ++state_->generation;
    due.swap(state_->notifications);
  }
  state_->emptied.notify_all();
  for (auto& [queue, block] : due) queue.async(std::move(block));
}

void DispatchGroup::wait() const { wait(DispatchTime::distantFuture()); }

DispatchTimeoutResult DispatchGroup::wait(DispatchTime deadline) const {
  std::unique_lock lock(state_->mutex);
  if (state_->count == 0) return DispatchTimeoutResult::success;
  const std::uint64_t generation = state_->generation;
  const bool emptied = Clock::waitUntil(lock, state_->emptied, deadline.instant,
                                        [&] { return state_->generation != generation; });
  return emptied ? DispatchTimeoutResult::success : DispatchTimeoutResult::timedOut;
}

void DispatchGroup::notify(const DispatchQueue& queue, Block block) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count > 0) {
      state_->notifications.emplace_back(queue, std::move(block));
      return;
    }
  }
  queue.async(std::move(block));
}

}  // namespace platform::foundation

#include "LXFoundation/Tasks/Async.h"

#include <algorithm>

namespace lx::foundation {

void AsyncCancellation::cancel() {
  std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
    handlers.swap(handlers_);
  }
  for (auto& [id, handler] : handlers) handler();
}

std::uint64_t AsyncCancellation::addHandler(std::function<void()> handler) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_.load(std::memory_order_acquire)) {
      const std::uint64_t id = nextId_++;
      handlers_.emplace_back(id, std::move(handler));
      return id;
    }
  }
  handler();
  return 0;
}

void AsyncCancellation::removeHandler(std::uint64_t id) {
  std::function<void()> removed;  // released after the lock
  std::lock_guard lock(mutex_);
  auto found = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& entry) { return entry.first == id; });
  if (found == handlers_.end()) return;
  removed = std::move(found->second);
  handlers_.erase(found);
}

}  // namespace lx::foundation

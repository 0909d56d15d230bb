#include "Foundation/DispatchWorkItem.h"

#include "Foundation/FoundationLog.h"

namespace platform::foundation {

std::shared_ptr<DispatchWorkItem> DispatchWorkItem::make(Block block, DispatchWorkItemFlags flags) {
  return std::shared_ptr<DispatchWorkItem>(new DispatchWorkItem(std::move(block), flags));
}

DispatchWorkItem::DispatchWorkItem(Block block, DispatchWorkItemFlags flags)
    : block_(std::move(block)), flags_(flags) {}

void DispatchWorkItem::perform() {
  Block block;
  {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    if (!cancelled_) block = std::move(block_);
  }
  if (block) runReportingExceptions("A dispatch work item", block);
  markDone();
}

void DispatchWorkItem::markDone() {
  // Notify blocks reach their queues before waiters return.
  for (;;) {
    std::vector<std::pair<DispatchQueue, Block>> notifications;
    {
      std::lock_guard lock(mutex_);
      if (notifications_.empty()) {
        done_ = true;
        block_ = nullptr;
        break;
      }
      notifications.swap(notifications_);
    }
    for (auto& [queue, block] : notifications) queue.async(std::move(block));
  }
  doneCondition_.notify_all();
}

void DispatchWorkItem::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

bool DispatchWorkItem::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void DispatchWorkItem::wait() { wait(DispatchTime::distantFuture()); }

DispatchTimeoutResult DispatchWorkItem::wait(DispatchTime deadline) {
  std::unique_lock lock(mutex_);
  return Clock::waitUntil(lock, doneCondition_, deadline.instant, [this] { return done_; })
             ? DispatchTimeoutResult::success
             : DispatchTimeoutResult::timedOut;
}

void DispatchWorkItem::notify(const DispatchQueue& queue, Block block) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      notifications_.emplace_back(queue, std::move(block));
      return;
    }
  }
  queue.async(std::move(block));
}

}  // namespace platform::foundation

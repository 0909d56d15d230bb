#pragma once

// A block that can be cancelled before it runs, waited for, and followed by notifications.
//
// Guarantees:
// - The block runs at most once, however often the item is performed or submitted.
// - cancel() before the block starts keeps it from running; a running block finishes.
// - The item counts as done once it ran, or once a cancelled item was performed or
//   dequeued; wait() returns then, and the notify blocks are submitted then, once each.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "Foundation/Block.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"

namespace platform::foundation {

class DispatchWorkItem : public std::enable_shared_from_this<DispatchWorkItem> {
 public:
  [[nodiscard]] static std::shared_ptr<DispatchWorkItem> make(Block block,
                                                              DispatchWorkItemFlags flags = DispatchWorkItemFlags::none);
  DispatchWorkItem(const DispatchWorkItem&) = delete;
  DispatchWorkItem& operator=(const DispatchWorkItem&) = delete;

  // Runs the block on the calling thread unless cancelled or already run, then marks the
  // item done. An exception of the block is reported, and the item is still done.
  void perform();
  void cancel();
  [[nodiscard]] bool isCancelled() const;

  // Waits until the item is done.
  void wait();
  DispatchTimeoutResult wait(DispatchTime deadline);

  // Submits `block` to `queue` once the item is done (at once if it already is).
  void notify(const DispatchQueue& queue, Block block);

  [[nodiscard]] DispatchWorkItemFlags flags() const { return flags_; }

 private:
  DispatchWorkItem(Block block, DispatchWorkItemFlags flags);
  void markDone();

  mutable std::mutex mutex_;
  std::condition_variable doneCondition_;
  Block block_;
  DispatchWorkItemFlags flags_;
  bool cancelled_ = false;
  bool started_ = false;
  bool done_ = false;
  std::vector<std::pair<DispatchQueue, Block>> notifications_;
};

}  // namespace platform::foundation

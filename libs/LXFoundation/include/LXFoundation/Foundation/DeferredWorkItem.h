#pragma once

// DeferredWorkItem: runs the latest of a series of work items on the main queue after a
// fixed delay, cancelling the earlier ones (a debounce).
//
// Guarantees:
// - Each setWorkItem() cancels the item stored before (one that has not started will not
//   run; one already running finishes) and submits the new one to the main queue to run
//   `delay` seconds from now on the installed clock. Setting none only cancels.
// - Destroying the object does not cancel its pending item: the main queue runs it at its
//   time.
// - No lock: use one object from one thread.
//
//   DeferredWorkItem save(0.5);
//   void onEdit() { save.setWorkItem(DispatchWorkItem::make([this] { persist(); })); }

#include <memory>

#include "Foundation/Clock.h"
#include "Foundation/DispatchWorkItem.h"

namespace lx::foundation {

class DeferredWorkItem {
 public:
  explicit DeferredWorkItem(platform::foundation::TimeInterval delay) : delay_(delay) {}
  DeferredWorkItem(const DeferredWorkItem&) = delete;
  DeferredWorkItem& operator=(const DeferredWorkItem&) = delete;

  [[nodiscard]] platform::foundation::TimeInterval delay() const { return delay_; }

  // The item last given, if any.
  [[nodiscard]] const std::shared_ptr<platform::foundation::DispatchWorkItem>& workItem() const { return workItem_; }
  // Cancels the stored item, stores `workItem` and, when it is an item, schedules it.
  void setWorkItem(std::shared_ptr<platform::foundation::DispatchWorkItem> workItem);

 private:
  platform::foundation::TimeInterval delay_;
  std::shared_ptr<platform::foundation::DispatchWorkItem> workItem_;
};

}  // namespace lx::foundation

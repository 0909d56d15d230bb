#include "LXFoundation/Foundation/DeferredWorkItem.h"

#include <utility>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"

namespace lx::foundation {

void DeferredWorkItem::setWorkItem(std::shared_ptr<platform::foundation::DispatchWorkItem> workItem) {
  if (workItem_) workItem_->cancel();
  workItem_ = std::move(workItem);
  if (workItem_) {
    platform::foundation::DispatchQueue::main().asyncAfter(platform::foundation::DispatchTime::now() + delay_,
                                                           workItem_);
  }
}

}  // namespace lx::foundation

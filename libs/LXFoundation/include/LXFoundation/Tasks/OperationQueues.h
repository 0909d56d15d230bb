#pragma once

// The shared operation queues of the process. Each is made on first use, once, safely from
// any thread, and lives for the whole process. All are named "OperationQueue" and let the
// queue choose how many operations run at once; each is a queue of its own.
//
// - userInteractive(), userInitiated(), utility(), background(): by quality of service.
// - asyncTrampoline() (utility): runs the ready-made tasks (LXTask::success, ::failure) and
//   the combined task of listener lists.
// - background() also runs decoding (LXTask::decode, ::decodeJSON).

#include "Foundation/OperationQueue.h"

namespace lx::foundation {

[[nodiscard]] platform::foundation::OperationQueue userInteractive();
[[nodiscard]] platform::foundation::OperationQueue userInitiated();
[[nodiscard]] platform::foundation::OperationQueue utility();
[[nodiscard]] platform::foundation::OperationQueue background();
[[nodiscard]] platform::foundation::OperationQueue asyncTrampoline();

}  // namespace lx::foundation

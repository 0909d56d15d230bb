#include "LXFoundation/Lazy/LazyLoadingExecutor.h"

#include "LXFoundation/FoundationExtensions/ProcessInfoExtensions.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/LXTaskError.h"

namespace lx::foundation {
namespace {

// An operation that runs `work` as an expiring activity and finishes when the work has.
std::shared_ptr<LXAsyncBlockTask<void>> makeWorkTask(std::string reason,
                                                     const platform::foundation::ProcessInfo& processInfo,
                                                     std::function<void()> work) {
  return std::make_shared<LXAsyncBlockTask<void>>(
      [reason = std::move(reason), &processInfo, work = std::move(work)](
          const std::shared_ptr<LXAsyncBlockTask<void>>& task) {
        performExpiringActivity(processInfo, reason, [task, work](bool expired) {
          if (expired) {
            task->cancel();
            task->reject(LXTaskError::cancelled);  // a cancelled task would otherwise never finish
            return;
          }
          // Finished also when the work throws: the queue runs one work at a time.
          struct Resolve {
            const std::shared_ptr<LXAsyncBlockTask<void>>& task;
            ~Resolve() { task->resolve(); }
          } resolve{task};
          work();
        });
      });
}

}  // namespace

platform::foundation::OperationQueue BackgroundTaskLazyLoadingExecutor::operationQueue() {
  std::call_once(queueMade_, [this] {
    operationQueue_.emplace(name_, platform::foundation::QualityOfService::default_, 1);
  });
  return *operationQueue_;
}

void BackgroundTaskLazyLoadingExecutor::sync(const std::function<void()>& work) {
  auto queue = operationQueue();
  queue.waitUntilAllOperationsAreFinished();
  queue.addOperations({makeWorkTask(name_, processInfo_, work)}, true);
}

void BackgroundTaskLazyLoadingExecutor::async(std::function<void()> work) {
  operationQueue().addOperation(makeWorkTask(name_, processInfo_, std::move(work)));
}

}  // namespace lx::foundation

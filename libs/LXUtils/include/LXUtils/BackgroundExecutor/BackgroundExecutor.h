#pragma once

// BackgroundExecutor: marks the start and end of a piece of work as a task with an integer
// identifier. BackgroundExecutorExtension runs each task as one process activity.
//
// Guarantees (BackgroundExecutorExtension):
// - Identifiers count up from 0 per object and are never reused, also after tasks ended.
// - Each beginTask begins its own activity with the object's options; endTask ends it once.
//   An identifier never handed out, or already ended, is ignored.
// - The expiration callback is neither kept nor called: a task ends only through endTask.
// - Activities still running when the object goes are left running.
// - Calls may come from any thread; the object serialises them with a lock of its own.
//
//   BackgroundExecutorExtension executor(ActivityOptions::none);
//   auto task = executor.beginTask("Refresh token", nullptr);
//   ...
//   executor.endTask(task);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Foundation/ProcessActivity.h"
#include "Foundation/ProcessInfo.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::utils {

using platform::foundation::ActivityOptions;

class BackgroundExecutor {
 public:
  using ExpirationHandler = std::function<void()>;

  virtual ~BackgroundExecutor() = default;
  // Begins a task for `reason`; gives its identifier.
  virtual std::int64_t beginTask(const std::string& reason, ExpirationHandler expirationHandler) = 0;
  // Ends the task of `identifier`.
  virtual void endTask(std::int64_t identifier) = 0;
};

class BackgroundExecutorExtension final : public BackgroundExecutor {
 public:
  explicit BackgroundExecutorExtension(
      ActivityOptions options,
      platform::foundation::ProcessInfo& executor = platform::foundation::ProcessInfo::processInfo());
  BackgroundExecutorExtension(const BackgroundExecutorExtension&) = delete;
  BackgroundExecutorExtension& operator=(const BackgroundExecutorExtension&) = delete;

  std::int64_t beginTask(const std::string& reason, ExpirationHandler expirationHandler) override;
  void endTask(std::int64_t identifier) override;

 private:
  platform::foundation::ProcessInfo& executor_;
  lx::foundation::Lock lock_;
  std::map<std::int64_t, std::shared_ptr<platform::foundation::ActivityToken>> taskIdentifiersMap_;
  std::int64_t nextTaskIdentifier_ = 0;
  const ActivityOptions options_;
};

}  // namespace lx::utils

#include "LXUtils/BackgroundExecutor/BackgroundExecutor.h"

#include <utility>

namespace lx::utils {

BackgroundExecutorExtension::BackgroundExecutorExtension(ActivityOptions options,
                                                         platform::foundation::ProcessInfo& executor)
    : executor_(executor), options_(options) {}

std::int64_t BackgroundExecutorExtension::beginTask(const std::string& reason,
                                                    ExpirationHandler /*expirationHandler*/) {
  auto token = platform::foundation::beginActivity(executor_, options_, reason);
  return lock_.sync([&] {
    const std::int64_t identifier = nextTaskIdentifier_++;
    taskIdentifiersMap_.emplace(identifier, std::move(token));
    return identifier;
  });
}

void BackgroundExecutorExtension::endTask(std::int64_t identifier) {
  auto token = lock_.sync([&]() -> std::shared_ptr<platform::foundation::ActivityToken> {
    auto found = taskIdentifiersMap_.find(identifier);
    if (found == taskIdentifiersMap_.end()) return nullptr;
    auto ended = std::move(found->second);
    taskIdentifiersMap_.erase(found);
    return ended;
  });
  if (token) platform::foundation::endActivity(executor_, token);
}

}  // namespace lx::utils

#pragma once

// For tests of the backend clients: a network service over a real URL session (requests to a
// LocalServer, no authorisation added), and pumps of the main run loop until a condition
// holds or a task or completion has finished.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"

namespace lx::services::testing {

// Completes on the main queue; the authorizer hands every request on unchanged.
[[nodiscard]] std::shared_ptr<network::NetworkServiceImpl> makeClientTestNetworkService();

// Runs the main run loop until `condition` holds; false after 30 s of real time.
inline bool pumpMainUntil(const std::function<bool()>& condition) {
  return platform::foundation::RunLoop::main().runUntil(condition, std::chrono::seconds(30));
}

// The task's result; a task that does not finish within 30 s of real time ends the program.
template <class T>
foundation::Result<T> awaitTaskResult(const std::shared_ptr<foundation::LXTask<T>>& task) {
  if (!pumpMainUntil([&] { return task->result().isReady(); })) {
    foundation::fatalError("The awaited task did not finish within 30 s");
  }
  return task->result().get();
}

}  // namespace lx::services::testing

#pragma once

// Shared pieces of the task tests: a plain error with an identity, and pumping the main run
// loop until a task finished.

#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/LXTaskError.h"

namespace lx::foundation::testing {

// An error told apart by its number.
class TestError final : public ErrorBase {
 public:
  explicit TestError(int id) : id(id) {}
  [[nodiscard]] std::string errorDomain() const override { return "TaskTests"; }
  [[nodiscard]] std::int64_t errorCode() const override { return id; }
  [[nodiscard]] std::string typeName() const override { return "TestError"; }
  friend bool operator==(const TestError& a, const TestError& b) { return a.id == b.id; }

  int id;
};

// Pumps the main run loop until `task` finished; false when it did not within the hang guard.
template <class P>
[[nodiscard]] bool pumpUntilFinished(const P& task) {
  return platform::foundation::RunLoop::main().runUntil([&] { return task->isFinished(); });
}

// Whether `error` is TestError(id).
inline bool isTestError(const std::optional<Error>& error, int id) { return error && error->matches(TestError(id)); }

inline bool isTaskError(const std::optional<Error>& error, const LXTaskError& expected) {
  return error && error->matches(expected);
}

}  // namespace lx::foundation::testing

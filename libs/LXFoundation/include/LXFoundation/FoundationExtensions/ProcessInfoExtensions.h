#pragma once

// Facts about the running process: when it started, how much memory it uses, whether it runs
// prewarmed or under a test runner, and a simple background activity.
//
// Guarantees:
// - startTime() is read once, from the kernel's process table, and never changes. When it
//   cannot be read it is none ("unknown"), and so are the times measured from it.
// - startupTime() is measureTimeFromAppStartup() at its first call, kept for the process.
// - The memory readings are whole mebibytes, or 0 after a failure, which is also logged at
//   ERROR under Logger::Name::memory().
// - The environment tests read the environment of the ProcessInfo they are given.

#include <sys/time.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/ProcessInfo.h"

namespace lx::foundation {

using platform::foundation::ProcessInfo;

// When the current process started (seconds and microseconds since 1970), or none when the
// kernel does not say.
[[nodiscard]] std::optional<timeval> startTime();

// Seconds from the process start to now on the wall clock (a change of the system clock
// changes it); none when the start time is unknown.
[[nodiscard]] std::optional<double> measureTimeFromAppStartup();

// measureTimeFromAppStartup() as it was at the first call of startupTime().
[[nodiscard]] std::optional<double> startupTime();

// Whether the environment variable "ActivePrewarm" holds "1".
[[nodiscard]] bool isCurrentlyPrewarmedState(const ProcessInfo& processInfo);

// Whether "XCTestConfigurationFilePath", "XCTestSessionIdentifier" or "XCTestBundlePath" is
// set to a text that is not empty.
[[nodiscard]] bool isRunningForTesting(const ProcessInfo& processInfo);

// The resident memory of the process, in whole mebibytes; 0 after a failure.
[[nodiscard]] std::uint64_t fetchMemoryUsage();

// The memory the process alone is charged for (its private dirty pages and its swapped-out
// pages), in whole mebibytes; 0 after a failure.
[[nodiscard]] std::uint64_t fetchPhysMemoryUsage();

// Runs `block` once, later, on the shared utility queue, with false (the activity has not
// expired), and returns at once. The reason is not used.
void performExpiringActivity(const ProcessInfo& processInfo, const std::string& reason,
                             std::function<void(bool expired)> block);

}  // namespace lx::foundation

#pragma once

// RuntimeInfo: which kind of build is running, and the machine's processor architecture.
//
// Guarantees:
// - environment() is read from the main bundle's "LexivoltaVersionTag" on first access, from
//   any thread, exactly once, and never changes afterwards ("prod-" gives adhoc, "test-"
//   stage, "qa-" testflight, anything else, a missing tag or a tag that is not text, debug).
//   Only tests may change it (setEnvironmentForTesting).
// - sysinfoDetectDevicePlatform() asks the kernel on every call and keeps nothing.
//
//   if (RuntimeInfo::environment() == RuntimeInfo::Environment::debug) { ... }

#include <optional>
#include <string>
#include <string_view>

namespace lx::foundation {

class RuntimeInfo {
 public:
  enum class Environment { simulator = 0, debug = 1, stage = 2, adhoc = 3, testflight = 4, appstore = 5 };

  RuntimeInfo() = delete;

  // The build environment of the running program.
  [[nodiscard]] static Environment environment();

  // For tests only (a program's environment never changes while it runs): fixes the
  // environment to `environment`, or, with none, forgets it so that the next environment()
  // reads the main bundle again.
  static void setEnvironmentForTesting(std::optional<Environment> environment);
};

// "simulator", "debug", "stage", "adhoc", "testflight", "appstore".
[[nodiscard]] std::string_view rawValue(RuntimeInfo::Environment environment);
// The environment with exactly this text form (case-sensitive), if any.
[[nodiscard]] std::optional<RuntimeInfo::Environment> runtimeEnvironment(std::string_view rawValue);

// The machine's hardware architecture as the kernel names it ("x86_64", "aarch64"), with
// control characters trimmed from both ends; none when the name is not ASCII text.
[[nodiscard]] std::optional<std::string> sysinfoDetectDevicePlatform();

}  // namespace lx::foundation

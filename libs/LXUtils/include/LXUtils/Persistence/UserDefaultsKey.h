#pragma once

// UserDefaultsKey: the user-defaults keys that the main application and its helper
// executables share. They live in the application's own defaults domain
// (userDefaultsKeyDomain) with no prefix; the raw value is the stored key.
//
//   storage.getValue<std::optional<bool>>(UserDefaultsKey::wasTerminatedNormally);

#include <array>
#include <optional>
#include <string_view>

namespace lx::utils {

enum class UserDefaultsKey {
  containerId,
  user,
  referralContainerId,
  backendEnvironment,
  wasTerminatedNormally,
  restartTavroAfterCrash,
  uninstallerShouldPerformCleanupTasks,
};

// The defaults domain (suite name) that holds the shared keys.
inline constexpr std::string_view userDefaultsKeyDomain = "com.lexivolta.ProjectTavro";

// Every case, in declaration order.
inline constexpr std::array<UserDefaultsKey, 7> allUserDefaultsKeys{
    UserDefaultsKey::containerId,           UserDefaultsKey::user,
    UserDefaultsKey::referralContainerId,   UserDefaultsKey::backendEnvironment,
    UserDefaultsKey::wasTerminatedNormally, UserDefaultsKey::restartTavroAfterCrash,
    UserDefaultsKey::uninstallerShouldPerformCleanupTasks,
};

// The stored key of a case: "com.lexivolta.containerId", "user", ...
[[nodiscard]] std::string_view rawValue(UserDefaultsKey key);

// The case whose raw value is exactly `rawValue` (case-sensitive); none otherwise.
[[nodiscard]] std::optional<UserDefaultsKey> userDefaultsKey(std::string_view rawValue);

}  // namespace lx::utils

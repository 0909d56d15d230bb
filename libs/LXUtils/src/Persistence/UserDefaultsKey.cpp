#include "LXUtils/Persistence/UserDefaultsKey.h"

namespace lx::utils {

std::string_view rawValue(UserDefaultsKey key) {
  switch (key) {
    case UserDefaultsKey::containerId: return "com.lexivolta.containerId";
    case UserDefaultsKey::user: return "user";
    case UserDefaultsKey::referralContainerId: return "referralContainerId";
    case UserDefaultsKey::backendEnvironment: return "backendEnvironment";
    case UserDefaultsKey::wasTerminatedNormally: return "wasTerminatedNormally";
    case UserDefaultsKey::restartTavroAfterCrash: return "restartTavroAfterCrash";
    case UserDefaultsKey::uninstallerShouldPerformCleanupTasks: return "uninstallerShouldPerformCleanupTasks";
  }
  return {};
}

std::optional<UserDefaultsKey> userDefaultsKey(std::string_view text) {
  for (UserDefaultsKey key : allUserDefaultsKeys) {
    if (rawValue(key) == text) return key;
  }
  return std::nullopt;
}

}  // namespace lx::utils

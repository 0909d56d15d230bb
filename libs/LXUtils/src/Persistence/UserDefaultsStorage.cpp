#include "LXUtils/Persistence/UserDefaultsStorage.h"

#include <utility>

namespace lx::utils {

UserDefaultsStorage::UserDefaultsStorage(platform::foundation::UserDefaults defaults, std::string keyPrefix)
    : defaults_(std::move(defaults)), keyPrefix_(std::move(keyPrefix)) {}

void UserDefaultsStorage::removeValue(std::string_view key) { defaults_.removeObject(storedKey(key)); }

bool UserDefaultsStorage::isValueSet(std::string_view key) const { return defaults_.object(storedKey(key)).has_value(); }

std::string UserDefaultsStorage::storedKey(std::string_view key) const {
  std::string stored;
  stored.reserve(keyPrefix_.size() + key.size());
  stored.append(keyPrefix_).append(key);
  return stored;
}

}  // namespace lx::utils

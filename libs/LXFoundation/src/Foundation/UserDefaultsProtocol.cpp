#include "LXFoundation/Foundation/UserDefaultsProtocol.h"

#include <utility>

#include "Foundation/UserDefaults.h"

namespace lx::foundation {

using platform::foundation::PropertyListValue;

bool isFirstOccurrence(UserDefaultsProtocol& defaults, const std::string& key) {
  const bool seen = defaults.bool_(key);
  if (!seen) {
    defaults.set(PropertyListValue(true), key);
    (void)defaults.synchronize();
  }
  return !seen;
}

std::optional<PropertyListValue> PlatformUserDefaults::object(const std::string& key) const { return store_->object(key); }

std::optional<std::string> PlatformUserDefaults::string(const std::string& key) const { return store_->string(key); }

std::optional<PropertyListValue::Dictionary> PlatformUserDefaults::dictionary(const std::string& key) const {
  return store_->dictionary(key);
}

std::optional<platform::foundation::Data> PlatformUserDefaults::data(const std::string& key) const {
  return store_->data(key);
}

bool PlatformUserDefaults::bool_(const std::string& key) const { return store_->bool_(key); }

void PlatformUserDefaults::set(std::optional<PropertyListValue> value, const std::string& key) {
  store_->set(std::move(value), key);
}

void PlatformUserDefaults::removeObject(const std::string& key) { store_->removeObject(key); }

bool PlatformUserDefaults::synchronize() { return store_->synchronize(); }

}  // namespace lx::foundation

#pragma once

// UserDefaultsStorage: typed values in a user-defaults store, under a key prefix.
//
// Guarantees:
// - The stored key of a key K is keyPrefix followed by K, with no separator ("treatments."
//   and "cachedTreatments" give "treatments.cachedTreatments"). Keys given as
//   UserDefaultsKey use the case's raw value as K.
// - Every operation goes to the defaults object at once; the storage caches nothing and
//   keeps no state besides its two fields, which never change.
// - Nothing raises or logs: a missing key, a stored object of another kind, unparsable
//   text or undecodable JSON all read as none. Each type's stored form is that of its
//   UserDefaultsConversion (UserDefaultsStoreable.h, UserDefaultsCodable.h).
// - Safe from any thread: the defaults object is. A write is visible to a following read
//   of the same store, in this process at once and in others once the store has written it.
//
//   UserDefaultsStorage experiments(platform::foundation::UserDefaults::standard(), "experiments.");
//   experiments.setValue(std::string("treatment"), "tavro_mac_enable_heartbeat");
//   auto group = experiments.getValue<std::string>("tavro_mac_enable_heartbeat");

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/UserDefaults.h"
#include "LXUtils/Persistence/UserDefaultsKey.h"
#include "LXUtils/Persistence/UserDefaultsStoreable.h"

namespace lx::utils {

// The interface of a typed user-defaults store. getValue and setValue are templates over
// the value type and so cannot be virtual: they go to the store and stored key that an
// implementation gives through userDefaults() and storedKey().
class UserDefaultsStorageProtocol {
 public:
  virtual ~UserDefaultsStorageProtocol() = default;

  // The value stored under the key as T; none when nothing is stored or it cannot be read
  // as T.
  template <UserDefaultsStoreable T>
  [[nodiscard]] std::optional<T> getValue(std::string_view key) const {
    return UserDefaultsConversion<T>::fromUserDefaults(userDefaults(), storedKey(key));
  }
  template <UserDefaultsStoreable T>
  [[nodiscard]] std::optional<T> getValue(UserDefaultsKey key) const {
    return getValue<T>(rawValue(key));
  }

  // Writes the value in T's stored form; the absent value of a std::optional removes the key.
  template <UserDefaultsStoreable T>
  void setValue(const T& value, std::string_view key) {
    UserDefaultsConversion<T>::saveToUserDefaults(value, userDefaults(), storedKey(key));
  }
  template <UserDefaultsStoreable T>
  void setValue(const T& value, UserDefaultsKey key) {
    setValue(value, rawValue(key));
  }

  // Removes the key; nothing happens when it holds nothing.
  virtual void removeValue(std::string_view key) = 0;
  void removeValue(UserDefaultsKey key) { removeValue(rawValue(key)); }

  // Whether the store holds any object under the key, whatever its kind.
  [[nodiscard]] virtual bool isValueSet(std::string_view key) const = 0;
  [[nodiscard]] bool isValueSet(UserDefaultsKey key) const { return isValueSet(rawValue(key)); }

  // The store every operation goes to.
  [[nodiscard]] virtual platform::foundation::UserDefaults& userDefaults() const = 0;
  // The key under which `key` is stored.
  [[nodiscard]] virtual std::string storedKey(std::string_view key) const = 0;
};

class UserDefaultsStorage final : public UserDefaultsStorageProtocol {
 public:
  // `defaults` shares its suite with every other store of that suite.
  UserDefaultsStorage(platform::foundation::UserDefaults defaults, std::string keyPrefix);

  [[nodiscard]] const platform::foundation::UserDefaults& defaults() const { return defaults_; }
  [[nodiscard]] const std::string& keyPrefix() const { return keyPrefix_; }

  using UserDefaultsStorageProtocol::isValueSet;
  using UserDefaultsStorageProtocol::removeValue;

  void removeValue(std::string_view key) override;
  [[nodiscard]] bool isValueSet(std::string_view key) const override;
  [[nodiscard]] platform::foundation::UserDefaults& userDefaults() const override { return defaults_; }
  [[nodiscard]] std::string storedKey(std::string_view key) const override;

 private:
  // Mutable: the store is shared and thread-safe; reads and writes of a const storage go to it.
  mutable platform::foundation::UserDefaults defaults_;
  std::string keyPrefix_;
};

}  // namespace lx::utils

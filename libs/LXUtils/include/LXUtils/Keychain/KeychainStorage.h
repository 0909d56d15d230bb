#pragma once

// KeychainStorage: small values of the user (credentials, keys, flags) as generic-password
// items of the keychain, one item per key.
//
// Guarantees:
// - The item of key K has the account name keyPrefix + K, and the storage's service, access
//   group and synchronisation scope. Every operation goes to the keychain at once; nothing is
//   cached, no lock is taken, and any thread may call.
// - Results are two-case: success (with the value where there is one) or failure with a
//   KeychainStorageOperationError. Reading an item that does not exist is a success without a
//   value; deleting one is failure itemNotFound.
// - Every failure is logged under the category "keychain" with the operation, the key (not the
//   prefix), the error and the platform status; values are never logged.
// - clear() deletes only this storage's items: those of its scope whose account starts with
//   its key prefix.
// - A storage that runs waitForAccess must be held by a std::shared_ptr; the check holds it
//   until its callback has run.
//
//   auto storage = std::make_shared<KeychainStorage>("com.example.");
//   auto written = storage->setValue(std::string("token"), "oauth2Credentials",
//                                    KeychainStorage::AccessOption::afterFirstUnlockThisDeviceOnly());
//   auto token = storage->getValue<std::string>("oauth2Credentials");  // Result<optional<string>>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/Keychain/KeychainStorageOperationError.h"
#include "LXUtils/Keychain/KeychainStoreable.h"
#include "Security/Keychain.h"

namespace lx::utils {

// When an item can be read: one of the platform's accessibility constants.
class KeychainAccessOption {
 public:
  explicit KeychainAccessOption(std::string rawValue) : rawValue_(std::move(rawValue)) {}

  static const KeychainAccessOption& whenUnlocked();
  static const KeychainAccessOption& whenUnlockedThisDeviceOnly();
  static const KeychainAccessOption& afterFirstUnlock();
  static const KeychainAccessOption& afterFirstUnlockThisDeviceOnly();
  static const KeychainAccessOption& whenPasscodeSetThisDeviceOnly();

  [[nodiscard]] const std::string& rawValue() const { return rawValue_; }
  friend bool operator==(const KeychainAccessOption&, const KeychainAccessOption&) = default;

 private:
  std::string rawValue_;
};

// How users hold a keychain storage. The typed operations convert with KeychainStoreable<T>
// and reach the keychain through the byte-level operations below.
class KeychainStorageProtocol {
 public:
  virtual ~KeychainStorageProtocol() = default;

  // The value under `key`: none when there is no item or its bytes do not read as a T.
  template <KeychainStoreableType T>
  [[nodiscard]] foundation::Result<std::optional<T>> getValue(const std::string& key) {
    auto data = getValueData(key);
    if (!data) return *data.error();
    return KeychainStoreable<T>::fromKeychainData(*data.value());
  }
  // Stores `value` under `key`; a value that gives no bytes deletes the item instead.
  template <KeychainStoreableType T>
  [[nodiscard]] foundation::Result<void> setValue(const T& value, const std::string& key,
                                                  const KeychainAccessOption& access) {
    return setValueData(KeychainStoreable<T>::makeKeychainData(value), key, access);
  }
  [[nodiscard]] virtual foundation::Result<void> deleteValue(const std::string& key,
                                                             const KeychainAccessOption& access) = 0;
  [[nodiscard]] virtual foundation::Result<void> clear() = 0;

 protected:
  [[nodiscard]] virtual foundation::Result<std::optional<Data>> getValueData(const std::string& key) = 0;
  [[nodiscard]] virtual foundation::Result<void> setValueData(const std::optional<Data>& data, const std::string& key,
                                                              const KeychainAccessOption& access) = 0;
};

class KeychainStorage : public KeychainStorageProtocol, public std::enable_shared_from_this<KeychainStorage> {
 public:
  using AccessOption = KeychainAccessOption;

  explicit KeychainStorage(std::string keyPrefix, std::optional<std::string> service = std::nullopt,
                           std::optional<std::string> accessGroup = std::nullopt, bool synchronizable = false);
  ~KeychainStorage() override = default;
  KeychainStorage(const KeychainStorage&) = delete;
  KeychainStorage& operator=(const KeychainStorage&) = delete;

  [[nodiscard]] const foundation::Logger& logger() const { return logger_; }
  [[nodiscard]] const std::string& keyPrefix() const { return keyPrefix_; }
  [[nodiscard]] const std::optional<std::string>& service() const { return service_; }
  [[nodiscard]] const std::optional<std::string>& accessGroup() const { return accessGroup_; }
  [[nodiscard]] bool synchronizable() const { return synchronizable_; }

  // Deletes the item. When the platform refuses with errSecInvalidOwnerEdit, the item is
  // overwritten with empty bytes instead and that is the result.
  [[nodiscard]] virtual foundation::Result<void> deleteData(const std::string& key, const AccessOption& access);
  // The item's bytes; none when there is no item.
  [[nodiscard]] virtual foundation::Result<std::optional<Data>> getData(const std::string& key);
  // Updates the item, or adds it when there is none.
  [[nodiscard]] virtual foundation::Result<void> addOrUpdateData(const Data& data, const std::string& key,
                                                                 const AccessOption& access);
  [[nodiscard]] foundation::Result<void> clear() override;

  // Returns at once; later calls `completion` once on `queue`: true when the item under `key`
  // could be read and holds bytes, false otherwise. While the keychain cannot be reached, reads
  // again every `interval` seconds until `timeout` seconds have passed.
  virtual void waitForAccess(std::string key, platform::foundation::TimeInterval interval,
                             platform::foundation::TimeInterval timeout, platform::foundation::DispatchQueue queue,
                             std::function<void(bool)> completion);

  [[nodiscard]] foundation::Result<void> deleteValue(const std::string& key, const AccessOption& access) final {
    return deleteData(key, access);
  }

 protected:
  [[nodiscard]] virtual foundation::Result<void> addData(const Data& data, const std::string& key,
                                                         const AccessOption& access);
  [[nodiscard]] virtual foundation::Result<void> updateData(const Data& data, const std::string& key,
                                                            const AccessOption& access);
  // Adds the scope: the synchronisation attribute, the service, and the access group with the
  // data-protection keychain or else the user's default keychain. `forWriting` selects the form
  // for attributes stored with an item over the form that finds items.
  virtual void addCommonAttributes(platform::security::SecAttributes& query, bool forWriting) const;

  [[nodiscard]] foundation::Result<std::optional<Data>> getValueData(const std::string& key) final {
    return getData(key);
  }
  [[nodiscard]] foundation::Result<void> setValueData(const std::optional<Data>& data, const std::string& key,
                                                      const AccessOption& access) final;

 private:
  void checkAccess(bool isFirstAttempt, std::string key, double start, double deadline,
                   platform::foundation::TimeInterval interval, platform::foundation::DispatchQueue queue,
                   std::function<void(bool)> completion);

  foundation::Logger logger_;
  std::string keyPrefix_;
  std::optional<std::string> service_;
  std::optional<std::string> accessGroup_;
  bool synchronizable_;
};

}  // namespace lx::utils

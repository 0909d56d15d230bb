#pragma once

// Accessor objects: each binds one persisted member of an owner (a PersistenceContainer) to
// a key or folder name, a default and one of the owner's storages.
//
//   AnyPreference            user defaults (UserDefaultsStorage)
//   AnyKeychain              keychain (KeychainStorage)
//   AnySupportFile           a JSON file (ReadWriteFileStorage)
//   AnyResource              a read-only JSON file (ReadOnlyFileStorage)
//   AnySupportStringsFolder  a folder of text files (ReadWriteStringsFolderStorage)
//
// Guarantees:
// - The first read of a member reads its store; the stored value, or the default when the
//   store has none (or fails), is cached in the owner's cache under the accessor object's
//   identity and given by every later read, without store access. Two accessor objects of one
//   owner therefore never see each other's writes, and two owners never share a cache.
// - A write caches the new value, then writes the store (files and folders: queued). A
//   keychain write is the exception: its value is cached only when the keychain took it; when
//   it did not, the failure is logged, the cached entry is dropped and the next read goes to
//   the keychain again.
// - No store is read or written under a lock; locks are held for one dictionary operation.
// - Nothing raises. The storage is fetched from the owner through the storage reference at
//   each store access. An accessor object belongs to its owner for its whole life: it cannot
//   be copied or moved.
// - The owner-bound operations (get, set, modify) are how the owner's public members read and
//   write; set and modify call the owner's notifyPropertyChanged with the public member.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "LXFoundation/Foundation/KeyPath.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXUtils/Keychain/KeychainStorage.h"
#include "LXUtils/Persistence/FileStorage/FileStorage.h"
#include "LXUtils/Persistence/FileStorage/StringsFolderStorage.h"
#include "LXUtils/Persistence/PersistenceContainer.h"
#include "LXUtils/Persistence/UserDefaultsStorage.h"

namespace lx::utils {

namespace detail {

template <class V>
struct IsAccessorOptional : std::false_type {};
template <class V>
struct IsAccessorOptional<std::optional<V>> : std::true_type {};

// Types whose default may be left out: may-be-absent values (default none) and collections
// (default empty).
template <class V>
concept EmptyByDefault = std::default_initializable<V> && (IsAccessorOptional<V>::value || requires(const V& v) {
                                                             v.begin();
                                                             v.empty();
                                                           });

// Logs a keychain write that failed; the accessor then drops its cached value.
void logKeychainWriteFailure(const std::string& key, const foundation::Error& error);

// The owner-bound set and modify shared by the writable accessors.
template <class Accessor, class Owner, class V>
struct OwnerBoundWrites {
  // Writes as setValue does, then tells the owner that `wrapped` changed.
  void set(Owner& _enclosingInstance, V value, const foundation::KeyPath<Owner, V>& wrapped) const {
    static_cast<const Accessor&>(*this).setValue(std::move(value), _enclosingInstance);
    _enclosingInstance.notifyPropertyChanged(foundation::PartialKeyPath<Owner>(wrapped));
  }
  // Reads the current value, lets `change` edit it and always writes it back.
  template <class Change>
    requires std::invocable<Change&, V&>
  void modify(Owner& _enclosingInstance, const foundation::KeyPath<Owner, V>& wrapped, Change&& change) const {
    V value = static_cast<const Accessor&>(*this).getValue(_enclosingInstance);
    change(value);
    set(_enclosingInstance, std::move(value), wrapped);
  }
};

}  // namespace detail

// A member kept in user defaults under `key` (the storage's prefix in front).
template <class Owner, UserDefaultsStoreable V>
class AnyPreference : public detail::OwnerBoundWrites<AnyPreference<Owner, V>, Owner, V> {
 public:
  using StorageReference = foundation::KeyPath<Owner, std::shared_ptr<UserDefaultsStorage>>;

  AnyPreference(V wrappedValue, std::string key, StorageReference userDefaults)
      : key_(std::move(key)), default_value_(std::move(wrappedValue)), userDefaults_(std::move(userDefaults)) {}
  AnyPreference(std::string key, StorageReference userDefaults)
    requires detail::EmptyByDefault<V>
      : AnyPreference(V{}, std::move(key), std::move(userDefaults)) {}
  AnyPreference(const AnyPreference&) = delete;
  AnyPreference& operator=(const AnyPreference&) = delete;

  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const V& default_() const { return default_value_; }
  [[nodiscard]] const StorageReference& userDefaults() const { return userDefaults_; }

  [[nodiscard]] V getValue(const Owner& owner) const {
    return owner.cache().template getCached<V>(this, [&]() -> V {
      if (auto stored = userDefaults_(owner)->template getValue<V>(key_)) return std::move(*stored);
      return default_value_;
    });
  }
  // Writing the absent value of a may-be-absent type removes the stored key.
  void setValue(V value, Owner& owner) const {
    owner.cache().template setCached<V>(value, this);
    userDefaults_(owner)->setValue(value, key_);
  }
  // Whether the store holds something under the key now; the cache is not consulted.
  [[nodiscard]] bool isValueSet(const Owner& owner) const { return userDefaults_(owner)->isValueSet(key_); }
  // Drops the cached value and the stored key; the next read gives the default. No notification.
  void removeValue(Owner& owner) const {
    owner.cache().removeCached(this);
    userDefaults_(owner)->removeValue(key_);
  }

  [[nodiscard]] V get(const Owner& _enclosingInstance) const { return getValue(_enclosingInstance); }

 private:
  std::string key_;
  V default_value_;
  StorageReference userDefaults_;
};

// A member kept in the keychain under `key`, written with `access`.
template <class Owner, KeychainStoreableType V>
class AnyKeychain : public detail::OwnerBoundWrites<AnyKeychain<Owner, V>, Owner, V> {
 public:
  using StorageReference = foundation::KeyPath<Owner, std::shared_ptr<KeychainStorage>>;

  AnyKeychain(V wrappedValue, std::string key, StorageReference keychain, KeychainAccessOption access)
      : key_(std::move(key)),
        default_value_(std::move(wrappedValue)),
        keychain_(std::move(keychain)),
        access_(std::move(access)) {}
  AnyKeychain(std::string key, StorageReference keychain, KeychainAccessOption access)
    requires detail::EmptyByDefault<V>
      : AnyKeychain(V{}, std::move(key), std::move(keychain), std::move(access)) {}
  AnyKeychain(const AnyKeychain&) = delete;
  AnyKeychain& operator=(const AnyKeychain&) = delete;

  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const V& default_() const { return default_value_; }
  [[nodiscard]] const StorageReference& keychain() const { return keychain_; }
  [[nodiscard]] const KeychainAccessOption& access() const { return access_; }

  // A keychain failure reads as the default.
  [[nodiscard]] V getValue(const Owner& owner) const {
    return owner.cache().template getCached<V>(this, [&]() -> V {
      auto stored = keychain_(owner)->template getValue<V>(key_).value();
      if (stored && *stored) return std::move(**stored);
      return default_value_;
    });
  }
  void setValue(V value, Owner& owner) const {
    auto written = keychain_(owner)->setValue(value, key_, access_);
    // A value without bytes deletes the item; finding none to delete leaves what was asked.
    const bool deletedNothing =
        written.isFailure() && !KeychainStoreable<V>::makeKeychainData(value) &&
        written.error()->matches(KeychainStorageOperationError(KeychainStorageOperationError::itemNotFound));
    if (written || deletedNothing) {
      owner.cache().template setCached<V>(std::move(value), this);
    } else {
      detail::logKeychainWriteFailure(key_, *written.error());
      owner.cache().removeCached(this);
    }
  }

  [[nodiscard]] V get(const Owner& _enclosingInstance) const { return getValue(_enclosingInstance); }

 private:
  std::string key_;
  V default_value_;
  StorageReference keychain_;
  KeychainAccessOption access_;
};

// A member kept as the JSON file "<key>.json" of the owner's read-write file storage.
template <class Owner, class V>
class AnySupportFile : public detail::OwnerBoundWrites<AnySupportFile<Owner, V>, Owner, V> {
 public:
  using StorageReference = foundation::KeyPath<Owner, std::shared_ptr<ReadWriteFileStorage>>;

  AnySupportFile(V wrappedValue, std::string key, StorageReference fileStorage)
      : key_(std::move(key)), default_value_(std::move(wrappedValue)), fileStorage_(std::move(fileStorage)) {}
  AnySupportFile(std::string key, StorageReference fileStorage)
    requires detail::EmptyByDefault<V>
      : AnySupportFile(V{}, std::move(key), std::move(fileStorage)) {}
  AnySupportFile(const AnySupportFile&) = delete;
  AnySupportFile& operator=(const AnySupportFile&) = delete;

  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const V& default_() const { return default_value_; }
  [[nodiscard]] const StorageReference& fileStorage() const { return fileStorage_; }

  [[nodiscard]] V getValue(const Owner& owner) const {
    return owner.cache().template getCached<V>(this, [&]() -> V {
      if (auto stored = fileStorage_(owner)->template getValue<V>(key_)) return std::move(*stored);
      return default_value_;
    });
  }
  // The file is written later, on the storage's queue.
  void setValue(V value, Owner& owner) const {
    owner.cache().template setCached<V>(value, this);
    fileStorage_(owner)->setValue(value, key_);
  }

  [[nodiscard]] V get(const Owner& _enclosingInstance) const { return getValue(_enclosingInstance); }

 private:
  std::string key_;
  V default_value_;
  StorageReference fileStorage_;
};

// A read-only member: the JSON file "<key>.json" of the owner's read-only file storage.
template <class Owner, class V>
class AnyResource {
 public:
  using StorageReference = foundation::KeyPath<Owner, std::shared_ptr<ReadOnlyFileStorage>>;

  AnyResource(V wrappedValue, std::string key, StorageReference fileStorage)
      : key_(std::move(key)), default_value_(std::move(wrappedValue)), fileStorage_(std::move(fileStorage)) {}
  AnyResource(std::string key, StorageReference fileStorage)
    requires detail::EmptyByDefault<V>
      : AnyResource(V{}, std::move(key), std::move(fileStorage)) {}
  AnyResource(const AnyResource&) = delete;
  AnyResource& operator=(const AnyResource&) = delete;

  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const V& default_() const { return default_value_; }
  [[nodiscard]] const StorageReference& fileStorage() const { return fileStorage_; }

  // Read on the calling thread.
  [[nodiscard]] V getValue(const Owner& owner) const {
    return owner.cache().template getCached<V>(this, [&]() -> V {
      if (auto stored = fileStorage_(owner)->template getValue<V>(key_)) return std::move(*stored);
      return default_value_;
    });
  }

  [[nodiscard]] V get(const Owner& _enclosingInstance) const { return getValue(_enclosingInstance); }

 private:
  std::string key_;
  V default_value_;
  StorageReference fileStorage_;
};

// A dictionary member kept as the folder `folderName` of the owner's strings-folder storage.
template <class Owner>
class AnySupportStringsFolder
    : public detail::OwnerBoundWrites<AnySupportStringsFolder<Owner>, Owner, ReadOnlyStringsFolderStorage::Dictionary> {
 public:
  using Dictionary = ReadOnlyStringsFolderStorage::Dictionary;
  using StorageReference = foundation::KeyPath<Owner, std::shared_ptr<ReadWriteStringsFolderStorage>>;

  AnySupportStringsFolder(Dictionary wrappedValue, std::string folderName, StorageReference folderStorage)
      : folderName_(std::move(folderName)),
        default_value_(std::move(wrappedValue)),
        folderStorage_(std::move(folderStorage)) {}
  AnySupportStringsFolder(const AnySupportStringsFolder&) = delete;
  AnySupportStringsFolder& operator=(const AnySupportStringsFolder&) = delete;

  [[nodiscard]] const std::string& folderName() const { return folderName_; }
  [[nodiscard]] const Dictionary& default_() const { return default_value_; }
  [[nodiscard]] const StorageReference& folderStorage() const { return folderStorage_; }

  // The default only when the folder cannot be listed; an empty folder reads as empty.
  [[nodiscard]] Dictionary getValue(const Owner& owner) const {
    return owner.cache().template getCached<Dictionary>(this, [&]() -> Dictionary {
      if (auto stored = folderStorage_(owner)->getValue(folderName_)) return std::move(*stored);
      return default_value_;
    });
  }
  void setValue(Dictionary value, Owner& owner) const {
    owner.cache().template setCached<Dictionary>(value, this);
    folderStorage_(owner)->setValue(std::move(value), folderName_);
  }

  [[nodiscard]] Dictionary get(const Owner& _enclosingInstance) const { return getValue(_enclosingInstance); }

 private:
  std::string folderName_;
  Dictionary default_value_;
  StorageReference folderStorage_;
};

}  // namespace lx::utils

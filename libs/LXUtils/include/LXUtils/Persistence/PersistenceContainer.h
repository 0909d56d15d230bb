#pragma once

// PersistenceContainer<Owner>: an object whose members are persisted values. Each member is
// bound by an accessor object (PersistenceAccessors.h) to a key, a default and one of the
// owner's storages; reads go through a cache that belongs to the owner.
//
// Guarantees:
// - Each owner object has exactly one PersistenceContainerCache, made by the first access to
//   any member (from whichever thread comes first) under one process-wide lock, and released
//   with the owner. Later accesses find it without that lock.
// - notifyPropertyChanged is called on the writing thread after a member was written through
//   its owner-bound set; the default does nothing.
// - The refining interfaces each give the owner's storage of one kind. An owner follows the
//   ones of the kinds of members it has; they share one PersistenceContainer base.
//
//   class Settings final : public PreferencePersistenceContainer<Settings> {
//    public:
//     std::shared_ptr<UserDefaultsStorage> preferences() const override { return preferences_; }
//     bool isDebugMode() const { return isDebugMode_.get(*this); }
//     void setIsDebugMode(bool value) { isDebugMode_.set(*this, value, &Settings::isDebugMode); }
//    private:
//     std::shared_ptr<UserDefaultsStorage> preferences_;
//     AnyPreference<Settings, bool> isDebugMode_{false, "isDebugMode", &Settings::preferences};
//   };

#include <atomic>
#include <memory>

#include "LXFoundation/Foundation/KeyPath.h"
#include "LXUtils/Persistence/PersistenceContainerCache.h"

namespace lx::utils {

class UserDefaultsStorage;
class KeychainStorage;
class ReadOnlyFileStorage;
class ReadWriteFileStorage;
class ReadWriteStringsFolderStorage;

namespace detail {
// The owner's cache: read without a lock once attached; attached under the process-wide lock.
PersistenceContainerCache& findOrAttachCache(std::atomic<PersistenceContainerCache*>& slot);
}  // namespace detail

template <class Owner>
class PersistenceContainer {
 public:
  PersistenceContainer() = default;
  PersistenceContainer(const PersistenceContainer&) = delete;
  PersistenceContainer& operator=(const PersistenceContainer&) = delete;
  virtual ~PersistenceContainer() { delete cache_.load(std::memory_order_acquire); }

  // Called after a member was written through its owner-bound set, with that member.
  virtual void notifyPropertyChanged(const foundation::PartialKeyPath<Owner>& /*member*/) {}

  // The owner's cache.
  [[nodiscard]] PersistenceContainerCache& cache() const {
    if (auto* attached = cache_.load(std::memory_order_acquire)) return *attached;
    return detail::findOrAttachCache(cache_);
  }

 private:
  mutable std::atomic<PersistenceContainerCache*> cache_{nullptr};
};

template <class Owner>
class PreferencePersistenceContainer : public virtual PersistenceContainer<Owner> {
 public:
  [[nodiscard]] virtual std::shared_ptr<UserDefaultsStorage> preferences() const = 0;
};

template <class Owner>
class KeychainPersistenceContainer : public virtual PersistenceContainer<Owner> {
 public:
  [[nodiscard]] virtual std::shared_ptr<KeychainStorage> keychain() const = 0;
};

template <class Owner>
class SupportFilePersistenceContainer : public virtual PersistenceContainer<Owner> {
 public:
  [[nodiscard]] virtual std::shared_ptr<ReadWriteFileStorage> supportFiles() const = 0;
};

template <class Owner>
class SupportFolderPersistenceContainer : public virtual PersistenceContainer<Owner> {
 public:
  [[nodiscard]] virtual std::shared_ptr<ReadWriteStringsFolderStorage> supportFolders() const = 0;
};

template <class Owner>
class ResourcePersistenceContainer : public virtual PersistenceContainer<Owner> {
 public:
  [[nodiscard]] virtual std::shared_ptr<ReadOnlyFileStorage> resources() const = 0;
};

}  // namespace lx::utils

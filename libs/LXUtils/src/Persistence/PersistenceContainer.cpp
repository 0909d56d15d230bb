#include "LXUtils/Persistence/PersistenceContainer.h"

#include "LXUtils/Persistence/PersistenceAccessors.h"

#include <atomic>
#include <mutex>

namespace lx::utils {

std::size_t PersistenceContainerCache::threadStripe() {
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t stripe = next.fetch_add(1, std::memory_order_relaxed);
  return stripe;
}

void PersistenceContainerCache::removeCached(const Key& key) {
  std::any removed;
  WriterGuard guard(*this);
  if (auto found = cache_.find(key); found != cache_.end()) {
    std::swap(removed, found->second);
    cache_.erase(found);
  }
}

namespace detail {

PersistenceContainerCache& findOrAttachCache(std::atomic<PersistenceContainerCache*>& slot) {
  static auto* processLock = new std::mutex;
  std::lock_guard guard(*processLock);
  if (auto* attached = slot.load(std::memory_order_acquire)) return *attached;
  auto* made = new PersistenceContainerCache;
  slot.store(made, std::memory_order_release);
  return *made;
}

}  // namespace detail
}  // namespace lx::utils

namespace lx::utils::detail {

void logKeychainWriteFailure(const std::string& key, const foundation::Error& error) {
  static const auto* logger = new foundation::Logger(foundation::Logger::Name("keychain"));
  logger->error([&] {
    return foundation::Logger::Message("Keychain value was not stored and is not cached: key=" + key +
                                       " error=" + error.sanitizedDescription());
  });
}

}  // namespace lx::utils::detail

#pragma once

// PersistenceContainerCache: the values an owner has read or written, by key.
//
// Guarantees:
// - Keys are an object's identity (its address) or any hashable, equality-comparable value;
//   a value kept under a key is any copyable value, kept with its type.
// - Every operation takes the cache's lock for its dictionary work only: getCached calls its
//   factory after releasing the lock and stores the result afterwards, so a factory may read
//   stores (or this cache) freely. Two threads missing the same key both run the factory;
//   the later insertion stays.
// - The lock is a reader-writer lock split into stripes: a lookup takes the calling thread's
//   stripe only, so readers on different threads do not contend; a change takes every stripe.
// - Safe from any thread.
//
//   int value = cache.getCached<int>(this, [&] { return readFromStore(); });

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace lx::utils {

class PersistenceContainerCache {
 public:
  // A key: an object's identity or a hashable value, erased to one type.
  class Key {
   public:
    // The identity of the object at `object`.
    explicit Key(const void* object) : identity_(object), hash_(std::hash<const void*>()(object)) {}
    // A hashable value (pointers use the object form).
    template <class K>
      requires(!std::is_pointer_v<std::remove_cvref_t<K>> && std::equality_comparable<std::remove_cvref_t<K>> &&
               requires(const std::remove_cvref_t<K>& k) { std::hash<std::remove_cvref_t<K>>()(k); })
    static Key value(K&& key) {
      using V = std::remove_cvref_t<K>;
      Key result;
      result.hash_ = std::hash<V>()(key) ^ std::type_index(typeid(V)).hash_code();
      result.value_ = std::make_shared<Holder<V>>(std::forward<K>(key));
      return result;
    }

    friend bool operator==(const Key& a, const Key& b) {
      if (a.hash_ != b.hash_ || a.identity_ != b.identity_) return false;
      if (!a.value_ || !b.value_) return a.value_ == b.value_;
      return a.value_->equals(*b.value_);
    }
    [[nodiscard]] std::size_t hash() const { return hash_; }

   private:
    struct ValueBase {
      virtual ~ValueBase() = default;
      [[nodiscard]] virtual bool equals(const ValueBase& other) const = 0;
    };
    template <class V>
    struct Holder final : ValueBase {
      explicit Holder(V value) : value(std::move(value)) {}
      [[nodiscard]] bool equals(const ValueBase& other) const override {
        const auto* same = dynamic_cast<const Holder*>(&other);
        return same != nullptr && same->value == value;
      }
      V value;
    };

    Key() = default;
    const void* identity_ = nullptr;
    std::shared_ptr<const ValueBase> value_;
    std::size_t hash_ = 0;
  };

  PersistenceContainerCache() = default;
  PersistenceContainerCache(const PersistenceContainerCache&) = delete;
  PersistenceContainerCache& operator=(const PersistenceContainerCache&) = delete;

  // The T kept under `key`; on a miss (nothing kept, or a value of another type) the
  // factory's result, which is then kept.
  template <class T, class Factory>
    requires std::convertible_to<std::invoke_result_t<Factory&>, T>
  T getCached(const Key& key, Factory&& factory) {
    {
      std::lock_guard guard(readerStripe());
      if (auto found = cache_.find(key); found != cache_.end()) {
        if (const T* value = std::any_cast<T>(&found->second)) return *value;
      }
    }
    T made = factory();
    setCached<T>(made, key);
    return made;
  }
  template <class T, class Factory>
  T getCached(const void* object, Factory&& factory) {
    return getCached<T>(Key(object), std::forward<Factory>(factory));
  }

  // Keeps `value` under `key`, replacing what was there.
  template <class T>
  void setCached(T value, const Key& key) {
    std::any boxed(std::move(value));
    WriterGuard guard(*this);
    // The replaced value is released after the lock, by `boxed`.
    auto [position, inserted] = cache_.try_emplace(key);
    std::swap(position->second, boxed);
  }
  template <class T>
  void setCached(T value, const void* object) {
    setCached<T>(std::move(value), Key(object));
  }

  // Drops the entry under `key`, if any.
  void removeCached(const Key& key);
  void removeCached(const void* object) { removeCached(Key(object)); }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept { return key.hash(); }
  };

  static constexpr std::size_t kStripes = 16;
  struct alignas(64) Stripe {
    std::mutex mutex;
  };
  // Holds every stripe, in order, for a change of the dictionary.
  class WriterGuard {
   public:
    explicit WriterGuard(PersistenceContainerCache& cache) : cache_(cache) {
      for (auto& stripe : cache_.stripes_) stripe.mutex.lock();
    }
    ~WriterGuard() {
      for (auto& stripe : cache_.stripes_) stripe.mutex.unlock();
    }
    WriterGuard(const WriterGuard&) = delete;
    WriterGuard& operator=(const WriterGuard&) = delete;

   private:
    PersistenceContainerCache& cache_;
  };
  // The stripe of the calling thread.
  std::mutex& readerStripe() { return stripes_[threadStripe() % kStripes].mutex; }
  static std::size_t threadStripe();

  Stripe stripes_[kStripes];
  std::unordered_map<Key, std::any, KeyHash> cache_;
};

}  // namespace lx::utils

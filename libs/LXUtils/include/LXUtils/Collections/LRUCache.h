#pragma once

// A bounded key-value cache that forgets its least recently used entry when a new key
// arrives while it is full.
//
// Guarantees:
// - Reads, saves and removals take constant time (on average, as the hash map does): the
//   recency order is a linked list of the map's keys and the map holds each key's place in
//   it. Each key is stored once.
// - The cache is full when its entry count equals its capacity; only a new key saved into a
//   full cache evicts, and it evicts exactly the least recently used entry. Replacing the
//   value of a present key never evicts.
// - A read hit and a save mark the key as most recently used; a miss changes nothing.
// - Misses are absent results, never errors. The capacity must be positive: a capacity of
//   0 or less is a programming error and stops the process.
// - No locking: one thread at a time uses a cache, its users serialise their calls.
//
//   LRUCache<std::string, int> cache(2);
//   cache.save("a", 1); cache.save("b", 2);
//   cache["a"];            // 1; "b" is now the least recently used
//   cache.save("c", 3);    // evicts "b"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::utils {

template <class Key, class Value, class Hash = std::hash<Key>, class KeyEqual = std::equal_to<Key>>
class LRUCache {
 public:
  // An empty cache of `capacity` entries (1 or more).
  explicit LRUCache(std::int64_t capacity) : capacity_(capacity) {
    if (capacity <= 0) foundation::fatalError("LRUCache capacity must be positive");
    cache_.reserve(reservedCount());
  }
  LRUCache(const LRUCache&) = delete;
  LRUCache& operator=(const LRUCache&) = delete;

  [[nodiscard]] std::int64_t capacity() const { return capacity_; }
  [[nodiscard]] std::int64_t count() const { return static_cast<std::int64_t>(cache_.size()); }

  // The value of `key`, marking it as most recently used; absent on a miss.
  [[nodiscard]] std::optional<Value> operator[](const Key& key) {
    const auto found = cache_.find(key);
    if (found == cache_.end()) return std::nullopt;
    markAsMostRecentlyUsed(found->second.position);
    return found->second.value;
  }

  // Stores `value` under `key`, or replaces the value of a present key; either way the key
  // becomes the most recently used. A new key in a full cache evicts the least recently used.
  void save(Key key, Value value) {
    if (const auto found = cache_.find(key); found != cache_.end()) {
      found->second.value = std::move(value);
      markAsMostRecentlyUsed(found->second.position);
      return;
    }
    if (count() == capacity_ && !list_.empty()) {
      // Reuse the evicted entry's list and map nodes for the new key: the node keeps its
      // place in memory, so the list's pointer to its key stays valid.
      auto evicted = cache_.extract(*list_.front());
      list_.splice(list_.end(), list_, list_.begin());
      evicted.key() = std::move(key);
      evicted.mapped() = Entry{std::move(value), std::prev(list_.end())};
      cache_.insert(std::move(evicted));
      return;
    }
    list_.push_back(nullptr);
    try {
      const auto inserted = cache_.emplace(std::move(key), Entry{std::move(value), std::prev(list_.end())}).first;
      list_.back() = &inserted->first;
    } catch (...) {
      list_.pop_back();
      throw;
    }
  }

  // Removes the entry of `key` and gives its value; absent, and nothing changes, on a miss.
  std::optional<Value> removeValue(const Key& key) {
    const auto found = cache_.find(key);
    if (found == cache_.end()) return std::nullopt;
    std::optional<Value> removed(std::move(found->second.value));
    list_.erase(found->second.position);
    cache_.erase(found);
    return removed;
  }

  // Empties the cache; with `keepingCapacity` the map keeps its buckets.
  void removeAll(bool keepingCapacity) {
    list_.clear();
    if (keepingCapacity) {
      cache_.clear();
    } else {
      Map().swap(cache_);
    }
  }

 private:
  // The keys live in the map's nodes, which never move; the list points at them.
  using List = std::list<const Key*>;
  struct Entry {
    Value value;
    typename List::iterator position;
  };
  using Map = std::unordered_map<Key, Entry, Hash, KeyEqual>;

  // Room for the whole capacity, but not more than a generous first guess: a huge capacity
  // must not allocate its buckets up front.
  [[nodiscard]] std::size_t reservedCount() const {
    constexpr std::int64_t kMaximumReserved = 1 << 16;
    return static_cast<std::size_t>(capacity_ < kMaximumReserved ? capacity_ : kMaximumReserved);
  }

  void markAsMostRecentlyUsed(typename List::iterator position) { list_.splice(list_.end(), list_, position); }

  std::int64_t capacity_;
  Map cache_;
  // Recency order: the front is the least recently used key, the back the most recent one.
  List list_;
};

}  // namespace lx::utils

#pragma once

// Lock: the mutual-exclusion lock of the code base, and sync() on the platform's lock types.
//
// Guarantees:
// - Not re-entrant: the thread that took the lock releases it and must not take it again
//   while it holds it. Waiting threads are not served in order of arrival.
// - sync() holds the lock for the whole callback and releases it also when the callback
//   throws; the exception then reaches the caller. Nothing allocates after construction.
// - Lock is BasicLockable and Lockable, so std::lock_guard and std::unique_lock work too.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace platform::foundation {
class DispatchSemaphore;
}

namespace lx::foundation {

class Lock {
 public:
  // The work behind a Lock.
  class LockProtocol {
   public:
    virtual ~LockProtocol() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool try_() = 0;
  };
  // A lock over a heap cell that the object owns.
  class UnfairLock;
  // A lock over a reference-counted buffer.
  class AllocatedUnfairLock;

  Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void lock() { _lock->lock(); }
  void unlock() { _lock->unlock(); }
  // Takes the lock if it is free; false at once when it is held.
  [[nodiscard]] bool try_() { return _lock->try_(); }
  [[nodiscard]] bool try_lock() { return try_(); }

  template <class F>
  decltype(auto) sync(F&& f) {
    std::lock_guard guard(*this);
    return std::forward<F>(f)();
  }

 private:
  std::unique_ptr<LockProtocol> _lock;
};

class Lock::UnfairLock final : public Lock::LockProtocol {
 public:
  UnfairLock() : cell_(new std::mutex) {}
  ~UnfairLock() override { delete cell_; }
  UnfairLock(const UnfairLock&) = delete;
  UnfairLock& operator=(const UnfairLock&) = delete;
  void lock() override { cell_->lock(); }
  void unlock() override { cell_->unlock(); }
  bool try_() override { return cell_->try_lock(); }

 private:
  std::mutex* cell_;
};

class Lock::AllocatedUnfairLock final : public Lock::LockProtocol {
 public:
  AllocatedUnfairLock() : buffer_(std::make_shared<std::mutex>()) {}
  void lock() override { buffer_->lock(); }
  void unlock() override { buffer_->unlock(); }
  bool try_() override { return buffer_->try_lock(); }

 private:
  std::shared_ptr<std::mutex> buffer_;
};

inline Lock::Lock() : _lock(std::make_unique<AllocatedUnfairLock>()) {}

// sync() on any lock of the platform with lock() and unlock() (std::mutex,
// std::recursive_mutex, ...): take, call, release (also when the callback throws).
template <class Lockable, class F>
  requires requires(Lockable& l) {
    l.lock();
    l.unlock();
  }
decltype(auto) sync(Lockable& lockable, F&& f) {
  std::lock_guard guard(lockable);
  return std::forward<F>(f)();
}

// sync() on a dispatch semaphore: wait (no deadline), call, signal.
template <class F>
decltype(auto) sync(platform::foundation::DispatchSemaphore& semaphore, F&& f);

}  // namespace lx::foundation

#include "Foundation/DispatchSemaphore.h"

template <class F>
decltype(auto) lx::foundation::sync(platform::foundation::DispatchSemaphore& semaphore, F&& f) {
  semaphore.wait();
  struct Signal {
    platform::foundation::DispatchSemaphore& semaphore;
    ~Signal() { semaphore.signal(); }
  } signal{semaphore};
  return std::forward<F>(f)();
}

#pragma once

// Protected<Value>: a value with a Lock of its own.
//
// Guarantees:
// - Every access takes the lock; read() and write() hold it for their whole callback, so
//   write() is the one atomic read-modify-write. Reading, then setting, is two holds.
// - The callbacks run on the calling thread and must not use the same Protected again (the
//   lock is not re-entrant). An exception of a callback reaches the caller after the lock
//   was released; changes made before it stay.
//
//   Protected<std::vector<int>> numbers;
//   numbers.write([](auto& v) { v.push_back(1); });
//   auto count = numbers.read([](const auto& v) { return v.size(); });

#include <concepts>
#include <type_traits>
#include <utility>

#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {

template <class Value>
class Protected {
 public:
  Protected() : value_() {}
  explicit Protected(Value wrappedValue) : value_(std::move(wrappedValue)) {}
  Protected(const Protected&) = delete;
  Protected& operator=(const Protected&) = delete;

  // A copy of the value.
  [[nodiscard]] Value wrappedValue() const {
    return lock_.sync([this] { return value_; });
  }
  // Replaces the value; the old one is released under the lock, `newValue` after it.
  void setWrappedValue(Value newValue) {
    lock_.sync([&] { std::swap(value_, newValue); });
  }

  // The object itself, for owners that expose the wrapped value and its guard.
  [[nodiscard]] Protected& projectedValue() { return *this; }

  // Calls `f` with the value under the lock and returns its result.
  template <class F>
  decltype(auto) read(F&& f) const {
    return lock_.sync([&]() -> decltype(auto) { return std::forward<F>(f)(std::as_const(value_)); });
  }
  // Calls `f` with the stored value itself under the lock and returns its result.
  template <class F>
  decltype(auto) write(F&& f) {
    return lock_.sync([&]() -> decltype(auto) { return std::forward<F>(f)(value_); });
  }

  // One member of the value, read under the lock.
  template <class Member, class Owner>
    requires std::same_as<Owner, Value>
  [[nodiscard]] Member get(Member Owner::*member) const {
    return lock_.sync([&] { return value_.*member; });
  }
  // One member of the value, assigned under the lock.
  template <class Member, class Owner>
    requires std::same_as<Owner, Value>
  void set(Member Owner::*member, std::type_identity_t<Member> newValue) {
    lock_.sync([&] { std::swap(value_.*member, newValue); });
  }

 private:
  mutable Lock lock_;
  Value value_;
};

}  // namespace lx::foundation

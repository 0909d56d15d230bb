#pragma once

// Dispatch queues: the main queue, global concurrent queues by quality of service, and
// serial or concurrent queues of one's own that target another queue.
//
// Guarantees:
// - A serial queue runs one block at a time, in submission order; a queue that targets a
//   serial queue is serialised with everything else on that target.
// - A concurrent queue runs blocks side by side; a barrier block waits for the blocks before
//   it and runs alone.
// - The main queue is served by the main run loop in its common modes, on the main thread.
//   It is not re-entrant: a nested run of the main run loop from inside a main-queue block
//   runs no other main-queue block.
// - A submitted block is never lost: a queue whose last handle goes away still runs its
//   blocks, and delayed blocks (asyncAfter) keep their queue alive until they ran.
// - A block that throws is reported through the log handler; the queue goes on. sync()
//   hands the exception to its caller instead.
// - sync() on a serial queue that the calling thread is already running (directly or through
//   a target), and sync() on the main queue from the main thread, would deadlock: they are
//   reported and stop the process.
// - Handles are cheap to copy; copies name the same queue.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Foundation/Block.h"
#include "Foundation/DispatchTime.h"
#include "Foundation/QualityOfService.h"

namespace platform::foundation {

class DispatchWorkItem;
class DispatchGroup;
namespace detail {
class QueueImpl;
}

// Options of a submitted block.
enum class DispatchWorkItemFlags : unsigned {
  none = 0,
  barrier = 1,  // on a concurrent queue of one's own: wait for earlier blocks, run alone
};

// A key for values attached to queues with setSpecific. Each key object is its own key.
template <class T>
class DispatchSpecificKey {
 public:
  DispatchSpecificKey() = default;
  DispatchSpecificKey(const DispatchSpecificKey&) = delete;
  DispatchSpecificKey& operator=(const DispatchSpecificKey&) = delete;
};

class DispatchQueue {
 public:
  enum class Attributes { serial, concurrent };

  // A queue of one's own. Without a target it targets the global queue of its quality of
  // service (default_ when unspecified).
  explicit DispatchQueue(std::string label, QualityOfService qos = QualityOfService::unspecified,
                         Attributes attributes = Attributes::serial,
                         std::optional<DispatchQueue> target = std::nullopt);

  [[nodiscard]] static DispatchQueue main();
  [[nodiscard]] static DispatchQueue global(QualityOfService qos = QualityOfService::default_);

  [[nodiscard]] const std::string& label() const;
  [[nodiscard]] QualityOfService qos() const;
  [[nodiscard]] bool isSerial() const;

  // Submits `block` and returns at once.
  void async(Block block, DispatchWorkItemFlags flags = DispatchWorkItemFlags::none) const;
  // The same, inside `group`: the group is entered now and left when the block has run.
  void async(DispatchGroup& group, Block block, DispatchWorkItemFlags flags = DispatchWorkItemFlags::none) const;
  // Submits the work item (it does nothing when it was cancelled by the time it runs).
  void async(const std::shared_ptr<DispatchWorkItem>& item) const;

  // Submits `block` when `deadline` comes (on the installed clock).
  void asyncAfter(DispatchTime deadline, Block block) const;
  void asyncAfter(DispatchTime deadline, const std::shared_ptr<DispatchWorkItem>& item) const;

  // Runs `f` on this queue, after the blocks submitted before it, and returns its result or
  // rethrows its exception. Runs on the calling thread, except for the main queue and
  // queues that target it, whose blocks always run on the main thread.
  template <class F>
  auto sync(F&& f, DispatchWorkItemFlags flags = DispatchWorkItemFlags::none) const -> std::invoke_result_t<F&>;

  // Attaches `value` to this queue under `key`; std::nullopt removes it.
  template <class T>
  void setSpecific(const DispatchSpecificKey<T>& key, std::type_identity_t<std::optional<T>> value) const;
  // The value attached to this queue under `key`.
  template <class T>
  [[nodiscard]] std::optional<T> getSpecific(const DispatchSpecificKey<T>& key) const;
  // The value under `key` of the queue running the caller, or of the first queue in its
  // target chain that has one; none outside any queue.
  template <class T>
  [[nodiscard]] static std::optional<T> currentSpecific(const DispatchSpecificKey<T>& key);

  friend bool operator==(const DispatchQueue& a, const DispatchQueue& b) { return a.impl_ == b.impl_; }

  explicit DispatchQueue(std::shared_ptr<detail::QueueImpl> impl);
  [[nodiscard]] const std::shared_ptr<detail::QueueImpl>& impl() const { return impl_; }

 private:
  void syncImpl(const Block& block, DispatchWorkItemFlags flags) const;
  void setSpecificImpl(const void* key, std::optional<std::any> value) const;
  [[nodiscard]] std::optional<std::any> getSpecificImpl(const void* key) const;
  [[nodiscard]] static std::optional<std::any> currentSpecificImpl(const void* key);

  std::shared_ptr<detail::QueueImpl> impl_;
};

template <class F>
auto DispatchQueue::sync(F&& f, DispatchWorkItemFlags flags) const -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    syncImpl([&f] { f(); }, flags);
  } else {
    std::optional<R> result;
    syncImpl([&f, &result] { result.emplace(f()); }, flags);
    return std::move(*result);
  }
}

template <class T>
void DispatchQueue::setSpecific(const DispatchSpecificKey<T>& key, std::type_identity_t<std::optional<T>> value) const {
  setSpecificImpl(&key, value ? std::optional<std::any>(std::any(std::move(*value))) : std::nullopt);
}

template <class T>
std::optional<T> DispatchQueue::getSpecific(const DispatchSpecificKey<T>& key) const {
  auto value = getSpecificImpl(&key);
  if (!value) return std::nullopt;
  return std::any_cast<T>(*value);
}

template <class T>
std::optional<T> DispatchQueue::currentSpecific(const DispatchSpecificKey<T>& key) {
  auto value = currentSpecificImpl(&key);
  if (!value) return std::nullopt;
  return std::any_cast<T>(*value);
}

}  // namespace platform::foundation

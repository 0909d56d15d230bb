#pragma once

// The machinery behind DispatchQueue handles.
//
// Every queue hands its work to its target: root queues (the global ones) to the worker
// pool, serial queues one drain at a time, concurrent queues one item per block (a barrier
// alone). The main queue is drained by a source of the main run loop. A thread-local stack
// records which queues the calling thread is running, for sync() deadlock checks,
// getSpecific and OperationQueue::current.

#include <any>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Block.h"
#include "Foundation/QualityOfService.h"

namespace platform::foundation {
class RunLoopSource;
}

namespace platform::foundation::detail {

struct Item {
  Block block;
  bool barrier = false;
};

class QueueImpl : public std::enable_shared_from_this<QueueImpl> {
 public:
  enum class Kind { root, serial, concurrent, main };

  QueueImpl(Kind kind, std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target);
  virtual ~QueueImpl() = default;
  QueueImpl(const QueueImpl&) = delete;
  QueueImpl& operator=(const QueueImpl&) = delete;

  virtual void enqueue(Item item) = 0;

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] QualityOfService qos() const { return qos_; }
  [[nodiscard]] const std::shared_ptr<QueueImpl>& target() const { return target_; }
  [[nodiscard]] bool isSerial() const { return kind_ == Kind::serial || kind_ == Kind::main; }
  // Whether blocks of this queue run on the main thread (it is, or targets, the main queue).
  [[nodiscard]] bool runsOnMainThread() const;
  // Whether the calling thread is running this serial queue, directly or through a queue
  // that targets it: a sync() onto it would wait for itself.
  [[nodiscard]] bool isHeldByCurrentThread() const;

  void setSpecific(const void* key, std::optional<std::any> value);
  [[nodiscard]] std::optional<std::any> specific(const void* key) const;

  // The queue whose block the calling thread runs now, if any.
  [[nodiscard]] static QueueImpl* current();

  // Runs `block` as a block of this queue: current() is this queue meanwhile; an exception
  // is reported and swallowed.
  void execute(Block& block);

 private:
  const Kind kind_;
  const std::string label_;
  const QualityOfService qos_;
  const std::shared_ptr<QueueImpl> target_;
  mutable std::mutex specificsMutex_;
  std::map<const void*, std::any> specifics_;
};

// Makes `queue` the calling thread's current queue for the scope.
class ScopedCurrentQueue {
 public:
  explicit ScopedCurrentQueue(QueueImpl* queue);
  ~ScopedCurrentQueue();
  ScopedCurrentQueue(const ScopedCurrentQueue&) = delete;
  ScopedCurrentQueue& operator=(const ScopedCurrentQueue&) = delete;

  QueueImpl* queue;
  ScopedCurrentQueue* previous;
};

class RootQueue final : public QueueImpl {
 public:
  RootQueue(std::string label, QualityOfService qos);
  void enqueue(Item item) override;
};

class SerialQueue final : public QueueImpl {
 public:
  SerialQueue(std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target);
  void enqueue(Item item) override;

 private:
  void drain();

  std::mutex mutex_;
  std::deque<Item> items_;
  bool drainScheduled_ = false;
};

class ConcurrentQueue final : public QueueImpl {
 public:
  ConcurrentQueue(std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target);
  void enqueue(Item item) override;

 private:
  void startRunnableLocked();
  void finished(bool barrier);

  std::mutex mutex_;
  std::deque<Item> waiting_;
  std::size_t running_ = 0;
  bool barrierRunning_ = false;
};

class MainQueue final : public QueueImpl {
 public:
  MainQueue();
  void enqueue(Item item) override;

 private:
  void drain();

  std::mutex mutex_;
  std::deque<Item> items_;
  bool draining_ = false;  // main thread only
  std::shared_ptr<RunLoopSource> source_;
};

}  // namespace platform::foundation::detail

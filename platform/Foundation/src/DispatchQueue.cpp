#include "Foundation/DispatchQueue.h"

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <string>

#include "DelayedScheduler.h"
#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchWorkItem.h"
#include "Foundation/FoundationLog.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "QueueImpl.h"
#include "WorkerPool.h"

namespace platform::foundation {
namespace detail {
namespace {

thread_local ScopedCurrentQueue* currentFrame = nullptr;

// A serial queue hands the rest of its items back to its target after this many batches,
// so that one busy queue does not hold a thread of the pool for ever.
constexpr int kBatchesPerDrain = 16;

[[noreturn]] void stopOnMisuse(const std::string& message) {
  logMessage(LogLevel::error, message);
  std::abort();
}

}  // namespace

// QueueImpl

QueueImpl::QueueImpl(Kind kind, std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target)
    : kind_(kind), label_(std::move(label)), qos_(qos), target_(std::move(target)) {}

bool QueueImpl::runsOnMainThread() const {
  for (const QueueImpl* queue = this; queue != nullptr; queue = queue->target_.get()) {
    if (queue->kind_ == Kind::main) return true;
  }
  return false;
}

bool QueueImpl::isHeldByCurrentThread() const {
  if (!isSerial()) return false;
  for (const ScopedCurrentQueue* frame = currentFrame; frame != nullptr; frame = frame->previous) {
    for (const QueueImpl* queue = frame->queue; queue != nullptr; queue = queue->target_.get()) {
      if (queue == this) return true;
    }
  }
  return false;
}

void QueueImpl::setSpecific(const void* key, std::optional<std::any> value) {
  std::lock_guard lock(specificsMutex_);
  if (value) {
    specifics_[key] = std::move(*value);
  } else {
    specifics_.erase(key);
  }
}

std::optional<std::any> QueueImpl::specific(const void* key) const {
  std::lock_guard lock(specificsMutex_);
  auto found = specifics_.find(key);
  if (found == specifics_.end()) return std::nullopt;
  return found->second;
}

QueueImpl* QueueImpl::current() { return currentFrame != nullptr ? currentFrame->queue : nullptr; }

void QueueImpl::execute(Block& block) {
  ScopedCurrentQueue scope(this);
  try {
    block();
  } catch (const std::exception& error) {
    logMessage(LogLevel::error, "A block on queue \"" + label_ + "\" threw: " + error.what());
  } catch (...) {
    logMessage(LogLevel::error, "A block on queue \"" + label_ + "\" threw a non-standard exception");
  }
}

ScopedCurrentQueue::ScopedCurrentQueue(QueueImpl* queue) : queue(queue), previous(currentFrame) {
  currentFrame = this;
}

ScopedCurrentQueue::~ScopedCurrentQueue() { currentFrame = previous; }

// Root queues

RootQueue::RootQueue(std::string label, QualityOfService qos) : QueueImpl(Kind::root, std::move(label), qos, nullptr) {}

void RootQueue::enqueue(Item item) {
  // Root queues live for the whole process, so `this` outlives the job.
  WorkerPool::shared().submit(qos(), [this, block = std::move(item.block)]() mutable { execute(block); });
}

// Serial queues

SerialQueue::SerialQueue(std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target)
    : QueueImpl(Kind::serial, std::move(label), qos, std::move(target)) {}

void SerialQueue::enqueue(Item item) {
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    if (drainScheduled_) return;
    drainScheduled_ = true;
  }
  // The drain holds the queue, so blocks run even when every handle is gone.
  target()->enqueue(Item{[self = std::static_pointer_cast<SerialQueue>(shared_from_this())] { self->drain(); }});
}

void SerialQueue::drain() {
  std::deque<Item> batch;
  for (int round = 0; round < kBatchesPerDrain; ++round) {
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) {
        drainScheduled_ = false;
        return;
      }
      batch.swap(items_);
    }
    for (Item& item : batch) execute(item.block);
    batch.clear();
  }
  {
    std::lock_guard lock(mutex_);
    if (items_.empty()) {
      drainScheduled_ = false;
      return;
    }
  }
  target()->enqueue(Item{[self = std::static_pointer_cast<SerialQueue>(shared_from_this())] { self->drain(); }});
}

// Concurrent queues

ConcurrentQueue::ConcurrentQueue(std::string label, QualityOfService qos, std::shared_ptr<QueueImpl> target)
    : QueueImpl(Kind::concurrent, std::move(label), qos, std::move(target)) {}

void ConcurrentQueue::enqueue(Item item) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(item));
  startRunnableLocked();
}

void ConcurrentQueue::startRunnableLocked() {
  auto self = std::static_pointer_cast<ConcurrentQueue>(shared_from_this());
  while (!waiting_.empty() && !barrierRunning_) {
    if (waiting_.front().barrier) {
      if (running_ > 0) return;
      barrierRunning_ = true;
    }
    Item item = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    const bool barrier = item.barrier;
    // Submitted under the lock so that the target sees blocks in submission order.
    target()->enqueue(Item{[self, block = std::move(item.block), barrier]() mutable {
      self->execute(block);
      self->finished(barrier);
    }});
  }
}

void ConcurrentQueue::finished(bool barrier) {
  std::lock_guard lock(mutex_);
  --running_;
  if (barrier) barrierRunning_ = false;
  startRunnableLocked();
}

// Main queue

MainQueue::MainQueue() : QueueImpl(Kind::main, "main", QualityOfService::userInteractive, nullptr) {
  source_ = std::make_shared<RunLoopSource>([this] { drain(); });
  RunLoop::main().addSource(source_, RunLoopMode::common);
}

void MainQueue::enqueue(Item item) {
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  source_->signal();
}

void MainQueue::drain() {
  // A nested run of the main run loop from inside a main-queue block runs nothing of the
  // main queue: the queue is serial and busy. The outer drain signals again when done.
  if (draining_) return;
  draining_ = true;
  std::deque<Item> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(items_);
  }
  for (Item& item : batch) execute(item.block);
  draining_ = false;
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    more = !items_.empty();
  }
  if (more) source_->signal();
}

namespace {

std::shared_ptr<QueueImpl> rootQueue(QualityOfService qos) {
  static auto* roots = [] {
    auto make = [](const char* label, QualityOfService qos) { return std::make_shared<RootQueue>(label, qos); };
    return new std::shared_ptr<QueueImpl>[5]{
        make("global.user-interactive", QualityOfService::userInteractive),
        make("global.user-initiated", QualityOfService::userInitiated),
        make("global.default", QualityOfService::default_),
        make("global.utility", QualityOfService::utility),
        make("global.background", QualityOfService::background),
    };
  }();
  switch (qos) {
    case QualityOfService::userInteractive: return roots[0];
    case QualityOfService::userInitiated: return roots[1];
    case QualityOfService::default_:
    case QualityOfService::unspecified: return roots[2];
    case QualityOfService::utility: return roots[3];
    case QualityOfService::background: return roots[4];
  }
  return roots[2];
}

std::shared_ptr<QueueImpl> mainQueue() {
  static auto* queue = new std::shared_ptr<QueueImpl>(std::make_shared<MainQueue>());
  return *queue;
}

struct SyncGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool go = false;
  bool done = false;
};

}  // namespace
}  // namespace detail

// DispatchQueue

DispatchQueue::DispatchQueue(std::shared_ptr<detail::QueueImpl> impl) : impl_(std::move(impl)) {}

DispatchQueue::DispatchQueue(std::string label, QualityOfService qos, Attributes attributes,
                             std::optional<DispatchQueue> target) {
  auto targetImpl = target ? target->impl_ : detail::rootQueue(qos);
  if (attributes == Attributes::concurrent) {
    impl_ = std::make_shared<detail::ConcurrentQueue>(std::move(label), qos, std::move(targetImpl));
  } else {
    impl_ = std::make_shared<detail::SerialQueue>(std::move(label), qos, std::move(targetImpl));
  }
}

DispatchQueue DispatchQueue::main() { return DispatchQueue(detail::mainQueue()); }

DispatchQueue DispatchQueue::global(QualityOfService qos) { return DispatchQueue(detail::rootQueue(qos)); }

const std::string& DispatchQueue::label() const { return impl_->label(); }

QualityOfService DispatchQueue::qos() const { return impl_->qos(); }

bool DispatchQueue::isSerial() const { return impl_->isSerial(); }

void DispatchQueue::async(Block block, DispatchWorkItemFlags flags) const {
  impl_->enqueue(detail::Item{std::move(block), flags == DispatchWorkItemFlags::barrier});
}

void DispatchQueue::async(DispatchGroup& group, Block block, DispatchWorkItemFlags flags) const {
  group.enter();
  // The group's state outlives the block even if the group object does not.
  struct Leave {
    DispatchGroup group;
    ~Leave() { group.leave(); }
  };
  auto leave = std::make_shared<Leave>(group);
  async(
      [block = std::move(block), leave]() mutable {
        auto release = std::move(leave);
        block();
      },
      flags);
}

void DispatchQueue::async(const std::shared_ptr<DispatchWorkItem>& item) const {
  async([item] { item->perform(); }, item->flags());
}

void DispatchQueue::asyncAfter(DispatchTime deadline, Block block) const {
  if (deadline <= DispatchTime::now()) {
    async(std::move(block));
    return;
  }
  detail::DelayedScheduler::shared().schedule(deadline.instant, [impl = impl_, block = std::move(block)]() mutable {
    impl->enqueue(detail::Item{std::move(block)});
  });
}

void DispatchQueue::asyncAfter(DispatchTime deadline, const std::shared_ptr<DispatchWorkItem>& item) const {
  asyncAfter(deadline, [item] { item->perform(); });
}

void DispatchQueue::syncImpl(const Block& block, DispatchWorkItemFlags flags) const {
  detail::QueueImpl& queue = *impl_;
  const bool barrier = flags == DispatchWorkItemFlags::barrier;
  if (queue.isHeldByCurrentThread() || (queue.runsOnMainThread() && isMainThread())) {
    detail::stopOnMisuse("DispatchQueue::sync onto queue \"" + queue.label() +
                         "\", which the calling thread is running, would wait for ever");
  }

  if (queue.kind() == detail::QueueImpl::Kind::root) {
    detail::ScopedCurrentQueue scope(&queue);
    block();
    return;
  }

  auto gate = std::make_shared<detail::SyncGate>();
  if (queue.runsOnMainThread()) {
    // The main thread runs the block; this thread waits and takes over its outcome.
    std::exception_ptr error;
    queue.enqueue(detail::Item{[gate, &block, &error] {
                                 try {
                                   block();
                                 } catch (...) {
                                   error = std::current_exception();
                                 }
                                 {
                                   std::lock_guard lock(gate->mutex);
                                   gate->done = true;
                                 }
                                 gate->changed.notify_all();
                               },
                               barrier});
    std::unique_lock lock(gate->mutex);
    gate->changed.wait(lock, [&] { return gate->done; });
    if (error) std::rethrow_exception(error);
    return;
  }

  // The queue reaches a placeholder that holds it while this thread runs the block.
  queue.enqueue(detail::Item{[gate] {
                               std::unique_lock lock(gate->mutex);
                               gate->go = true;
                               gate->changed.notify_all();
                               gate->changed.wait(lock, [&] { return gate->done; });
                             },
                             barrier});
  {
    std::unique_lock lock(gate->mutex);
    gate->changed.wait(lock, [&] { return gate->go; });
  }
  struct Release {
    detail::SyncGate& gate;
    ~Release() {
      {
        std::lock_guard lock(gate.mutex);
        gate.done = true;
      }
      gate.changed.notify_all();
    }
  } release{*gate};
  detail::ScopedCurrentQueue scope(&queue);
  block();
}

void DispatchQueue::setSpecificImpl(const void* key, std::optional<std::any> value) const {
  impl_->setSpecific(key, std::move(value));
}

std::optional<std::any> DispatchQueue::getSpecificImpl(const void* key) const { return impl_->specific(key); }

std::optional<std::any> DispatchQueue::currentSpecificImpl(const void* key) {
  for (const detail::QueueImpl* queue = detail::QueueImpl::current(); queue != nullptr; queue = queue->target().get()) {
    if (auto value = queue->specific(key)) return value;
  }
  return std::nullopt;
}

}  // namespace platform::foundation

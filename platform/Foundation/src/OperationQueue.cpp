#include "Foundation/OperationQueue.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/FoundationLog.h"
#include "OperationQueueImpl.h"

namespace platform::foundation {
namespace detail {
namespace {

thread_local OperationQueueImpl* currentOperationQueue = nullptr;

struct ScopedCurrentOperationQueue {
  explicit ScopedCurrentOperationQueue(OperationQueueImpl* queue) : previous(currentOperationQueue) {
    currentOperationQueue = queue;
  }
  ~ScopedCurrentOperationQueue() { currentOperationQueue = previous; }
  OperationQueueImpl* previous;
};

}  // namespace

OperationQueueImpl::OperationQueueImpl(std::string name, QualityOfService qos, int maxConcurrent, bool isMain)
    : name(std::move(name)), qos(qos), maxConcurrent(maxConcurrent), isMain(isMain) {}

OperationQueueImpl* OperationQueueImpl::current() { return currentOperationQueue; }

void OperationQueueImpl::add(const std::shared_ptr<Operation>& operation) {
  if (!operation) throw std::invalid_argument("OperationQueue::addOperation: no operation");
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex);
    sequence = nextSequence++;
  }
  {
    std::lock_guard lock(operation->mutex_);
    if (operation->queueSequence_ != 0 || operation->startCalled_ || operation->isFinished()) {
      throw std::invalid_argument("OperationQueue::addOperation: the operation is already enqueued, started or finished");
    }
    operation->queueSequence_ = sequence;
    operation->queue_ = shared_from_this();
  }
  // The operation names this queue before its readiness is read under the queue's lock, so a
  // dependency that finishes meanwhile either finds the queue or is seen finished here.
  {
    std::lock_guard lock(mutex);
    unfinished.emplace(sequence, operation);
    if (operation->isReady()) {
      makeReadyLocked(operation);
    } else {
      waiting.emplace(sequence, operation);
    }
  }
  startReadyOperations();
}

void OperationQueueImpl::makeReadyLocked(std::shared_ptr<Operation> operation) {
  operation->queueReadyTicket_ = nextReadyTicket++;
  ready.emplace(operation->queueReadyTicket_, std::move(operation));
}

void OperationQueueImpl::operationMayBeReady(const std::shared_ptr<Operation>& operation) {
  {
    std::lock_guard lock(mutex);
    auto found = waiting.find(operation->queueSequence_);
    if (found == waiting.end() || !operation->isReady()) return;
    makeReadyLocked(std::move(waiting.extract(found).mapped()));
  }
  startReadyOperations();
}

void OperationQueueImpl::operationFinished(Operation& operation) {
  // Released after the lock: the queue may hold the last reference, and a destructor may
  // use this queue.
  std::vector<std::shared_ptr<Operation>> released;
  {
    std::lock_guard lock(mutex);
    const std::uint64_t sequence = operation.queueSequence_;
    auto take = [&released, &operation](auto& map, std::uint64_t key) {
      auto found = map.find(key);
      if (found == map.end() || found->second.get() != &operation) return false;
      released.push_back(std::move(found->second));
      map.erase(found);
      return true;
    };
    take(unfinished, sequence);
    // One started by hand while it waited here never took a slot.
    const bool neverStartedHere = take(waiting, sequence) || take(ready, operation.queueReadyTicket_);
    if (!neverStartedHere) --executing;
    if (unfinished.empty()) emptied.notify_all();
  }
  startReadyOperations();
}

void OperationQueueImpl::startReadyOperations() {
  std::vector<std::shared_ptr<Operation>> starting;
  {
    std::lock_guard lock(mutex);
    while (!suspended && !ready.empty() && (maxConcurrent < 0 || executing < static_cast<std::size_t>(maxConcurrent))) {
      auto node = ready.extract(ready.begin());
      // A dependency added after it became ready holds it back again.
      if (!node.mapped()->isReady()) {
        const std::uint64_t sequence = node.mapped()->queueSequence_;
        waiting.emplace(sequence, std::move(node.mapped()));
        continue;
      }
      ++executing;
      starting.push_back(std::move(node.mapped()));
    }
  }
  if (starting.empty()) return;
  auto self = shared_from_this();
  const DispatchQueue target = isMain ? DispatchQueue::main() : DispatchQueue::global(qos);
  for (auto& operation : starting) {
    target.async([self, operation = std::move(operation)] {
      ScopedCurrentOperationQueue scope(self.get());
      runReportingExceptions("Starting an operation", [&] { operation->start(); });
    });
  }
}

}  // namespace detail

OperationQueue::OperationQueue(std::shared_ptr<detail::OperationQueueImpl> impl) : impl_(std::move(impl)) {}

OperationQueue::OperationQueue() : OperationQueue("", QualityOfService::default_, defaultMaxConcurrentOperationCount) {
  char name[64];
  std::snprintf(name, sizeof name, "OperationQueue %p", static_cast<void*>(impl_.get()));
  impl_->name = name;
}

OperationQueue::OperationQueue(std::string name, QualityOfService qos, int maxConcurrentOperationCount)
    : impl_(std::make_shared<detail::OperationQueueImpl>(std::move(name), qos, maxConcurrentOperationCount, false)) {}

OperationQueue OperationQueue::main() {
  static auto* queue = new std::shared_ptr<detail::OperationQueueImpl>(
      std::make_shared<detail::OperationQueueImpl>("OperationQueue Main Queue", QualityOfService::userInteractive, 1, true));
  return OperationQueue(*queue);
}

std::optional<OperationQueue> OperationQueue::current() {
  auto* impl = detail::OperationQueueImpl::current();
  if (impl == nullptr) return std::nullopt;
  return OperationQueue(impl->shared_from_this());
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) const { impl_->add(operation); }

void OperationQueue::addOperation(Block block) const { impl_->add(BlockOperation::make(std::move(block))); }

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished) const {
  for (const auto& operation : operations) impl_->add(operation);
  if (!waitUntilFinished) return;
  for (const auto& operation : operations) operation->waitUntilFinished();
}

void OperationQueue::cancelAllOperations() const {
  for (const auto& operation : operations()) operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
  std::unique_lock lock(impl_->mutex);
  impl_->emptied.wait(lock, [this] { return impl_->unfinished.empty(); });
}

std::string OperationQueue::name() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->name;
}

void OperationQueue::setName(std::string name) const {
  std::lock_guard lock(impl_->mutex);
  impl_->name = std::move(name);
}

QualityOfService OperationQueue::qualityOfService() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->qos;
}

void OperationQueue::setQualityOfService(QualityOfService qos) const {
  std::lock_guard lock(impl_->mutex);
  impl_->qos = qos;
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) const {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->maxConcurrent = count;
  }
  impl_->startReadyOperations();
}

bool OperationQueue::isSuspended() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->suspended;
}

void OperationQueue::setSuspended(bool suspended) const {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->suspended = suspended;
  }
  impl_->startReadyOperations();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::shared_ptr<Operation>> result;
  result.reserve(impl_->unfinished.size());
  for (const auto& [sequence, operation] : impl_->unfinished) result.push_back(operation);
  return result;
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->unfinished.size();
}

}  // namespace platform::foundation

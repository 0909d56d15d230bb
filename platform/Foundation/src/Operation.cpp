#include "Foundation/Operation.h"

#include <algorithm>
#include <stdexcept>

#include "Foundation/DispatchQueue.h"
#include "Foundation/FoundationLog.h"
#include "OperationQueueImpl.h"

namespace platform::foundation {

std::string_view Operation::keyName(Key key) {
  switch (key) {
    case Key::isExecuting: return "isExecuting";
    case Key::isFinished: return "isFinished";
    case Key::isReady: return "isReady";
    case Key::isCancelled: return "isCancelled";
  }
  return "";
}

Operation::Operation() = default;

Operation::~Operation() = default;

void Operation::start() {
  // Refusing an operation that is not ready leaves it startable later.
  if (!isReady()) throw std::logic_error("Operation::start called on an operation that is not ready");
  {
    std::lock_guard lock(mutex_);
    if (startCalled_) throw std::logic_error("Operation::start called on an operation that already started");
    startCalled_ = true;
  }

  if (isCancelled()) {
    willChangeValue(Key::isFinished);
    state_.store(State::finished);
    didChangeValue(Key::isFinished);
    return;
  }
  willChangeValue(Key::isExecuting);
  state_.store(State::executing);
  didChangeValue(Key::isExecuting);

  runReportingExceptions("An operation", [this] { main(); });

  willChangeValue(Key::isExecuting);
  willChangeValue(Key::isFinished);
  state_.store(State::finished);
  didChangeValue(Key::isExecuting);
  didChangeValue(Key::isFinished);
}

void Operation::main() {}

bool Operation::isExecuting() const { return state_.load() == State::executing; }

bool Operation::isFinished() const { return state_.load() == State::finished; }

bool Operation::isAsynchronous() const { return false; }

bool Operation::isCancelled() const noexcept { return cancelled_.load(); }

bool Operation::isReady() const {
  if (isCancelled()) return true;
  std::vector<std::shared_ptr<Operation>> dependencies;
  {
    std::lock_guard lock(mutex_);
    dependencies = dependencies_;
  }
  return std::all_of(dependencies.begin(), dependencies.end(), [](const auto& d) { return d->isFinished(); });
}

void Operation::cancel() {
  if (cancelled_.load()) return;
  willChangeValue(Key::isReady);
  willChangeValue(Key::isCancelled);
  cancelled_.store(true);
  didChangeValue(Key::isCancelled);
  didChangeValue(Key::isReady);
  notifyQueueReadinessChanged();
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
  if (!operation || operation.get() == this) return;
  {
    std::lock_guard lock(mutex_);
    if (std::find(dependencies_.begin(), dependencies_.end(), operation) != dependencies_.end()) return;
    dependencies_.push_back(operation);
  }
  bool alreadyFinished = false;
  {
    std::lock_guard lock(operation->mutex_);
    // A dependency that finished meanwhile has announced it to its dependents already.
    alreadyFinished = operation->finishHandled_;
    if (!alreadyFinished) operation->dependents_.push_back(weak_from_this());
  }
  if (alreadyFinished) notifyQueueReadinessChanged();
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation) {
  if (!operation) return;
  {
    std::lock_guard lock(mutex_);
    auto found = std::find(dependencies_.begin(), dependencies_.end(), operation);
    if (found == dependencies_.end()) return;
    dependencies_.erase(found);
  }
  {
    std::lock_guard lock(operation->mutex_);
    std::erase_if(operation->dependents_, [this](const std::weak_ptr<Operation>& weak) {
      auto strong = weak.lock();
      return !strong || strong.get() == this;
    });
  }
  notifyQueueReadinessChanged();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
  std::lock_guard lock(mutex_);
  return dependencies_;
}

void Operation::setCompletionBlock(Block block) {
  std::lock_guard lock(mutex_);
  completionBlock_ = std::move(block);
}

void Operation::waitUntilFinished() {
  std::unique_lock lock(mutex_);
  finishedCondition_.wait(lock, [this] { return finishHandled_; });
}

std::string Operation::name() const {
  std::lock_guard lock(mutex_);
  return name_;
}

void Operation::setName(std::string name) {
  std::lock_guard lock(mutex_);
  name_ = std::move(name);
}

QualityOfService Operation::qualityOfService() const {
  std::lock_guard lock(mutex_);
  return qos_;
}

void Operation::setQualityOfService(QualityOfService qos) {
  std::lock_guard lock(mutex_);
  qos_ = qos;
}

std::uint64_t Operation::addObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  const std::uint64_t identifier = nextObserverId_++;
  observers_.emplace_back(identifier, std::make_shared<Observer>(std::move(observer)));
  return identifier;
}

void Operation::removeObserver(std::uint64_t identifier) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [identifier](const auto& entry) { return entry.first == identifier; });
}

void Operation::willChangeValue(Key key) {
  std::vector<std::shared_ptr<Observer>> observers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : observers_) observers.push_back(entry.second);
  }
  for (const auto& observer : observers) (*observer)(*this, key, Change::will);
}

void Operation::didChangeValue(Key key) {
  std::vector<std::shared_ptr<Observer>> observers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : observers_) observers.push_back(entry.second);
  }
  for (const auto& observer : observers) (*observer)(*this, key, Change::did);
  if (key == Key::isFinished && isFinished()) handleFinished();
}

void Operation::handleFinished() {
  std::vector<std::weak_ptr<Operation>> dependents;
  std::shared_ptr<detail::OperationQueueImpl> queue;
  Block completion;
  QualityOfService qos;
  {
    std::lock_guard lock(mutex_);
    if (finishHandled_) return;
    finishHandled_ = true;
    dependents.swap(dependents_);
    queue = std::move(queue_);
    completion = std::move(completionBlock_);
    qos = qos_;
  }
  finishedCondition_.notify_all();
  for (const auto& weak : dependents) {
    if (auto dependent = weak.lock()) dependent->dependencyFinished();
  }
  if (queue) queue->operationFinished(*this);
  if (completion) DispatchQueue::global(qos).async(std::move(completion));
}

void Operation::dependencyFinished() { notifyQueueReadinessChanged(); }

void Operation::notifyQueueReadinessChanged() {
  std::shared_ptr<detail::OperationQueueImpl> queue;
  {
    std::lock_guard lock(mutex_);
    queue = queue_;
  }
  if (queue) queue->operationMayBeReady(shared_from_this());
}

}  // namespace platform::foundation

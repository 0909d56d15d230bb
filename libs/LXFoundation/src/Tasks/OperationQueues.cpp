#include "LXFoundation/Tasks/OperationQueues.h"

namespace lx::foundation {

using platform::foundation::OperationQueue;
using platform::foundation::QualityOfService;

namespace {

// Made once and never destroyed, so that work still running at exit finds its queue.
OperationQueue* make(QualityOfService qos) {
  return new OperationQueue("OperationQueue", qos, OperationQueue::defaultMaxConcurrentOperationCount);
}

}  // namespace

OperationQueue userInteractive() {
  static OperationQueue* queue = make(QualityOfService::userInteractive);
  return *queue;
}

OperationQueue userInitiated() {
  static OperationQueue* queue = make(QualityOfService::userInitiated);
  return *queue;
}

OperationQueue utility() {
  static OperationQueue* queue = make(QualityOfService::utility);
  return *queue;
}

OperationQueue background() {
  static OperationQueue* queue = make(QualityOfService::background);
  return *queue;
}

OperationQueue asyncTrampoline() {
  static OperationQueue* queue = make(QualityOfService::utility);
  return *queue;
}

}  // namespace lx::foundation

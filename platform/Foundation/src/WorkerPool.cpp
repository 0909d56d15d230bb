#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "Foundation/FoundationLog.h"
#include "Foundation/Thread.h"

namespace platform::foundation::detail {
namespace {

constexpr std::size_t kMaximumThreads = 512;
// Queued work that sees no progress for this long while every thread is busy gets a thread.
constexpr auto kStallInterval = std::chrono::milliseconds(20);
constexpr auto kExtraThreadIdleLimit = std::chrono::seconds(5);

}  // namespace

WorkerPool& WorkerPool::shared() {
  // Never destroyed: threads may still run while the process exits.
  static auto* pool = new WorkerPool;
  return *pool;
}

WorkerPool::WorkerPool() : coreThreads_(std::max<std::size_t>(4, std::thread::hardware_concurrency())) {}

std::size_t WorkerPool::bandOf(QualityOfService qos) {
  switch (qos) {
    case QualityOfService::userInteractive: return 0;
    case QualityOfService::userInitiated: return 1;
    case QualityOfService::default_:
    case QualityOfService::unspecified: return 2;
    case QualityOfService::utility: return 3;
    case QualityOfService::background: return 4;
  }
  return 2;
}

void WorkerPool::submit(QualityOfService qos, Job job) {
  std::unique_lock lock(mutex_);
  bands_[bandOf(qos)].push_back(std::move(job));
  ++pending_;
  // The supervisor watches for queued work that stops moving.
  if (!supervisorStarted_) {
    supervisorStarted_ = true;
    std::thread([this] { supervisorMain(); }).detach();
  }
  if (pending_ > idle_ && threads_ < coreThreads_) spawnLocked();
  const bool wakeWorker = idle_ > 0;
  lock.unlock();
  if (wakeWorker) workAvailable_.notify_one();
  supervisorWake_.notify_one();
}

void WorkerPool::spawnLocked() {
  ++threads_;
  std::thread([this] { workerMain(); }).detach();
}

void WorkerPool::workerMain() {
  setCurrentThreadName("lx.dispatch");
  std::unique_lock lock(mutex_);
  for (;;) {
    while (pending_ == 0) {
      ++idle_;
      bool gotWork = true;
      if (threads_ > coreThreads_) {
        gotWork = workAvailable_.wait_for(lock, kExtraThreadIdleLimit, [this] { return pending_ > 0; });
      } else {
        workAvailable_.wait(lock, [this] { return pending_ > 0; });
      }
      --idle_;
      if (!gotWork) {
        --threads_;
        return;
      }
    }
    Job job;
    for (auto& band : bands_) {
      if (!band.empty()) {
        job = std::move(band.front());
        band.pop_front();
        break;
      }
    }
    --pending_;
    ++taken_;
    lock.unlock();
    runReportingExceptions("A dispatched block", job);
    job = nullptr;  // release captures before going idle
    lock.lock();
  }
}

void WorkerPool::supervisorMain() {
  setCurrentThreadName("lx.dispatch.sup");
  std::unique_lock lock(mutex_);
  for (;;) {
    supervisorWake_.wait(lock, [this] { return pending_ > 0; });
    const std::uint64_t before = taken_;
    const auto deadline = std::chrono::steady_clock::now() + kStallInterval;
    supervisorWake_.wait_until(lock, deadline, [] { return false; });
    if (pending_ > 0 && taken_ == before && threads_ < kMaximumThreads) spawnLocked();
  }
}

}  // namespace platform::foundation::detail

#pragma once

// The threads behind the global dispatch queues.
//
// Keeps about one thread per core busy; jobs of a higher quality of service are taken
// first. When every thread is occupied and queued jobs make no progress for a while (the
// running jobs block, waiting for each other or for the main thread), it adds threads, up
// to a hard limit; threads beyond the core count leave after a few idle seconds. Threads
// start on first use, never at load time.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "Foundation/QualityOfService.h"

namespace platform::foundation::detail {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  static WorkerPool& shared();
  void submit(QualityOfService qos, Job job);

 private:
  WorkerPool();
  static std::size_t bandOf(QualityOfService qos);
  void spawnLocked();
  void workerMain();
  void supervisorMain();

  static constexpr std::size_t kBands = 5;
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable supervisorWake_;
  std::array<std::deque<Job>, kBands> bands_;
  std::size_t pending_ = 0;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  std::uint64_t taken_ = 0;
  std::size_t coreThreads_;
  bool supervisorStarted_ = false;
};

}  // namespace platform::foundation::detail

#pragma once

// Holds blocks until their deadline on the installed clock, then hands each to its
// submit function. One thread, started on first use, waits for the earliest deadline;
// a virtual clock's advance() also hands over due blocks before it returns.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <vector>

#include "Foundation/Clock.h"

namespace platform::foundation::detail {

class DelayedScheduler {
 public:
  static DelayedScheduler& shared();
  // Hands due blocks over now, if the scheduler exists.
  static void fireDueIfRunning();

  // Calls `submit` once `deadline` has come. Blocks with equal deadlines go in the order
  // they were scheduled.
  void schedule(MonotonicTime deadline, std::function<void()> submit);

 private:
  DelayedScheduler() = default;
  struct Entry {
    MonotonicTime deadline;
    std::uint64_t sequence;
    std::function<void()> submit;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
    }
  };

  void fireDue();
  void threadMain();

  std::mutex firingMutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::priority_queue<Entry, std::vector<Entry>, Later> entries_;
  std::uint64_t nextSequence_ = 0;
  std::uint64_t generation_ = 0;
  bool threadStarted_ = false;
};

}  // namespace platform::foundation::detail

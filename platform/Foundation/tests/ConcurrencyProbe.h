#pragma once

#include <atomic>

namespace platform::foundation::testing {

// Counts blocks or operations running at once and remembers the most seen.
struct ConcurrencyProbe {
  std::atomic<int> running{0};
  std::atomic<int> peak{0};

  void enter() {
    const int now = ++running;
    int seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  }
  void leave() { --running; }
};

}  // namespace platform::foundation::testing

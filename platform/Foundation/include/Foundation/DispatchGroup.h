#pragma once

// A count of outstanding work: enter() adds one, leave() takes one away. Waiters and notify
// blocks are released each time the count drops to zero.
//
// Guarantees:
// - Notify blocks registered while work is outstanding are submitted, once each, when the
//   count next drops to zero; registered on an empty group, they are submitted at once.
// - leave() without a matching enter() is a programming error: it is reported and stops
//   the process.
// - Copies of a group are the same group; blocks submitted in a group keep it alive.

#include <memory>

#include "Foundation/Block.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"

namespace platform::foundation {

class DispatchGroup {
 public:
  DispatchGroup();

  void enter() const;
  void leave() const;

  // Waits until nothing is outstanding.
  void wait() const;
  DispatchTimeoutResult wait(DispatchTime deadline) const;

  // Submits `block` to `queue` when nothing is outstanding.
  void notify(const DispatchQueue& queue, Block block) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::foundation

#pragma once

// sleep(seconds): a sleep for coroutines (Async) that can be cancelled.
//
// Guarantees:
// - Suspends the awaiting coroutine for `seconds` on the installed clock (a VirtualClock in
//   tests) without blocking a thread, then resumes it on a thread of the shared default
//   queue. The duration is seconds times 1e9, truncated to whole nanoseconds.
// - Cancelling the task that runs the coroutine (toTask()->cancel()) ends the sleep at once
//   with LXTaskError::cancelled, resuming on the cancelling thread; a task already cancelled
//   fails at once.
// - A duration that is NaN, infinite, negative or 2^64 nanoseconds or more (about 584
//   years) fails with a GenericError instead of sleeping: durations often come from servers.
//
//   Async<void> retryLater(Client& client) {
//     co_await sleep(Duration::seconds(5));
//     co_await client.connect()->get();
//   }

#include <cstdint>

#include "Foundation/Clock.h"
#include "LXFoundation/Tasks/Async.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// Sleeps `seconds`; fails on cancellation or on a duration out of range.
[[nodiscard]] Async<void> sleep(platform::foundation::TimeInterval seconds);

// `seconds` as whole nanoseconds, or a GenericError when it is NaN, infinite, negative or
// 2^64 nanoseconds or more.
[[nodiscard]] Result<std::uint64_t> sleepNanoseconds(platform::foundation::TimeInterval seconds);

}  // namespace lx::foundation

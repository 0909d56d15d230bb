#pragma once

// measure(): runs an operation once and reports how long it took, in seconds, on the
// installed clock's monotonic scale (a VirtualClock in tests).
//
// An operation that throws, or returns a failed Result, passes its error on and reports no
// duration.
//
//   auto [rows, seconds] = measure([&] { return store.load(); });

#include <algorithm>
#include <type_traits>
#include <utility>

#include "Foundation/Clock.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

template <class T>
struct Measurement {
  T result;
  platform::foundation::TimeInterval duration;
};

template <>
struct Measurement<void> {
  platform::foundation::TimeInterval duration;
};

namespace detail {
[[nodiscard]] inline platform::foundation::TimeInterval secondsSince(platform::foundation::Clock::Duration start) {
  const auto elapsed = platform::foundation::Clock::current().monotonicNow() - start;
  return static_cast<double>(std::max<platform::foundation::Clock::Duration::rep>(elapsed.count(), 0)) / 1e9;
}
}  // namespace detail

// The operation's result and its duration. For an operation returning Result<T>: a
// Result<Measurement<T>> that is the operation's failure when it failed.
template <class F>
[[nodiscard]] auto measure(F&& operation) {
  using R = std::invoke_result_t<F&>;
  const auto start = platform::foundation::Clock::current().monotonicNow();
  if constexpr (ResultProtocol<R>) {
    using T = typename std::remove_cvref_t<R>::Success;
    R result = operation();
    if (result.isFailure()) return Result<Measurement<T>>(*result.error());
    const auto duration = detail::secondsSince(start);
    if constexpr (std::is_void_v<T>) {
      return Result<Measurement<T>>(Measurement<T>{duration});
    } else {
      return Result<Measurement<T>>(Measurement<T>{std::move(result).get(), duration});
    }
  } else if constexpr (std::is_void_v<R>) {
    operation();
    return Measurement<void>{detail::secondsSince(start)};
  } else {
    R result = operation();
    return Measurement<R>{std::move(result), detail::secondsSince(start)};
  }
}

}  // namespace lx::foundation

#pragma once

// Dispatch shortcuts: a deadline a number of seconds from now, a block that receives a value
// captured at submission, and a work item submitted at a deadline.

#include <cstdint>
#include <memory>
#include <source_location>
#include <type_traits>
#include <utility>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"
#include "Foundation/DispatchWorkItem.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// Why a number of seconds makes no deadline.
class DispatchTimeError final : public CaseError {
 public:
  enum Case {
    // NaN, an infinity, or more microseconds than a signed 64-bit integer holds.
    invalidInterval,
  };
  DispatchTimeError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::string_view kNames[] = {"invalidInterval"};
  static constexpr Table kTable{"LXFoundation.DispatchTimeError", "DispatchTimeError", kNames};
};

// Now plus `seconds`, in whole microseconds cut toward zero; a negative number is in the
// past. For seconds written in the source: a non-finite number or one beyond about
// 9.2e12 seconds ends the process. Values from outside go through tryInterval().
//   interval(0.0000015) is now plus 1 microsecond.
[[nodiscard]] platform::foundation::DispatchTime interval(double seconds,
                                                          std::source_location location = std::source_location::current());
// The same, failing with DispatchTimeError::invalidInterval instead of stopping.
[[nodiscard]] Result<platform::foundation::DispatchTime> tryInterval(double seconds);

// Submits `callback(value)` to `queue`; the value is copied now, so later changes to the
// caller's copy are not seen.
template <class Callback, class Value>
void async(const platform::foundation::DispatchQueue& queue, Callback&& callback, Value&& value) {
  queue.async([callback = std::forward<Callback>(callback), value = std::forward<Value>(value)]() mutable {
    callback(value);
  });
}

// Submits the work item to `queue` when `deadline` comes. Cancelling the item before then
// keeps it from running.
inline void schedule(const std::shared_ptr<platform::foundation::DispatchWorkItem>& workItem,
                     const platform::foundation::DispatchQueue& queue, platform::foundation::DispatchTime deadline) {
  queue.asyncAfter(deadline, workItem);
}

}  // namespace lx::foundation

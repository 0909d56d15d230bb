#pragma once

#include <functional>

namespace platform::foundation {

// A unit of work submitted to a queue, a run loop or an operation.
using Block = std::function<void()>;

}  // namespace platform::foundation

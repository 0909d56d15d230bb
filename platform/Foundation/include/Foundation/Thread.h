#pragma once

// Facts about the calling thread. The main thread is the process's initial thread, the one
// that runs main(); the main run loop and the main dispatch queue belong to it.

#include <string_view>

namespace platform::foundation {

// Whether the calling thread is the process's initial thread.
[[nodiscard]] bool isMainThread() noexcept;

// Names the calling thread for debuggers and `ps` (the kernel keeps 15 bytes).
void setCurrentThreadName(std::string_view name) noexcept;

}  // namespace platform::foundation

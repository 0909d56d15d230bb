#pragma once

// Secure random bytes from the operating system's source.
//
// Guarantees:
// - The bytes come from the kernel's cryptographically secure generator (getrandom), never
//   from a weaker fallback. If that source fails, the process stops with "Could not generate
//   random number via SecRandomCopyBytes": there is no failure result to forget to check.
// - Any thread may call it.

#include <cstdint>

#include "Foundation/Data.h"

namespace lx::foundation {

// A new buffer of `count` secure random bytes (Data.random(count:)). A negative count stops
// the process; 0 gives an empty buffer.
[[nodiscard]] platform::foundation::Data randomData(std::int64_t count);

}  // namespace lx::foundation

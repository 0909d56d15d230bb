#pragma once

namespace platform::foundation {

// How urgent work is. Global dispatch queues and operation queues run higher classes first.
// The raw values are the platform's.
enum class QualityOfService : int {
  userInteractive = 0x21,
  userInitiated = 0x19,
  default_ = 0x15,
  utility = 0x11,
  background = 0x09,
  unspecified = 0x00,
};

}  // namespace platform::foundation

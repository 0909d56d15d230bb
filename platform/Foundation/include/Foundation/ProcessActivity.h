#pragma once

// Process activities: a process tells the system that work is under way and what it needs
// while it runs (no idle sleep, no sudden termination, ...).
//
// Linux has no such service for an ordinary process, so an activity is a token that only
// records itself: beginActivity() hands out a new token, endActivity() ends it once (a
// second end, or the end of a token of nobody, changes nothing). activeActivityCount() says
// how many have begun and not ended. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::foundation {

class ProcessInfo;

// What a running activity asks of the system.
enum class ActivityOptions : std::uint64_t {
  none = 0,
  idleDisplaySleepDisabled = 1ULL << 40,
  idleSystemSleepDisabled = 1ULL << 20,
  suddenTerminationDisabled = 1ULL << 14,
  automaticTerminationDisabled = 1ULL << 15,
  userInitiated = 0x00FFFFFFULL | (1ULL << 20),
  userInitiatedAllowingIdleSystemSleep = 0x00FFFFFFULL & ~(1ULL << 20),
  background = 0x000000FFULL,
  latencyCritical = 0xFF00000000ULL,
};

[[nodiscard]] constexpr ActivityOptions operator|(ActivityOptions a, ActivityOptions b) {
  return static_cast<ActivityOptions>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}

// One begun activity. Opaque to its holder; compare tokens by identity.
class ActivityToken {
 public:
  ActivityToken(ActivityOptions options, std::string reason) : options_(options), reason_(std::move(reason)) {}
  ActivityToken(const ActivityToken&) = delete;
  ActivityToken& operator=(const ActivityToken&) = delete;

  [[nodiscard]] ActivityOptions options() const { return options_; }
  [[nodiscard]] const std::string& reason() const { return reason_; }

 private:
  friend void endActivity(ProcessInfo&, const std::shared_ptr<ActivityToken>&);
  ActivityOptions options_;
  std::string reason_;
  bool ended_ = false;  // guarded by the activities' lock
};

// Begins an activity with `options` and `reason`.
[[nodiscard]] std::shared_ptr<ActivityToken> beginActivity(ProcessInfo& processInfo, ActivityOptions options,
                                                           std::string reason);
// Ends the activity of `token`; a token already ended (or null) is ignored.
void endActivity(ProcessInfo& processInfo, const std::shared_ptr<ActivityToken>& token);
// How many activities have begun and not ended, in the whole process.
[[nodiscard]] std::size_t activeActivityCount();

}  // namespace platform::foundation

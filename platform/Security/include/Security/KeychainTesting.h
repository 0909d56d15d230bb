#pragma once

// Controls of the keychain stand-in for tests: where the store lives, whether the keychain
// is locked, and statuses to report in place of the next calls.
//
// The lock state and injected statuses belong to this process; the root folder is read by
// every call, so a test sets it before its first keychain call and may change it between
// tests.

#include <filesystem>
#include <optional>

#include "Security/Keychain.h"

namespace platform::security {

enum class KeychainLockState {
  // Every item can be read and written.
  unlocked,
  // Items accessible only while unlocked (whenUnlocked..., whenPasscodeSet...) cannot be used.
  locked,
  // Not unlocked since the session started: no item can be used.
  lockedBeforeFirstUnlock,
};

enum class KeychainOperation { add, copyMatching, update, delete_ };

class KeychainTesting {
 public:
  // The folder that holds the store; none returns to the default folder.
  static void setRootDirectory(std::optional<std::filesystem::path> directory);
  [[nodiscard]] static std::filesystem::path rootDirectory();

  static void setLockState(KeychainLockState state);
  [[nodiscard]] static KeychainLockState lockState();

  // The next `count` calls of `operation` report `status` without touching the store.
  static void injectStatus(KeychainOperation operation, OSStatus status, int count = 1);
  // Forgets every injected status and unlocks the keychain.
  static void reset();
};

}  // namespace platform::security

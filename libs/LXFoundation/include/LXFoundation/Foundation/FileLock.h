#pragma once

// FileLock: an advisory lock that processes share through one lock file (flock).
//
// Guarantees:
// - try_() never waits: it takes the lock or fails at once with alreadyLocked while another
//   process, or another FileLock object of the same file, holds it. The caller decides
//   whether to retry.
// - Within one object the lock is counted: each successful try_() must be matched by one
//   unlock(); the file is released by the last one. The count belongs to the object, not to
//   a thread: two threads of one process do not exclude each other through one object.
// - try_() and unlock() are atomic with respect to each other (a recursive lock).
// - The lock file is created on the first try_(), readable and writable by its owner only
//   (0600), and never deleted. Missing folders on its path are created when the object is
//   made, accessible to their owner only (0700); existing folders are left as they are.
// - Destroying the object closes its descriptor, which releases a lock it still holds.
//
//   auto lock = LX_TRY(FileLock::make(folder / "refresh.lock"));
//   if (auto taken = lock->try_(); !taken) return;  // another process is refreshing
//   refresh();
//   (void)lock->unlock();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

class FileLockError final : public ErrorBase {
 public:
  enum class Case { errno_, unbalancedUnlockCalls, alreadyLocked, noFileDescriptorForUnlock };

  // A failed system call, with its error number.
  [[nodiscard]] static FileLockError errno_(std::int32_t errorNumber) { return {Case::errno_, errorNumber}; }
  static const FileLockError unbalancedUnlockCalls;
  static const FileLockError alreadyLocked;
  static const FileLockError noFileDescriptorForUnlock;

  [[nodiscard]] Case errorCaseValue() const { return case_; }
  // The error number of errno_; 0 for the other cases.
  [[nodiscard]] std::int32_t errorNumber() const { return errorNumber_; }

  // errno_: the system's message, " (errno ", the number, ")"; the other cases: a fixed text.
  [[nodiscard]] std::string description() const;
  [[nodiscard]] std::string errorDescription() const { return description(); }

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.FileLockError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "FileLockError"; }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override;
  [[nodiscard]] std::string debugDescription() const override { return description(); }

  friend bool operator==(const FileLockError& a, const FileLockError& b) {
    return a.case_ == b.case_ && a.errorNumber_ == b.errorNumber_;
  }

 private:
  FileLockError(Case value, std::int32_t errorNumber) : case_(value), errorNumber_(errorNumber) {}

  Case case_;
  std::int32_t errorNumber_;
};

class FileLock {
 public:
  // A lock on the file at `lockFileURL`; creates the missing folders of its path. Fails
  // with the platform's error when a folder cannot be created.
  [[nodiscard]] static Result<std::shared_ptr<FileLock>> make(std::filesystem::path lockFileURL);

  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  [[nodiscard]] const std::filesystem::path& lockFileURL() const { return lockFileURL_; }
  // Successful try_() calls not yet matched by unlock().
  [[nodiscard]] std::int64_t counter() const;

  // Takes the lock without waiting. Fails with alreadyLocked while it is held elsewhere (the
  // file stays open for the next attempt), or with errno_ when the file cannot be opened or
  // locked.
  [[nodiscard]] Result<void> try_();
  // Undoes one successful try_(); the last one unlocks and closes the file. Fails with
  // unbalancedUnlockCalls when nothing is held.
  [[nodiscard]] Result<void> unlock();

 private:
  explicit FileLock(std::filesystem::path lockFileURL) : lockFileURL_(std::move(lockFileURL)) {}

  std::optional<int> openedFileDescriptor_;
  std::filesystem::path lockFileURL_;
  mutable std::recursive_mutex recursiveLock_;
  std::int64_t counter_ = 0;
};

}  // namespace lx::foundation

#include "LXFoundation/Foundation/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <unicode/utf8.h>

namespace lx::foundation {
namespace {

constexpr std::string_view fileLockCaseNames[] = {"errno", "unbalancedUnlockCalls", "alreadyLocked",
                                                  "noFileDescriptorForUnlock"};

bool isValidUTF8(std::string_view text) {
  std::int32_t offset = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  while (offset < length) {
    UChar32 scalar = 0;
    U8_NEXT(text.data(), offset, length, scalar);
    if (scalar < 0) return false;
  }
  return true;
}

// Makes every missing folder of `folder`, owner-only. Returns 0 or an errno value.
int ensureDirectoryExists(const std::filesystem::path& folder) {
  if (folder.empty()) return 0;
  std::filesystem::path partial;
  for (const auto& component : folder) {
    partial /= component;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    const int error = errno;
    if (error != EEXIST) return error;
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  }
  return 0;
}

}  // namespace

const FileLockError FileLockError::unbalancedUnlockCalls{Case::unbalancedUnlockCalls, 0};
const FileLockError FileLockError::alreadyLocked{Case::alreadyLocked, 0};
const FileLockError FileLockError::noFileDescriptorForUnlock{Case::noFileDescriptorForUnlock, 0};

std::string FileLockError::description() const {
  switch (case_) {
    case Case::errno_: {
      const char* message = ::strerrordesc_np(errorNumber_);
      if (message == nullptr) return "Error: errno " + std::to_string(errorNumber_);
      std::string text = isValidUTF8(message) ? std::string(message) : std::string("Unknown Error");
      return text + " (errno " + std::to_string(errorNumber_) + ")";
    }
    case Case::unbalancedUnlockCalls:
      return "Unbalanced number of calls: unlock() has been called more than lock().";
    case Case::alreadyLocked:
      return "The file is already locked.";
    case Case::noFileDescriptorForUnlock:
      return "No opened File Descriptor found to unlock the file.";
  }
  return {};
}

std::optional<ErrorCase> FileLockError::errorCase() const {
  return ErrorCase{std::string(fileLockCaseNames[static_cast<int>(case_)]), {}};
}

Result<std::shared_ptr<FileLock>> FileLock::make(std::filesystem::path lockFileURL) {
  if (const int error = ensureDirectoryExists(lockFileURL.parent_path()); error != 0) {
    return PlatformError::posix(error);
  }
  return std::shared_ptr<FileLock>(new FileLock(std::move(lockFileURL)));
}

FileLock::~FileLock() {
  if (openedFileDescriptor_) ::close(*openedFileDescriptor_);
}

std::int64_t FileLock::counter() const {
  std::lock_guard guard(recursiveLock_);
  return counter_;
}

Result<void> FileLock::try_() {
  std::lock_guard guard(recursiveLock_);
  if (!openedFileDescriptor_) {
    const int descriptor = ::open(lockFileURL_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return FileLockError::errno_(errno);
    openedFileDescriptor_ = descriptor;
  }
  if (::flock(*openedFileDescriptor_, LOCK_EX | LOCK_NB) == 0) {
    ++counter_;
    return Result<void>::success();
  }
  const int error = errno;
  if (error == EWOULDBLOCK) return FileLockError::alreadyLocked;
  ::close(*openedFileDescriptor_);
  openedFileDescriptor_.reset();
  return FileLockError::errno_(error);
}

Result<void> FileLock::unlock() {
  std::lock_guard guard(recursiveLock_);
  if (counter_ <= 0) return FileLockError::unbalancedUnlockCalls;
  --counter_;
  if (counter_ > 0) return Result<void>::success();
  if (!openedFileDescriptor_) return FileLockError::noFileDescriptorForUnlock;
  const int result = ::flock(*openedFileDescriptor_, LOCK_UN);
  const int error = errno;
  ::close(*openedFileDescriptor_);
  openedFileDescriptor_.reset();
  if (result != 0) return FileLockError::errno_(error);
  return Result<void>::success();
}

}  // namespace lx::foundation

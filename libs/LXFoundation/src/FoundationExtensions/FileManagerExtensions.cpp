#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::foundation {

using platform::foundation::URL;

namespace {

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  std::error_code error;
  const auto temporary = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : temporary.string();
}

}  // namespace

Result<URL> ensureDirectoryExists(const URL& fileURL) {
  if (!fileURL.isFileURL()) return FileManagerError(FileManagerError::notAFileURL);
  const std::string folder = LX_TRY(fileSystemRepresentation(fileURL.deletingLastPathComponent()));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    // create_directories also fails when the folder appeared meanwhile; that is success.
    std::error_code statError;
    if (!std::filesystem::is_directory(folder, statError)) return PlatformError::posix(error.value());
  }
  return fileURL;
}

URL documentsDirectory() {
  std::string home = homeDirectory();
  if (home.back() != '/') home += '/';
  return URL::fileURLWithPath(home + "Documents/");
}

Result<bool> isDirectory(const URL& url) {
  const std::string path = LX_TRY(fileSystemRepresentation(url));
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Result<bool> fileExists(const URL& url) {
  const std::string path = LX_TRY(fileSystemRepresentation(url));
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

Result<std::string> fileSystemRepresentation(const URL& url) {
  return unwrap(url.fileSystemRepresentation(), Error(OptionalError<std::string>::unexpectedNilError()));
}

}  // namespace lx::foundation

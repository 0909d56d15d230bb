#include "Persistence/FileStorage/FileAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::utils::detail {

using foundation::PlatformError;
using foundation::Result;
using platform::foundation::URL;

Result<std::string> readWholeFile(const URL& url) {
  const std::string path = LX_TRY(foundation::fileSystemRepresentation(url));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PlatformError::posix(errno);
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return PlatformError::posix(error);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

bool isSafePathComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

URL appendingPathComponent(const URL& base, std::string_view component, bool isDirectory) {
  std::string path = base.path();
  if (path.empty() || path.back() != '/') path += '/';
  path += component;
  if (isDirectory) path += '/';
  return URL::fileURLWithPath(path);
}

bool isValidUTF8(std::string_view bytes) {
  // Decoding replaces every malformed sequence, so only valid text comes back unchanged.
  return foundation::lossyString(bytes) == bytes;
}

}  // namespace lx::utils::detail

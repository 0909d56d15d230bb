#include "LXUtils/Utilities/LowLevelFileAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lx::utils {

LowLevelFileAccess::Descriptor::~Descriptor() {
  if (fd >= 0) ::close(fd);
}

LowLevelFileAccess::LowLevelFileAccess(const std::string& filePath) : descriptor_(std::make_shared<Descriptor>()) {
  // 0600: the value is this user's alone.
  descriptor_->fd = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void LowLevelFileAccess::writeRaw(const void* bytes, std::size_t size) {
  const int descriptor = fd();
  if (descriptor < 0) return;
  if (::lseek(descriptor, 0, SEEK_SET) == 0) (void)::ftruncate(descriptor, 0);
  const auto* cursor = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(descriptor, cursor, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    cursor += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool LowLevelFileAccess::readRaw(void* bytes, std::size_t size) {
  const int descriptor = fd();
  if (descriptor < 0) return false;
  auto* cursor = static_cast<char*>(bytes);
  std::size_t total = 0;
  while (total < size) {
    const ssize_t n = ::read(descriptor, cursor + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total == size;
}

void LowLevelFileAccess::eraseContent() {
  const int descriptor = fd();
  if (descriptor < 0) return;
  if (::lseek(descriptor, 0, SEEK_SET) == 0) (void)::ftruncate(descriptor, 0);
}

}  // namespace lx::utils

#pragma once

// LowLevelFileAccess: one file kept open by descriptor, holding the raw bytes of one plain
// value.
//
// Guarantees:
// - The file is created when missing with permissions 0600 (before the user's mask), never
//   truncated on opening. A path that cannot be opened gives an accessor whose reads
//   return false and whose writes do nothing.
// - Copies share one descriptor; it is closed when the last copy goes.
// - writeBytes() empties the file and writes the value at the start; readBytes() reads
//   from the current position (right after a write that is the end, so it returns false).
// - Not locked: the file position is shared by copies.
//
//   LowLevelFileAccess file(path);
//   file.writeBytes(std::int64_t{42});
//   std::int64_t back = 0;
//   LowLevelFileAccess(path).readBytes(back);   // true, back == 42

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace lx::utils {

class LowLevelFileAccess {
 public:
  explicit LowLevelFileAccess(const std::string& filePath);

  // The descriptor; negative when the file could not be opened.
  [[nodiscard]] int fd() const { return descriptor_ ? descriptor_->fd : -1; }

  template <class T>
    requires std::is_trivially_copyable_v<T>
  void writeBytes(const T& value) {
    writeRaw(&value, sizeof(T));
  }
  // Fills `value` from the current position; whether all of its bytes were read.
  template <class T>
    requires std::is_trivially_copyable_v<T>
  [[nodiscard]] bool readBytes(T& value) {
    return readRaw(&value, sizeof(T));
  }
  // Empties the file.
  void eraseContent();

 private:
  struct Descriptor {
    int fd = -1;
    ~Descriptor();
  };
  void writeRaw(const void* bytes, std::size_t size);
  bool readRaw(void* bytes, std::size_t size);
  std::shared_ptr<Descriptor> descriptor_;
};

}  // namespace lx::utils

#include "LXFoundation/FoundationExtensions/JSONFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Foundation/UUID.h"
#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"

namespace lx::foundation::JSONFile {

using platform::foundation::URL;

namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // Closes now; the error of close() when there was one.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

Result<std::string> localPath(const URL& url) {
  if (!url.isFileURL()) return FileManagerError(FileManagerError::notAFileURL);
  return fileSystemRepresentation(url);
}

// The path of the first number that JSON cannot hold, if any.
std::optional<std::vector<std::string>> nonFiniteNumber(const nlohmann::json& json, std::vector<std::string>& path) {
  if (json.is_number_float()) {
    if (!std::isfinite(json.get<double>())) return path;
  } else if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      path.push_back(key);
      if (auto found = nonFiniteNumber(value, path)) return found;
      path.pop_back();
    }
  } else if (json.is_array()) {
    for (std::size_t i = 0; i < json.size(); ++i) {
      path.push_back("Index " + std::to_string(i));
      if (auto found = nonFiniteNumber(json[i], path)) return found;
      path.pop_back();
    }
  }
  return std::nullopt;
}

Result<void> writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return PlatformError::posix(errno);
    }
    written += static_cast<std::size_t>(count);
  }
  return Result<void>::success();
}

// Writes `bytes` to a new file beside `target` and renames it over `target`.
Result<void> replaceAtomically(const std::string& target, const std::string& bytes) {
  const std::filesystem::path targetPath(target);
  const std::filesystem::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = (folder / ("." + targetPath.filename().string() + "." +
                           platform::foundation::UUID().uuidString().substr(0, 8) + ".tmp"))
                    .string();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return PlatformError::posix(errno);
  }
  if (fd < 0) return PlatformError::posix(EEXIST);
  Descriptor file(fd);
  auto fail = [&](int error) -> Result<void> {
    ::unlink(temporary.c_str());
    return PlatformError::posix(error);
  };

  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(file.get(), existing.st_mode & 07777);
  }
  if (auto written = writeAll(file.get(), bytes); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::fsync(file.get()) != 0) return fail(errno);
  if (const int error = file.close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  // Make the rename itself durable; a folder that cannot be synced changes nothing above.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return Result<void>::success();
}

}  // namespace

Error decodingErrorFromCurrentException() {
  try {
    throw;
  } catch (const Error& error) {
    return error;
  } catch (const nlohmann::json::type_error& error) {
    return DecodingError::typeMismatch("value", CodingContext{{}, error.what()});
  } catch (const nlohmann::json::out_of_range& error) {
    return DecodingError::keyNotFound("", CodingContext{{}, error.what()});
  } catch (const nlohmann::json::exception& error) {
    return DecodingError::dataCorrupted(CodingContext{{}, error.what()});
  } catch (...) {
    return errorFromCurrentException();
  }
}

Error encodingErrorFromCurrentException() {
  try {
    throw;
  } catch (const Error& error) {
    return error;
  } catch (const nlohmann::json::exception& error) {
    return EncodingError::invalidValue(CodingContext{{}, error.what()});
  } catch (...) {
    return errorFromCurrentException();
  }
}

Result<nlohmann::json> readJSON(const URL& url) {
  const std::string path = LX_TRY(localPath(url));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PlatformError::posix(errno);
  Descriptor file(fd);
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return PlatformError::posix(errno);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  try {
    return nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& error) {
    return DecodingError::dataCorrupted(CodingContext{{}, std::string("The given data was not valid JSON. ") + error.what()});
  }
}

Result<void> writeJSON(const nlohmann::json& json, const URL& url) {
  const std::string path = LX_TRY(localPath(url));
  std::vector<std::string> codingPath;
  if (auto found = nonFiniteNumber(json, codingPath)) {
    return EncodingError::invalidValue(CodingContext{*found, "Unable to encode a non-finite number in JSON."});
  }
  std::string bytes;
  try {
    bytes = json.dump(2);
  } catch (const nlohmann::json::exception& error) {
    return EncodingError::invalidValue(CodingContext{{}, error.what()});
  }
  return replaceAtomically(path, bytes);
}

}  // namespace lx::foundation::JSONFile

namespace lx::foundation {

Result<void> writeDataAtomically(std::string_view bytes, const platform::foundation::URL& url) {
  const std::string path = LX_TRY(JSONFile::localPath(url));
  return JSONFile::replaceAtomically(path, std::string(bytes));
}

}  // namespace lx::foundation

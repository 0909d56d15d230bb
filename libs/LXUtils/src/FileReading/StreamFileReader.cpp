#include "LXUtils/FileReading/StreamFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::utils {
namespace {

// The most one read asks for, whatever the chunk size: a huge chunk size must not allocate a
// huge buffer up front.
constexpr std::int64_t kLargestRead = std::int64_t{16} << 20;

const foundation::Logger& logger() {
  static const foundation::Logger instance(foundation::Logger::Name("StreamFileReader"));
  return instance;
}

// The error the platform gives when a file cannot be opened for reading: the Cocoa file-read
// error of the cause, with the system's error underneath.
foundation::PlatformError fileReadError(int errorNumber, const std::string& path) {
  constexpr std::int64_t kFileReadUnknownError = 256;
  constexpr std::int64_t kFileReadNoPermissionError = 257;
  constexpr std::int64_t kFileReadNoSuchFileError = 260;
  std::int64_t code = kFileReadUnknownError;
  if (errorNumber == ENOENT || errorNumber == ENOTDIR) code = kFileReadNoSuchFileError;
  if (errorNumber == EACCES || errorNumber == EPERM) code = kFileReadNoPermissionError;
  return foundation::PlatformError("NSCocoaErrorDomain", code, {{"NSFilePath", path}},
                                   foundation::PlatformError::posix(errorNumber));
}

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

foundation::Result<std::shared_ptr<StreamFileReader>> StreamFileReader::make(const platform::foundation::URL& url,
                                                                              std::string_view delimiter,
                                                                              std::int64_t chunkSize,
                                                                              std::int64_t maximumLineLength) {
  if (delimiter.empty()) return StreamFileReaderError(StreamFileReaderError::emptyDelimiter);
  if (chunkSize < 0) return StreamFileReaderError(StreamFileReaderError::invalidChunkSize);
  if (maximumLineLength < 1) return StreamFileReaderError(StreamFileReaderError::invalidMaximumLineLength);
  const std::string path = LX_TRY(foundation::fileSystemRepresentation(url));

  int fileDescriptor = -1;
  do {
    fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fileDescriptor < 0 && errno == EINTR);
  if (fileDescriptor < 0) return fileReadError(errno, path);
  struct stat status {};
  if (::fstat(fileDescriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fileDescriptor);
    return fileReadError(EISDIR, path);
  }
  return std::shared_ptr<StreamFileReader>(
      new StreamFileReader(fileDescriptor, std::string(delimiter), chunkSize, maximumLineLength));
}

StreamFileReader::StreamFileReader(int fileDescriptor, std::string delimiter, std::int64_t chunkSize,
                                   std::int64_t maximumLineLength)
    : chunkSize_(chunkSize),
      fileHandle_(fileDescriptor),
      delimData_(std::move(delimiter)),
      maximumLineLength_(static_cast<std::size_t>(std::min(maximumLineLength, kLargestRead * 64))) {
  buffer_.reserve(static_cast<std::size_t>(std::min(chunkSize_, kLargestRead)));
}

StreamFileReader::~StreamFileReader() { close(); }

std::optional<std::string> StreamFileReader::nextLine() {
  if (fileHandle_ < 0) return std::nullopt;
  for (;;) {
    if (std::optional<std::string> line = takeBufferedLine()) return line;
    if (atEof_) {
      // The rest has no delimiter: it is the last line (in pieces when it is too long).
      const std::size_t pending = buffer_.size() - bufferStart_;
      if (pending == 0) return std::nullopt;
      return takePiece(std::min(pending, maximumLineLength_));
    }
    if (!readChunk()) atEof_ = true;
  }
}

std::optional<std::string> StreamFileReader::takeBufferedLine() {
  const std::string_view pending = std::string_view(buffer_).substr(bufferStart_);
  const std::size_t found = pending.find(delimData_, searchStart_ - bufferStart_);
  if (found != std::string_view::npos && found <= maximumLineLength_) {
    std::string line = foundation::lossyString(pending.substr(0, found));
    bufferStart_ += found + delimData_.size();
    searchStart_ = bufferStart_;
    return line;
  }
  if (found == std::string_view::npos) {
    // Later searches go on where this one could not have found a delimiter start.
    const std::size_t searched = pending.size() >= delimData_.size() ? pending.size() - delimData_.size() + 1 : 0;
    searchStart_ = bufferStart_ + searched;
    // A line longer than the limit is cut once the buffer would hold a delimiter that ends a
    // line of the limit's length.
    if (pending.size() < maximumLineLength_ + delimData_.size()) return std::nullopt;
  }
  return takePiece(maximumLineLength_);
}

std::string StreamFileReader::takePiece(std::size_t length) {
  const std::string_view pending = std::string_view(buffer_).substr(bufferStart_);
  std::size_t cut = std::min(length, pending.size());
  if (cut < pending.size()) {
    // Cut before a character that the limit would split (a lead byte and up to three
    // continuation bytes), when a piece remains.
    std::size_t boundary = cut;
    while (boundary > 0 && cut - boundary < 3 && isContinuationByte(pending[boundary])) --boundary;
    if (boundary > 0 && !isContinuationByte(pending[boundary]) && (pending[boundary] & 0x80) != 0) cut = boundary;
  }
  if (cut < pending.size()) logger().warn("A line longer than the line length limit is read in pieces");
  std::string piece = foundation::lossyString(pending.substr(0, cut));
  bufferStart_ += cut;
  searchStart_ = bufferStart_;
  return piece;
}

bool StreamFileReader::readChunk() {
  if (chunkSize_ == 0) return false;
  // Drop what has been handed out before the buffer grows.
  if (bufferStart_ > 0) {
    buffer_.erase(0, bufferStart_);
    searchStart_ -= bufferStart_;
    bufferStart_ = 0;
  }
  const auto wanted = static_cast<std::size_t>(std::min(chunkSize_, kLargestRead));
  const std::size_t previousSize = buffer_.size();
  buffer_.resize(previousSize + wanted);
  ssize_t count = -1;
  do {
    count = ::read(fileHandle_, buffer_.data() + previousSize, wanted);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    const int errorNumber = errno;
    buffer_.resize(previousSize);
    logger().warn([&] {
      return foundation::Logger::Message("Reading a file failed; it ends here: ",
                                         foundation::Error(foundation::PlatformError::posix(errorNumber)));
    });
    return false;
  }
  buffer_.resize(previousSize + static_cast<std::size_t>(count));
  return count > 0;
}

void StreamFileReader::resetBuffer() {
  buffer_.clear();
  bufferStart_ = 0;
  searchStart_ = 0;
  atEof_ = false;
}

void StreamFileReader::rewind() {
  if (fileHandle_ >= 0) ::lseek(fileHandle_, 0, SEEK_SET);
  resetBuffer();
}

void StreamFileReader::close() {
  if (fileHandle_ >= 0) ::close(fileHandle_);
  fileHandle_ = -1;
  resetBuffer();
}

StreamFileReader::Iterator StreamFileReader::makeIterator() { return Iterator(shared_from_this()); }

StreamFileReader::InputIterator StreamFileReader::begin() { return InputIterator(shared_from_this()); }

}  // namespace lx::utils

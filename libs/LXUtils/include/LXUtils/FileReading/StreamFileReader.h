#pragma once

// Reads a text file line by line without loading it whole.
//
// Guarantees:
// - The file is read in chunks of `chunkSize` bytes; bytes that do not yet form a line stay
//   buffered. Lines are split at a delimiter of any length, matched as bytes, also across
//   two reads; the delimiter is not part of the line. A last line without a delimiter is
//   given whole; content that ends with the delimiter gives no empty last line.
// - Lines are decoded as UTF-8; each ill-formed sequence becomes one U+FFFD and the line is
//   kept.
// - A line is at most `maximumLineLength` bytes: a longer one (a file without delimiters,
//   say) is given in pieces of at most that length, cut between characters where it can, so
//   the buffer stays bounded and no byte is lost.
// - Opening fails with the system's error (missing file, no permission, a folder). A read
//   that fails in the middle of the file ends the file, with a warning in the log.
// - Iterators and direct calls share the reader's position: a second pass goes on where the
//   first stopped, unless the reader was rewound.
// - No locking: one thread at a time uses a reader.
//
//   auto reader = StreamFileReader::make(url, "\r\n", 4096);
//   if (reader) for (const std::string& line : **reader) { ... }

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils {

// Arguments that make() refuses.
class StreamFileReaderError final : public foundation::CaseError {
 public:
  enum Case {
    // The delimiter is empty: every position would end a line.
    emptyDelimiter,
    // The chunk size is negative.
    invalidChunkSize,
    // The line length limit is below 1.
    invalidMaximumLineLength,
  };
  StreamFileReaderError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::string_view kNames[] = {"emptyDelimiter", "invalidChunkSize", "invalidMaximumLineLength"};
  static constexpr Table kTable{"LXUtils.StreamFileReaderError", "StreamFileReaderError", kNames};
};

class StreamFileReader : public std::enable_shared_from_this<StreamFileReader> {
 public:
  class Iterator;
  class InputIterator;

  static constexpr std::int64_t defaultMaximumLineLength = std::int64_t{16} << 20;

  // Opens the file at `url` for reading. A chunk size of 0 reads nothing (the file reads as
  // empty).
  [[nodiscard]] static foundation::Result<std::shared_ptr<StreamFileReader>> make(
      const platform::foundation::URL& url, std::string_view delimiter, std::int64_t chunkSize,
      std::int64_t maximumLineLength = defaultMaximumLineLength);
  StreamFileReader(const StreamFileReader&) = delete;
  StreamFileReader& operator=(const StreamFileReader&) = delete;
  // Closes the file.
  ~StreamFileReader();

  // The next line; absent at the end of the file and after close().
  [[nodiscard]] std::optional<std::string> nextLine();
  // Starts again at the beginning of the file (when it is open).
  void rewind();
  // Closes the file; later reads give nothing. Closing twice does nothing more.
  void close();

  // An iterator over the remaining lines; it keeps the reader alive.
  [[nodiscard]] Iterator makeIterator();
  // For range-for over the remaining lines.
  [[nodiscard]] InputIterator begin();
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

  class Iterator {
   public:
    // The reader's next line; absent at the end.
    [[nodiscard]] std::optional<std::string> next() { return reader_->nextLine(); }

   private:
    friend class StreamFileReader;
    explicit Iterator(std::shared_ptr<StreamFileReader> reader) : reader_(std::move(reader)) {}
    std::shared_ptr<StreamFileReader> reader_;
  };

  class InputIterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;

    InputIterator() = default;
    const std::string& operator*() const { return *line_; }
    const std::string* operator->() const { return &*line_; }
    InputIterator& operator++() {
      line_ = reader_->nextLine();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const InputIterator& it, std::default_sentinel_t) { return !it.line_.has_value(); }

   private:
    friend class StreamFileReader;
    explicit InputIterator(std::shared_ptr<StreamFileReader> reader)
        : reader_(std::move(reader)), line_(reader_->nextLine()) {}
    std::shared_ptr<StreamFileReader> reader_;
    std::optional<std::string> line_;
  };

 private:
  StreamFileReader(int fileDescriptor, std::string delimiter, std::int64_t chunkSize, std::int64_t maximumLineLength);

  // Reads up to one chunk into the buffer; false at the end of the file or on a failed read.
  bool readChunk();
  // The next complete line in the buffer, or the next piece of an overlong one.
  std::optional<std::string> takeBufferedLine();
  // The first `length` buffered bytes as a line, cut back to a character boundary.
  std::string takePiece(std::size_t length);
  void resetBuffer();

  std::int64_t chunkSize_;
  // The open file; -1 after close().
  int fileHandle_;
  // The delimiter's UTF-8 bytes.
  std::string delimData_;
  std::size_t maximumLineLength_;
  // Bytes read and not handed out yet: those from bufferStart_ on.
  std::string buffer_;
  std::size_t bufferStart_ = 0;
  // Where the next delimiter search starts; what lies before it holds no delimiter start.
  std::size_t searchStart_ = 0;
  bool atEof_ = false;
};

}  // namespace lx::utils

#pragma once

// File-system helpers on file URLs: make a file's folder, find the documents folder, test
// for files and folders, and get a URL's path with a typed failure.
//
// Guarantees:
// - A missing file is an answer (false), never a failure; failures are a URL that names no
//   local path (OptionalError<std::string>::unexpectedNilError), a URL that is not a file
//   URL (FileManagerError::notAFileURL) and the system's own errors (PlatformError, POSIX).
// - Nothing here keeps state; everything may run on any thread.

#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

class FileManagerError final : public CaseError {
 public:
  enum Case {
    // The URL does not name a local file.
    notAFileURL,
  };
  FileManagerError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::string_view kNames[] = {"notAFileURL"};
  static constexpr Table kTable{"LXFoundation.FileManager.Error", "FileManager.Error", kNames};
};

// Makes the folder that holds the file at `fileURL` (and the folders above it); a folder
// that exists already is fine. Returns `fileURL` itself.
[[nodiscard]] Result<platform::foundation::URL> ensureDirectoryExists(const platform::foundation::URL& fileURL);

// The user's documents folder: $HOME/Documents (the home from the user database when HOME
// is unset, the temporary folder when there is none).
[[nodiscard]] platform::foundation::URL documentsDirectory();

// Whether something exists at the URL's path and is a folder (symbolic links followed).
[[nodiscard]] Result<bool> isDirectory(const platform::foundation::URL& url);
// Whether something exists at the URL's path (symbolic links followed).
[[nodiscard]] Result<bool> fileExists(const platform::foundation::URL& url);
// The URL's path as the file system takes it.
[[nodiscard]] Result<std::string> fileSystemRepresentation(const platform::foundation::URL& url);

// Writes `bytes` to the file at `url` as JSONFile::write does: a new file beside it, flushed,
// then renamed over it, so a reader sees the old content whole or the new content whole. A
// target that existed keeps its permission bits. The folder must exist.
[[nodiscard]] Result<void> writeDataAtomically(std::string_view bytes, const platform::foundation::URL& url);

}  // namespace lx::foundation

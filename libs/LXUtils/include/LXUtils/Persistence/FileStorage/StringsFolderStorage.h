#pragma once

// Strings-folder storages: a dictionary of texts kept as a folder of text files.
//
// Guarantees:
// - The dictionary F is the folder F inside baseURL; entry K with text V is the file "K.json"
//   in it, whose whole content is V (plain UTF-8 text, not JSON).
// - Reading lists the folder (hidden files too) and keeps the files whose extension is exactly
//   "json": a file that cannot be read is logged ("Failed to decode file: ") and skipped, one
//   that is not UTF-8 is skipped silently. A folder that cannot be listed is logged ("Failed
//   to decode strings folder for: ") and reads as none; an existing empty folder reads as an
//   empty dictionary. Logs go to the "DataStorage" category and never hold file contents.
// - Writing creates the folder (and its parents) when nothing is there, replaces each entry's
//   file atomically, and, once every entry is written, removes the ".json" files of keys that
//   are no longer in the dictionary, so the folder holds what was written. The first failing
//   write ends the pass and removes nothing. Failures are not reported.
// - Folder names and keys that could leave the base folder ("", ".", "..", "/" or NUL) are
//   refused and logged.
// - ReadWriteStringsFolderStorage runs all its file work on a serial queue of its own labelled
//   "ReadWriteStringsFolderStorage", in call order; setValue returns at once.

#include <map>
#include <optional>
#include <string>

#include "Foundation/DispatchQueue.h"
#include "Foundation/URL.h"

namespace lx::utils {

class ReadOnlyStringsFolderStorage {
 public:
  using Dictionary = std::map<std::string, std::string>;

  explicit ReadOnlyStringsFolderStorage(platform::foundation::URL baseURL);
  virtual ~ReadOnlyStringsFolderStorage() = default;
  ReadOnlyStringsFolderStorage(const ReadOnlyStringsFolderStorage&) = delete;
  ReadOnlyStringsFolderStorage& operator=(const ReadOnlyStringsFolderStorage&) = delete;

  [[nodiscard]] const platform::foundation::URL& baseURL() const { return baseURL_; }

  // The dictionary of the folder; none when the folder cannot be listed.
  [[nodiscard]] virtual std::optional<Dictionary> getValue(const std::string& folderName) const;
  // baseURL with the folder name appended as a folder.
  [[nodiscard]] virtual platform::foundation::URL folderURL(const std::string& folderName) const;
  // The folder's URL with "<fileName>.json" appended as a file.
  [[nodiscard]] virtual platform::foundation::URL fileURL(const std::string& folderName,
                                                          const std::string& fileName) const;

 private:
  platform::foundation::URL baseURL_;
};

class ReadWriteStringsFolderStorage : public ReadOnlyStringsFolderStorage {
 public:
  explicit ReadWriteStringsFolderStorage(platform::foundation::URL baseURL);

  [[nodiscard]] std::optional<Dictionary> getValue(const std::string& folderName) const override;
  // Copies the dictionary and returns; the queue writes the folder later.
  void setValue(Dictionary dictionary, const std::string& folderName);

 private:
  platform::foundation::DispatchQueue queue_;
};

}  // namespace lx::utils

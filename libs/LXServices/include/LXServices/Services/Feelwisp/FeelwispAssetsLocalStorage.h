#pragma once

// The tone images on disk: one PNG file per emotion id in a storage directory, with the
// images built into the application bundle's asset folder as the fallback.
//
// Guarantees:
// - The file of a key is <directoryURL>/<key>.png. Keys that are not 1 to 64 characters of
//   [A-Za-z0-9_-] name no file: reads give none and store() throws invalidKey, so a key can
//   never reach outside the directory.
// - lastModifiedDate() and retrieveImage() never fail: a failure gives none. A file whose
//   attributes cannot be read is removed by lastModifiedDate().
// - Built-in images count as modified at xcassetStorageModificationDate (2023-01-23 23:00:00 UTC).
// - Images are read through platform/AppKit: only well-formed PNGs within its limits.
// - Neither constructor touches the disk. Any thread; no state of its own.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/Data.h"
#include "Foundation/Date.h"
#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/Images/ImageSource.h"

namespace lx::services {

// The file operations of the local storage (the platform's file manager), behind an interface
// so that tests can make them fail.
class FileManager {
 public:
  virtual ~FileManager() = default;
  [[nodiscard]] virtual bool fileExists(const std::filesystem::path& path) const;
  // The item's modification date (none when its attributes carry none), or the failure.
  [[nodiscard]] virtual foundation::Result<std::optional<platform::foundation::Date>> modificationDate(
      const std::filesystem::path& path) const;
  [[nodiscard]] virtual foundation::Result<void> removeItem(const std::filesystem::path& path) const;
  // Creates the directory and all missing intermediate directories.
  [[nodiscard]] virtual foundation::Result<void> createDirectory(const std::filesystem::path& path) const;
  // Writes (replacing) the file.
  [[nodiscard]] virtual foundation::Result<void> write(const platform::foundation::Data& data,
                                                       const std::filesystem::path& path) const;
  // The image in the file, or none.
  [[nodiscard]] virtual utils::ImageRef image(const std::filesystem::path& path) const;

  // The process's file manager on the real file system.
  [[nodiscard]] static std::shared_ptr<FileManager> defaultManager();
};

class FeelwispAssetsLocalStorageError final : public foundation::ErrorBase, public foundation::PrivacyPreservingError {
 public:
  enum class Case { cannotCreatePNGData, cannotCreateFile, cannotCreateStorageDirectory, invalidKey };

  [[nodiscard]] static FeelwispAssetsLocalStorageError cannotCreatePNGData(std::string key);
  [[nodiscard]] static FeelwispAssetsLocalStorageError cannotCreateFile(platform::foundation::URL url, std::string key,
                                                                        foundation::Error error);
  [[nodiscard]] static FeelwispAssetsLocalStorageError cannotCreateStorageDirectory(platform::foundation::URL url);
  // The key names no file inside the directory.
  [[nodiscard]] static FeelwispAssetsLocalStorageError invalidKey(std::string key);

  [[nodiscard]] Case errorCaseValue() const { return case_; }
  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const std::optional<platform::foundation::URL>& url() const { return url_; }
  [[nodiscard]] const std::optional<foundation::Error>& error() const { return error_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXServices.FeelwispAssetsLocalStorageImpl.Error"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "FeelwispAssetsLocalStorageImpl.Error"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::optional<foundation::Error> underlyingError() const override { return error_; }
  // The case name only (paths hold the user's name).
  [[nodiscard]] std::string safeDescription() const override;

  // Same case, key and URL (the write error is not compared).
  friend bool operator==(const FeelwispAssetsLocalStorageError& a, const FeelwispAssetsLocalStorageError& b) {
    return a.case_ == b.case_ && a.key_ == b.key_ && a.url_ == b.url_;
  }

 private:
  FeelwispAssetsLocalStorageError(Case value, std::string key, std::optional<platform::foundation::URL> url,
                                  std::optional<foundation::Error> error)
      : case_(value), key_(std::move(key)), url_(std::move(url)), error_(std::move(error)) {}

  Case case_;
  std::string key_;
  std::optional<platform::foundation::URL> url_;
  std::optional<foundation::Error> error_;
};

class FeelwispAssetsLocalStorage {
 public:
  virtual ~FeelwispAssetsLocalStorage() = default;
  [[nodiscard]] virtual std::optional<platform::foundation::Date> lastModifiedDate(const std::string& forKey) const = 0;
  [[nodiscard]] virtual utils::ImageRef retrieveImage(const std::string& forKey) const = 0;
  [[nodiscard]] virtual foundation::Result<void> store(const platform::foundation::Image& image, const std::string& key) = 0;
};

class FeelwispAssetsLocalStorageImpl final : public FeelwispAssetsLocalStorage {
 public:
  using Error = FeelwispAssetsLocalStorageError;
  static constexpr platform::foundation::Date xcassetStorageModificationDate =
      platform::foundation::Date::fromTimeIntervalSince1970(1'674'514'800);

  FeelwispAssetsLocalStorageImpl(std::shared_ptr<FileManager> fileManager, platform::foundation::URL directoryURL,
                                 std::shared_ptr<const platform::foundation::Bundle> xcassetBundle);

  [[nodiscard]] std::optional<platform::foundation::Date> lastModifiedDate(const std::string& forKey) const override;
  [[nodiscard]] utils::ImageRef retrieveImage(const std::string& forKey) const override;
  [[nodiscard]] foundation::Result<void> store(const platform::foundation::Image& image, const std::string& key) override;

  // The file of `key`, or none for a key that names no file (see the top).
  [[nodiscard]] std::optional<std::filesystem::path> fileOf(const std::string& key) const;

 private:
  [[nodiscard]] utils::ImageRef builtInImage(const std::string& key) const;

  std::shared_ptr<const platform::foundation::Bundle> xcassetBundle_;
  std::shared_ptr<FileManager> fileManager_;
  platform::foundation::URL directoryURL_;
};

}  // namespace lx::services

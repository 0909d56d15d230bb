#include "LXServices/Services/Feelwisp/FeelwispAssetsLocalStorage.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include "AppKit/NSImage.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsCloudStorage.h"

namespace lx::services {

namespace fs = std::filesystem;
using foundation::Error;
using foundation::PlatformError;
using foundation::Result;
using platform::foundation::Date;
using platform::foundation::URL;

namespace {

Error errorOf(const std::error_code& code) { return PlatformError::posix(code.value() != 0 ? code.value() : EIO); }

}  // namespace

bool FileManager::fileExists(const fs::path& path) const {
  std::error_code error;
  return fs::exists(path, error);
}

Result<std::optional<Date>> FileManager::modificationDate(const fs::path& path) const {
  std::error_code error;
  const auto time = fs::last_write_time(path, error);
  if (error) return errorOf(error);
  return std::optional<Date>(Date::fromSystemTime(std::chrono::file_clock::to_sys(time)));
}

Result<void> FileManager::removeItem(const fs::path& path) const {
  std::error_code error;
  fs::remove(path, error);
  if (error) return errorOf(error);
  return {};
}

Result<void> FileManager::createDirectory(const fs::path& path) const {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return errorOf(error);
  return {};
}

Result<void> FileManager::write(const platform::foundation::Data& data, const fs::path& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return errorOf(std::error_code(errno, std::generic_category()));
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) return errorOf(std::error_code(EIO, std::generic_category()));
  return {};
}

utils::ImageRef FileManager::image(const fs::path& path) const { return platform::appkit::imageWithContentsOfFile(path); }

std::shared_ptr<FileManager> FileManager::defaultManager() {
  static const auto manager = std::make_shared<FileManager>();
  return manager;
}

FeelwispAssetsLocalStorageError FeelwispAssetsLocalStorageError::cannotCreatePNGData(std::string key) {
  return {Case::cannotCreatePNGData, std::move(key), std::nullopt, std::nullopt};
}
FeelwispAssetsLocalStorageError FeelwispAssetsLocalStorageError::cannotCreateFile(URL url, std::string key, Error error) {
  return {Case::cannotCreateFile, std::move(key), std::move(url), std::move(error)};
}
FeelwispAssetsLocalStorageError FeelwispAssetsLocalStorageError::cannotCreateStorageDirectory(URL url) {
  return {Case::cannotCreateStorageDirectory, {}, std::move(url), std::nullopt};
}
FeelwispAssetsLocalStorageError FeelwispAssetsLocalStorageError::invalidKey(std::string key) {
  return {Case::invalidKey, std::move(key), std::nullopt, std::nullopt};
}

std::optional<foundation::ErrorCase> FeelwispAssetsLocalStorageError::errorCase() const {
  return foundation::ErrorCase{safeDescription(), {}};
}

std::string FeelwispAssetsLocalStorageError::safeDescription() const {
  switch (case_) {
    case Case::cannotCreatePNGData: return "cannotCreatePNGData";
    case Case::cannotCreateFile: return "cannotCreateFile";
    case Case::cannotCreateStorageDirectory: return "cannotCreateStorageDirectory";
    case Case::invalidKey: return "invalidKey";
  }
  return "unknown";
}

FeelwispAssetsLocalStorageImpl::FeelwispAssetsLocalStorageImpl(std::shared_ptr<FileManager> fileManager, URL directoryURL,
                                                               std::shared_ptr<const platform::foundation::Bundle> xcassetBundle)
    : xcassetBundle_(std::move(xcassetBundle)), fileManager_(std::move(fileManager)), directoryURL_(std::move(directoryURL)) {}

std::optional<fs::path> FeelwispAssetsLocalStorageImpl::fileOf(const std::string& key) const {
  if (!isValidEmotionID(EmotionID(key)) || !directoryURL_.isFileURL()) return std::nullopt;
  return fs::path(directoryURL_.path()) / (key + ".png");
}

utils::ImageRef FeelwispAssetsLocalStorageImpl::builtInImage(const std::string& key) const {
  if (!xcassetBundle_ || !isValidEmotionID(EmotionID(key))) return nullptr;
  return platform::appkit::imageNamed(key, *xcassetBundle_);
}

std::optional<Date> FeelwispAssetsLocalStorageImpl::lastModifiedDate(const std::string& forKey) const {
  const auto file = fileOf(forKey);
  if (!file) return std::nullopt;
  if (fileManager_->fileExists(*file)) {
    auto date = fileManager_->modificationDate(*file);
    if (date.isSuccess()) return date.get();
    (void)fileManager_->removeItem(*file);
    return std::nullopt;
  }
  if (builtInImage(forKey)) return xcassetStorageModificationDate;
  return std::nullopt;
}

utils::ImageRef FeelwispAssetsLocalStorageImpl::retrieveImage(const std::string& forKey) const {
  const auto file = fileOf(forKey);
  if (!file) return nullptr;
  if (fileManager_->fileExists(*file)) return fileManager_->image(*file);
  return builtInImage(forKey);
}

Result<void> FeelwispAssetsLocalStorageImpl::store(const platform::foundation::Image& image, const std::string& key) {
  const auto file = fileOf(key);
  if (!file) return foundation::Error(FeelwispAssetsLocalStorageError::invalidKey(key));
  const auto png = platform::appkit::pngData(image);
  if (!png) return foundation::Error(FeelwispAssetsLocalStorageError::cannotCreatePNGData(key));
  const fs::path directory(directoryURL_.path());
  if (!fileManager_->fileExists(directory) && fileManager_->createDirectory(directory).isFailure()) {
    return foundation::Error(FeelwispAssetsLocalStorageError::cannotCreateStorageDirectory(directoryURL_));
  }
  auto written = fileManager_->write(*png, *file);
  if (written.isFailure()) return foundation::Error(FeelwispAssetsLocalStorageError::cannotCreateFile(URL::fileURLWithPath(file->string()), key, *written.error()));
  return {};
}

}  // namespace lx::services

#include "LXUtils/Persistence/FileStorage/StringsFolderStorage.h"

#include <filesystem>
#include <set>

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/Logging/Logger.h"
#include "Persistence/FileStorage/FileAccess.h"

namespace lx::utils {

using foundation::Logger;
using foundation::PlatformError;
using platform::foundation::URL;

namespace {

const Logger& logger() {
  static const Logger* value = new Logger(Logger::Name::dataStorage());
  return *value;
}

bool acceptsFolderName(const std::string& folderName) {
  if (detail::isSafePathComponent(folderName)) return true;
  logger().error([&] { return Logger::Message("Refused strings folder name: ", folderName); });
  return false;
}

// An entry's file "K.json" stays in its folder unless K holds "/" or NUL.
bool acceptsEntryKey(const std::string& key) {
  if (key.find('/') == std::string::npos && key.find('\0') == std::string::npos) return true;
  logger().error([&] { return Logger::Message("Refused strings folder key: ", key); });
  return false;
}

std::optional<std::filesystem::path> pathOf(const URL& url) {
  auto path = url.fileSystemRepresentation();
  if (!path) return std::nullopt;
  return std::filesystem::path(*path);
}

}  // namespace

ReadOnlyStringsFolderStorage::ReadOnlyStringsFolderStorage(URL baseURL) : baseURL_(std::move(baseURL)) {}

URL ReadOnlyStringsFolderStorage::folderURL(const std::string& folderName) const {
  return detail::appendingPathComponent(baseURL_, folderName, true);
}

URL ReadOnlyStringsFolderStorage::fileURL(const std::string& folderName, const std::string& fileName) const {
  return detail::appendingPathComponent(folderURL(folderName), fileName + ".json", false);
}

std::optional<ReadOnlyStringsFolderStorage::Dictionary> ReadOnlyStringsFolderStorage::getValue(
    const std::string& folderName) const {
  if (!acceptsFolderName(folderName)) return std::nullopt;
  const auto folder = pathOf(folderURL(folderName));
  std::error_code error;
  std::vector<std::filesystem::path> listed;
  if (folder) {
    for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
      listed.push_back(it->path());
    }
  } else {
    error = std::make_error_code(std::errc::invalid_argument);
  }
  if (error) {
    const foundation::Error failure = PlatformError::posix(error.value());
    logger().error([&] { return Logger::Message("Failed to decode strings folder for: " + failure.sanitizedDescription()); });
    return std::nullopt;
  }
  Dictionary dictionary;
  for (const auto& entry : listed) {
    if (entry.extension() != ".json") continue;
    auto bytes = detail::readWholeFile(URL::fileURLWithPath(entry.string()));
    if (!bytes) {
      logger().error([&] { return Logger::Message("Failed to decode file: " + bytes.error()->sanitizedDescription()); });
      continue;
    }
    if (!detail::isValidUTF8(*bytes.value())) continue;
    dictionary[entry.stem().string()] = *bytes.value();
  }
  return dictionary;
}

ReadWriteStringsFolderStorage::ReadWriteStringsFolderStorage(URL baseURL)
    : ReadOnlyStringsFolderStorage(std::move(baseURL)), queue_("ReadWriteStringsFolderStorage") {}

std::optional<ReadOnlyStringsFolderStorage::Dictionary> ReadWriteStringsFolderStorage::getValue(
    const std::string& folderName) const {
  return queue_.sync([&] { return ReadOnlyStringsFolderStorage::getValue(folderName); });
}

void ReadWriteStringsFolderStorage::setValue(Dictionary dictionary, const std::string& folderName) {
  if (!acceptsFolderName(folderName)) return;
  // Every URL is worked out now, so the block needs nothing of the storage.
  std::vector<std::pair<URL, std::string>> files;
  std::set<std::string> keys;
  for (auto& [key, text] : dictionary) {
    if (!acceptsEntryKey(key)) continue;
    files.emplace_back(fileURL(folderName, key), std::move(text));
    keys.insert(key);
  }
  queue_.async(
      [folder = folderURL(folderName), files = std::move(files), keys = std::move(keys)] {
        const auto folderPath = pathOf(folder);
        if (!folderPath) return;
        std::error_code error;
        if (!std::filesystem::exists(*folderPath, error)) {
          std::filesystem::create_directories(*folderPath, error);
          if (error) return;
        }
        for (const auto& [url, text] : files) {
          if (!foundation::writeDataAtomically(text, url)) return;
        }
        // The folder holds the dictionary: files of keys that are gone would come back later.
        std::vector<std::filesystem::path> stale;
        for (std::filesystem::directory_iterator it(*folderPath, error), end; !error && it != end;
             it.increment(error)) {
          const auto& path = it->path();
          std::error_code kindError;
          if (path.extension() == ".json" && it->is_regular_file(kindError) && !keys.contains(path.stem().string())) {
            stale.push_back(path);
          }
        }
        for (const auto& path : stale) std::filesystem::remove(path, error);
      },
      platform::foundation::DispatchWorkItemFlags::barrier);
}

}  // namespace lx::utils

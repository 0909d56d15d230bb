#include "LXUtils/Persistence/FileStorage/FileStorage.h"

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/Logging/Logger.h"
#include "Persistence/FileStorage/FileAccess.h"

namespace lx::utils {

using platform::foundation::DispatchQueue;
using platform::foundation::URL;

namespace {

// A key is one file name: "K.json" stays inside the base folder unless K holds "/" or NUL.
bool acceptsKey(const std::string& key) {
  if (key.find('/') == std::string::npos && key.find('\0') == std::string::npos) return true;
  foundation::Logger(foundation::Logger::Name::dataStorage())
      .error([&] { return foundation::Logger::Message("Refused file storage key: ", key); });
  return false;
}

}  // namespace

ReadOnlyFileStorage::ReadOnlyFileStorage(URL baseURL) : baseURL_(std::move(baseURL)) {}

URL ReadOnlyFileStorage::fileURL(const std::string& key) const {
  return detail::appendingPathComponent(baseURL_, key + ".json", false);
}

std::optional<std::string> ReadOnlyFileStorage::readValueData(const std::string& key) const {
  if (!acceptsKey(key)) return std::nullopt;
  return detail::readWholeFile(fileURL(key)).value();
}

ReadWriteFileStorage::ReadWriteFileStorage(URL baseURL)
    : ReadOnlyFileStorage(std::move(baseURL)), queue_("ReadWriteFileStorage") {}

std::optional<std::string> ReadWriteFileStorage::readValueData(const std::string& key) const {
  return queue_.sync([&] { return ReadOnlyFileStorage::readValueData(key); });
}

void ReadWriteFileStorage::enqueueWrite(const std::string& key, std::function<std::optional<std::string>()> encode) {
  if (!acceptsKey(key)) return;
  // The block holds what it needs, not the storage, so it runs whenever the storage goes.
  queue_.async(
      [url = fileURL(key), encode = std::move(encode)] {
        auto bytes = encode();
        if (!bytes) return;
        (void)foundation::writeDataAtomically(*bytes, url);
      },
      platform::foundation::DispatchWorkItemFlags::barrier);
}

}  // namespace lx::utils

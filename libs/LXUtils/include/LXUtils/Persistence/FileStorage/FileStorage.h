#pragma once

// File storages: one JSON file per key under a base folder.
//
// Guarantees:
// - The value of key K is the file "K.json" directly inside baseURL (a key that already ends
//   in ".json" gets a second one), holding the value's compact JSON.
// - Nothing raises: reads give none for a missing, unreadable or mis-shaped file, writes drop
//   every failure. Keys holding "/" or NUL are refused (read as none, written nowhere) and
//   logged, so no key reaches outside the base folder.
// - ReadOnlyFileStorage does its work on the caller's thread and keeps no mutable state.
// - ReadWriteFileStorage does all its file work, one item at a time in call order, on a
//   serial queue of its own labelled "ReadWriteFileStorage": a read waits for the writes
//   queued before it, so it sees them; setValue returns at once and the file is replaced
//   atomically later. A queued write finishes even when the storage is released first. The
//   base folder is never created. Do not call a storage from work running on its queue.
//
//   auto files = std::make_shared<ReadWriteFileStorage>(supportFolderURL);
//   files->setValue(keyBindings, "keyBindings");
//   auto read = files->getValue<KeyBindings>("keyBindings");   // the new value

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/DispatchQueue.h"
#include "Foundation/URL.h"

namespace lx::utils {

class ReadOnlyFileStorage {
 public:
  explicit ReadOnlyFileStorage(platform::foundation::URL baseURL);
  virtual ~ReadOnlyFileStorage() = default;
  ReadOnlyFileStorage(const ReadOnlyFileStorage&) = delete;
  ReadOnlyFileStorage& operator=(const ReadOnlyFileStorage&) = delete;

  [[nodiscard]] const platform::foundation::URL& baseURL() const { return baseURL_; }

  // The file of `key`: baseURL with "<key>.json" appended as a file.
  [[nodiscard]] virtual platform::foundation::URL fileURL(const std::string& key) const;

  // The value of `key` decoded as a T; none when the file cannot be read or decoded.
  template <class T>
  [[nodiscard]] std::optional<T> getValue(const std::string& key) const {
    auto bytes = readValueData(key);
    if (!bytes) return std::nullopt;
    try {
      return nlohmann::json::parse(*bytes).template get<T>();
    } catch (...) {
      return std::nullopt;
    }
  }

 protected:
  // The bytes of the key's file; none when they cannot be read.
  [[nodiscard]] virtual std::optional<std::string> readValueData(const std::string& key) const;

 private:
  platform::foundation::URL baseURL_;
};

class ReadWriteFileStorage : public ReadOnlyFileStorage {
 public:
  explicit ReadWriteFileStorage(platform::foundation::URL baseURL);

  // Copies `value` and returns; the storage's queue later encodes it and replaces the file.
  template <class T>
  void setValue(const T& value, const std::string& key) {
    enqueueWrite(key, [value]() -> std::optional<std::string> {
      try {
        return nlohmann::json(value).dump();
      } catch (...) {
        return std::nullopt;
      }
    });
  }

 protected:
  [[nodiscard]] std::optional<std::string> readValueData(const std::string& key) const override;

 private:
  void enqueueWrite(const std::string& key, std::function<std::optional<std::string>()> encode);

  platform::foundation::DispatchQueue queue_;
};

}  // namespace lx::utils

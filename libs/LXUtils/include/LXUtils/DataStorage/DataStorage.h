#pragma once

// Data storages: one blob of bytes (a document, a serialised list) that can be loaded, saved
// and erased, each in a synchronous form that returns a Result and an asynchronous form that
// reports a Result to a callback.
//
// Guarantees:
// - FileDataStorage keeps the blob in one file. Saving replaces the file atomically (a reader
//   or a crash sees the old or the new blob whole) after creating its folder chain; erasing a
//   missing file succeeds. Every operation on one file, synchronous or not and from any
//   FileDataStorage of that file in this process, runs one at a time in call order on a serial
//   queue of that file. The asynchronous forms return at once and call back exactly once, on a
//   background thread, after the work; failures there are also logged at ERROR under
//   "DataStorage" ("Failed to perform action " and the error's sanitized description). A
//   storage released before its work runs reports storageDeallocated, logs nothing and never
//   runs the data producer. The producer runs where the save runs, not on the caller's thread,
//   and must not call the storage.
// - RAMDataStorage keeps the blob in memory, runs everything on the caller's thread (callbacks
//   before the call returns) and is used from one thread at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils {

using platform::foundation::Data;

class DataStorage {
 public:
  using DataProducer = std::function<foundation::Result<Data>()>;

  virtual ~DataStorage() = default;

  virtual void loadData(std::function<void(foundation::Result<Data>)> completion) = 0;
  [[nodiscard]] virtual foundation::Result<Data> loadDataSync() = 0;
  // Saves what `dataProducer` gives when the storage saves; its failure is the result.
  virtual void saveData(DataProducer dataProducer, std::function<void(foundation::Result<void>)> completion) = 0;
  [[nodiscard]] virtual foundation::Result<void> saveDataSync(const Data& data) = 0;
  virtual void eraseData(std::function<void(foundation::Result<void>)> completion) = 0;
  [[nodiscard]] virtual foundation::Result<void> eraseDataSync() = 0;
};

class FileDataStorage final : public DataStorage, public std::enable_shared_from_this<FileDataStorage> {
 public:
  class FileDataStorageError final : public foundation::CaseError {
   public:
    enum Case { storageDeallocated, backgroundTaskCanceled };
    FileDataStorageError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)
    [[nodiscard]] Case caseValue() const { return static_cast<Case>(position()); }

   private:
    static constexpr std::string_view kNames[] = {"storageDeallocated", "backgroundTaskCanceled"};
    static constexpr Table kTable{"LXUtils.FileDataStorage.FileDataStorageError",
                                  "FileDataStorage.FileDataStorageError", kNames};
  };

  // A storage of the file at `fileURL` whose asynchronous work runs as activities of `process`.
  [[nodiscard]] static std::shared_ptr<FileDataStorage> make(
      platform::foundation::URL fileURL,
      const platform::foundation::ProcessInfo& process = platform::foundation::ProcessInfo::processInfo());

  [[nodiscard]] const platform::foundation::URL& fileURL() const { return fileURL_; }
  [[nodiscard]] const platform::foundation::ProcessInfo& process() const { return *process_; }
  [[nodiscard]] const foundation::Logger& logger() const { return logger_; }

  void loadData(std::function<void(foundation::Result<Data>)> completion) override;
  [[nodiscard]] foundation::Result<Data> loadDataSync() override;
  void saveData(DataProducer dataProducer, std::function<void(foundation::Result<void>)> completion) override;
  [[nodiscard]] foundation::Result<void> saveDataSync(const Data& data) override;
  void eraseData(std::function<void(foundation::Result<void>)> completion) override;
  [[nodiscard]] foundation::Result<void> eraseDataSync() override;

 private:
  struct Private {};

 public:
  FileDataStorage(Private, platform::foundation::URL fileURL, const platform::foundation::ProcessInfo& process);

 private:
  // Runs `work` as an activity named `reason` followed by the file name, in this file's order.
  // `work` gives the report to the caller, which runs once the next operation may start.
  void perform(std::string reason, std::function<std::function<void()>(FileDataStorage&)> work,
               std::function<void(const foundation::Error&)> fail);
  void handle(const foundation::Error& error) const;
  foundation::Result<Data> load() const;
  foundation::Result<void> save(const Data& data) const;
  foundation::Result<void> erase() const;

  platform::foundation::URL fileURL_;
  const platform::foundation::ProcessInfo* process_;
  foundation::Logger logger_;
  platform::foundation::DispatchQueue queue_;
};

class RAMDataStorage final : public DataStorage {
 public:
  class RAMDataStorageError final : public foundation::CaseError {
   public:
    enum Case { noData };
    RAMDataStorageError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

   private:
    static constexpr std::string_view kNames[] = {"noData"};
    static constexpr Table kTable{"LXUtils.RAMDataStorage.RAMDataStorageError", "RAMDataStorage.RAMDataStorageError",
                                  kNames};
  };

  RAMDataStorage() = default;

  [[nodiscard]] const std::optional<Data>& data() const { return data_; }

  void loadData(std::function<void(foundation::Result<Data>)> completion) override;
  [[nodiscard]] foundation::Result<Data> loadDataSync() override;
  void saveData(DataProducer dataProducer, std::function<void(foundation::Result<void>)> completion) override;
  [[nodiscard]] foundation::Result<void> saveDataSync(const Data& data) override;
  void eraseData(std::function<void(foundation::Result<void>)> completion) override;
  [[nodiscard]] foundation::Result<void> eraseDataSync() override;

 private:
  std::optional<Data> data_;
};

}  // namespace lx::utils

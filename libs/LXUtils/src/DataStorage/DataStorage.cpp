#include "LXUtils/DataStorage/DataStorage.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "Foundation/DispatchSemaphore.h"
#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/FoundationExtensions/ProcessInfoExtensions.h"
#include "Persistence/FileStorage/FileAccess.h"
#include "Persistence/PersistenceLogExtra.h"

namespace lx::utils {

using foundation::Error;
using foundation::Logger;
using foundation::PlatformError;
using foundation::Result;
using platform::foundation::DispatchQueue;
using platform::foundation::DispatchSemaphore;
using platform::foundation::ProcessInfo;
using platform::foundation::URL;

namespace {

// The serial queue of one file, shared by every storage of that file while one exists.
DispatchQueue queueForFile(const URL& fileURL) {
  static auto* mutex = new std::mutex;
  static auto* queues = new std::map<std::string, std::weak_ptr<platform::foundation::detail::QueueImpl>>;
  std::lock_guard guard(*mutex);
  auto& slot = (*queues)[fileURL.path()];
  if (auto existing = slot.lock()) return DispatchQueue(existing);
  DispatchQueue queue("FileDataStorage", platform::foundation::QualityOfService::utility);
  slot = queue.impl();
  return queue;
}

}  // namespace

std::shared_ptr<FileDataStorage> FileDataStorage::make(URL fileURL, const ProcessInfo& process) {
  return std::make_shared<FileDataStorage>(Private{}, std::move(fileURL), process);
}

FileDataStorage::FileDataStorage(Private, URL fileURL, const ProcessInfo& process)
    : fileURL_(std::move(fileURL)),
      process_(&process),
      logger_(Logger::Name::dataStorage()),
      queue_(queueForFile(fileURL_)) {}

Result<Data> FileDataStorage::load() const {
  auto read = detail::readWholeFile(fileURL_);
  if (!read) return *read.error();
  const std::string& bytes = read.get();
  return Data(bytes.begin(), bytes.end());
}

Result<void> FileDataStorage::save(const Data& data) const {
  LX_TRY(foundation::ensureDirectoryExists(fileURL_));
  return foundation::writeDataAtomically(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), fileURL_);
}

Result<void> FileDataStorage::erase() const {
  const std::string path = LX_TRY(foundation::fileSystemRepresentation(fileURL_));
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return Result<void>::success();
  std::filesystem::remove_all(path, error);
  if (error) return PlatformError::posix(error.value());
  return Result<void>::success();
}

Result<Data> FileDataStorage::loadDataSync() {
  return queue_.sync([this] { return load(); });
}

Result<void> FileDataStorage::saveDataSync(const Data& data) {
  return queue_.sync([&] { return save(data); });
}

Result<void> FileDataStorage::eraseDataSync() {
  return queue_.sync([this] { return erase(); });
}

void FileDataStorage::handle(const Error& error) const {
  logger_.error([&] { return Logger::Message("Failed to perform action " + error.sanitizedDescription()); },
                [&] { return detail::stringExtra(foundation::logDescriptionOrSelf(error)); });
}

void FileDataStorage::perform(std::string reason, std::function<std::function<void()>(FileDataStorage&)> work,
                              std::function<void(const Error&)> fail) {
  reason += std::filesystem::path(fileURL_.path()).filename().string();
  const ProcessInfo* process = process_;
  // The queue keeps this file's operations in call order: the next one starts when this one's
  // work is done. Callbacks run after that, outside the order.
  queue_.async([weak = weak_from_this(), process, reason = std::move(reason), work = std::move(work),
                fail = std::move(fail)] {
    auto done = std::make_shared<DispatchSemaphore>(0);
    foundation::performExpiringActivity(*process, reason, [weak, work, fail, done](bool expired) {
      std::function<void()> report;
      if (auto storage = weak.lock(); !storage) {
        report = [fail] { fail(FileDataStorageError(FileDataStorageError::storageDeallocated)); };
      } else if (expired) {
        const Error error = FileDataStorageError(FileDataStorageError::backgroundTaskCanceled);
        storage->handle(error);
        report = [fail, error] { fail(error); };
      } else {
        report = work(*storage);
      }
      done->signal();
      if (report) report();
    });
    done->wait();
  });
}

void FileDataStorage::loadData(std::function<void(Result<Data>)> completion) {
  auto shared = std::make_shared<std::function<void(Result<Data>)>>(std::move(completion));
  perform(
      "Load file ",
      [shared](FileDataStorage& storage) -> std::function<void()> {
        auto result = storage.load();
        if (!result) storage.handle(*result.error());
        return std::function<void()>([shared, result] { (*shared)(result); });
      },
      [shared](const Error& error) { (*shared)(error); });
}

void FileDataStorage::saveData(DataProducer dataProducer, std::function<void(Result<void>)> completion) {
  auto shared = std::make_shared<std::function<void(Result<void>)>>(std::move(completion));
  perform(
      "Save file ",
      [shared, producer = std::move(dataProducer)](FileDataStorage& storage) -> std::function<void()> {
        Result<void> result = [&]() -> Result<void> {
          const Data data = LX_TRY(producer());
          return storage.save(data);
        }();
        if (!result) storage.handle(*result.error());
        return std::function<void()>([shared, result] { (*shared)(result); });
      },
      [shared](const Error& error) { (*shared)(error); });
}

void FileDataStorage::eraseData(std::function<void(Result<void>)> completion) {
  auto shared = std::make_shared<std::function<void(Result<void>)>>(std::move(completion));
  perform(
      "Erase file ",
      [shared](FileDataStorage& storage) -> std::function<void()> {
        auto result = storage.erase();
        if (!result) storage.handle(*result.error());
        return std::function<void()>([shared, result] { (*shared)(result); });
      },
      [shared](const Error& error) { (*shared)(error); });
}

void RAMDataStorage::loadData(std::function<void(Result<Data>)> completion) { completion(loadDataSync()); }

Result<Data> RAMDataStorage::loadDataSync() {
  if (!data_) return RAMDataStorageError(RAMDataStorageError::noData);
  return *data_;
}

void RAMDataStorage::saveData(DataProducer dataProducer, std::function<void(Result<void>)> completion) {
  auto data = dataProducer();
  if (!data) {
    completion(*data.error());
    return;
  }
  data_ = std::move(data).get();
  completion(Result<void>::success());
}

Result<void> RAMDataStorage::saveDataSync(const Data& data) {
  data_ = data;
  return Result<void>::success();
}

void RAMDataStorage::eraseData(std::function<void(Result<void>)> completion) {
  data_.reset();
  completion(Result<void>::success());
}

Result<void> RAMDataStorage::eraseDataSync() {
  data_.reset();
  return Result<void>::success();
}

}  // namespace lx::utils

#include "LXServices/Services/Feelwisp/FeelwispAssetsManager.h"

#include <utility>

#include "AppKit/NSImage.h"
#include "Foundation/QualityOfService.h"
#include "LXFoundation/Logging/LogPlace.h"

namespace lx::services {

using foundation::Error;
using foundation::LogLevel;
using foundation::LogPlace;
using foundation::Logger;
using foundation::Result;
using platform::foundation::Date;

namespace {

constexpr std::string_view logFile = "Feelwisp/FeelwispAssetsManager";

Error managerError(FeelwispAssetsManagerError error) { return Error(std::move(error)); }

}  // namespace

std::optional<foundation::ErrorCase> FeelwispAssetsManagerError::errorCase() const {
  return foundation::ErrorCase{safeDescription(), {}};
}

std::string FeelwispAssetsManagerError::safeDescription() const {
  switch (case_) {
    case Case::failedToDownloadAndSaveAsset: return "failedToDownloadAndSaveAsset";
    case Case::failedToCreateImageFromData: return "failedToCreateImageFromData";
    case Case::cancelled: return "cancelled";
  }
  return "unknown";
}

FeelwispAssetsManagerImpl::FeelwispAssetsManagerImpl(std::shared_ptr<FeelwispAssetsCloudStorage> cloudAssetsService,
                                                     std::shared_ptr<FeelwispAssetsLocalStorage> assetsStorage,
                                                     std::int64_t deviceScreenScale)
    : cloudAssetsService_(std::move(cloudAssetsService)),
      assetsStorage_(std::move(assetsStorage)),
      deviceScreenScale_(deviceScreenScale),
      logger_(Logger::Name::network()),
      downloadAttempts_(std::make_shared<Attempts>()) {}

std::shared_ptr<FeelwispAssetsManagerImpl> FeelwispAssetsManagerImpl::make(std::shared_ptr<FeelwispAssetsCloudStorage> cloudAssetsService,
                                                                           std::shared_ptr<FeelwispAssetsLocalStorage> assetsStorage,
                                                                           std::int64_t deviceScreenScale) {
  return std::shared_ptr<FeelwispAssetsManagerImpl>(
      new FeelwispAssetsManagerImpl(std::move(cloudAssetsService), std::move(assetsStorage), deviceScreenScale));
}

platform::foundation::OperationQueue FeelwispAssetsManagerImpl::workQueue() {
  static const auto* queue = new platform::foundation::OperationQueue(
      "com.lexivolta.assets-manager-queue", platform::foundation::QualityOfService::utility, 1);
  return *queue;
}

utils::ImageRef FeelwispAssetsManagerImpl::cachedImage(const EmotionID& forEmotion) const {
  return assetsStorage_->retrieveImage(forEmotion.rawValue);
}

void FeelwispAssetsManagerImpl::fetchImage(const EmotionID& forEmotion, Completion completion) {
  workQueue().addOperation([self = shared_from_this(), id = forEmotion, completion = std::move(completion)]() mutable {
    const Date localDate = self->assetsStorage_->lastModifiedDate(id.rawValue).value_or(Date::distantPast());
    const std::weak_ptr<FeelwispAssetsManagerImpl> weakSelf = self;
    auto check = self->cloudAssetsService_->fetchLastModifiedDate(id);
    self.reset();
    check->finally(workQueue(), [weakSelf, id, localDate, completion, logger = Logger(Logger::Name::network())](
                                    const Result<Date>& remote) {
      const auto manager = weakSelf.lock();
      if (!manager) {
        logAt(logger, LogLevel::error, LogPlace{logFile, "fetchImage(forEmotion:completion:)", __LINE__},
              "Manager was deallocated before receiving completion");
        completion(managerError(FeelwispAssetsManagerError::cancelled()));
        return;
      }
      const bool checkFailed = remote.isFailure();
      const bool needsUpdate = checkFailed || *remote.value() > localDate;
      manager->update(id, needsUpdate, checkFailed, completion);
    });
  });
}

void FeelwispAssetsManagerImpl::update(const EmotionID& id, bool needsUpdate, bool checkFailed, const Completion& completion) {
  if (!needsUpdate) {
    if (auto image = assetsStorage_->retrieveImage(id.rawValue)) {
      completion(image);
      return;
    }
  } else {
    const auto attempt = downloadAttempts_->read([&](const auto& attempts) -> std::optional<DownloadAttempt> {
      const auto found = attempts.find(id);
      if (found == attempts.end()) return std::nullopt;
      return found->second;
    });
    const bool recent = attempt && attempt->date.timeIntervalSinceNow() > -downloadRetryInterval;
    if (recent && !attempt->succeeded) {
      completion(managerError(FeelwispAssetsManagerError::failedToDownloadAndSaveAsset(id)));
      return;
    }
    if (recent && checkFailed) {
      if (auto image = assetsStorage_->retrieveImage(id.rawValue)) {
        completion(image);
        return;
      }
    }
  }
  downloadAndSaveAsset(id, [completion, logger = logger_](Result<utils::ImageRef> result) {
    if (result.isFailure()) {
      logAt(logger, LogLevel::error, LogPlace{logFile, "fetchImage(forEmotion:completion:)", __LINE__},
            [&] { return Logger::Message("Failed to download and save asset ", result.error()->sanitizedDescription()); });
    }
    completion(std::move(result));
  });
}

void FeelwispAssetsManagerImpl::downloadAndSaveAsset(const EmotionID& forEmotion, Completion completion) {
  // Only ids that can reach the host are remembered, so odd ids cannot grow the map.
  const auto record = [attempts = downloadAttempts_, id = forEmotion](bool succeeded) {
    if (!isValidEmotionID(id)) return;
    attempts->write([&](auto& entries) { entries.insert_or_assign(id, DownloadAttempt{Date::now(), succeeded}); });
  };
  cloudAssetsService_->fetchImageData(forEmotion, deviceScreenScale_)
      ->finally(workQueue(), [storage = assetsStorage_, logger = logger_, id = forEmotion, record, completion = std::move(completion)](
                                 const Result<platform::foundation::Data>& data) {
        if (data.isFailure()) {
          record(false);
          completion(managerError(FeelwispAssetsManagerError::failedToDownloadAndSaveAsset(id)));
          return;
        }
        auto image = platform::appkit::imageWithData(*data.value());
        if (!image) {
          record(false);
          completion(managerError(FeelwispAssetsManagerError::failedToCreateImageFromData(id)));
          return;
        }
        record(true);
        if (auto stored = storage->store(*image, id.rawValue); stored.isFailure()) {
          logAt(logger, LogLevel::error, LogPlace{logFile, "downloadAndSaveAsset(forEmotion:completion:)", __LINE__}, [&] {
            return Logger::Message("Failed to store downloaded asset for emotion ", id.rawValue, " ",
                                   stored.error()->sanitizedDescription());
          });
        }
        completion(std::move(image));
      });
}

}  // namespace lx::services

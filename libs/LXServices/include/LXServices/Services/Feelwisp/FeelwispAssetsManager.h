#pragma once

// The tone images: at once from disk (or the bundle), or after asking the asset host whether
// it has a newer image, downloading and storing it.
//
// Guarantees:
// - cachedImage() reads the local storage on the caller's thread.
// - fetchImage() adds one operation to the shared serial work queue and returns; the
//   completion is called exactly once, on that queue, with an image or a
//   FeelwispAssetsManagerError. The manager is held weakly across the freshness check: when
//   it is gone by then, the completion gets `cancelled`. A download that has started
//   completes even if the manager is released meanwhile; a failed store is logged and the
//   downloaded image still delivered.
// - A host that is down costs no request per call: a download that failed is not tried again
//   for downloadRetryInterval seconds (needed updates in that time complete with
//   failedToDownloadAndSaveAsset at once), and after a download that a failed freshness check
//   forced, further failed checks in that time give the stored image without downloading.
// - Images are downloaded at `deviceScreenScale`; one file per emotion, whatever the scale.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Foundation/Date.h"
#include "Foundation/OperationQueue.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Protected.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsCloudStorage.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsLocalStorage.h"
#include "LXUtils/Images/ImageSource.h"

namespace lx::services {

class FeelwispAssetsManagerError final : public foundation::ErrorBase, public foundation::PrivacyPreservingError {
 public:
  enum class Case { failedToDownloadAndSaveAsset, failedToCreateImageFromData, cancelled };

  [[nodiscard]] static FeelwispAssetsManagerError failedToDownloadAndSaveAsset(EmotionID emotionID) {
    return {Case::failedToDownloadAndSaveAsset, std::move(emotionID)};
  }
  [[nodiscard]] static FeelwispAssetsManagerError failedToCreateImageFromData(EmotionID emotionID) {
    return {Case::failedToCreateImageFromData, std::move(emotionID)};
  }
  [[nodiscard]] static FeelwispAssetsManagerError cancelled() { return {Case::cancelled, EmotionID()}; }

  [[nodiscard]] Case errorCaseValue() const { return case_; }
  [[nodiscard]] const EmotionID& emotionID() const { return emotionID_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXServices.FeelwispAssetsManagerError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "FeelwispAssetsManagerError"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::string safeDescription() const override;

  friend bool operator==(const FeelwispAssetsManagerError&, const FeelwispAssetsManagerError&) = default;

 private:
  FeelwispAssetsManagerError(Case value, EmotionID emotionID) : case_(value), emotionID_(std::move(emotionID)) {}
  Case case_;
  EmotionID emotionID_;
};

class FeelwispAssetsManager {
 public:
  using Completion = std::function<void(foundation::Result<utils::ImageRef>)>;
  virtual ~FeelwispAssetsManager() = default;
  [[nodiscard]] virtual utils::ImageRef cachedImage(const EmotionID& forEmotion) const = 0;
  virtual void fetchImage(const EmotionID& forEmotion, Completion completion) = 0;
};

class FeelwispAssetsManagerImpl final : public FeelwispAssetsManager,
                                        public std::enable_shared_from_this<FeelwispAssetsManagerImpl> {
 public:
  static constexpr double downloadRetryInterval = 300;

  // Use make(): the freshness check holds the manager weakly.
  [[nodiscard]] static std::shared_ptr<FeelwispAssetsManagerImpl> make(std::shared_ptr<FeelwispAssetsCloudStorage> cloudAssetsService,
                                                                       std::shared_ptr<FeelwispAssetsLocalStorage> assetsStorage,
                                                                       std::int64_t deviceScreenScale);
  FeelwispAssetsManagerImpl(const FeelwispAssetsManagerImpl&) = delete;
  FeelwispAssetsManagerImpl& operator=(const FeelwispAssetsManagerImpl&) = delete;

  // The one serial queue of every manager: "com.lexivolta.assets-manager-queue", utility.
  [[nodiscard]] static platform::foundation::OperationQueue workQueue();

  [[nodiscard]] utils::ImageRef cachedImage(const EmotionID& forEmotion) const override;
  void fetchImage(const EmotionID& forEmotion, Completion completion) override;

 private:
  struct DownloadAttempt {
    platform::foundation::Date date;
    bool succeeded = false;
  };
  using Attempts = foundation::Protected<std::unordered_map<EmotionID, DownloadAttempt>>;

  FeelwispAssetsManagerImpl(std::shared_ptr<FeelwispAssetsCloudStorage> cloudAssetsService,
                            std::shared_ptr<FeelwispAssetsLocalStorage> assetsStorage, std::int64_t deviceScreenScale);

  // After the freshness check, on the work queue.
  void update(const EmotionID& id, bool needsUpdate, bool checkFailed, const Completion& completion);
  void downloadAndSaveAsset(const EmotionID& forEmotion, Completion completion);

  std::shared_ptr<FeelwispAssetsCloudStorage> cloudAssetsService_;
  std::shared_ptr<FeelwispAssetsLocalStorage> assetsStorage_;
  std::int64_t deviceScreenScale_;
  foundation::Logger logger_;
  std::shared_ptr<Attempts> downloadAttempts_;
};

}  // namespace lx::services

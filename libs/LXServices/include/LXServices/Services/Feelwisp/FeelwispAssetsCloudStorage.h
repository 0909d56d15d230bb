#pragma once

// The asset host of the tone (emotion) images: when an emotion's image last changed, and its
// PNG bytes at a screen scale.
//
// Guarantees:
// - fetchLastModifiedDate() sends at most one HEAD "<assetsURL>/emoji/v1/<id>.svg" per
//   emotion a day: a date fetched less than assetLastModifiedDateFetchThreshold seconds ago is
//   given at once from the info cache. A HEAD that failed is not repeated for
//   failedFetchRetryInterval seconds: calls in that time fail at once with the same error, so
//   a host that is down costs one request per emotion per interval, not one per call.
// - fetchImageData() sends GET "<assetsURL>/emoji/v1/<id>.<scale>x.png" each time.
// - Only ids of 1 to 64 characters of [A-Za-z0-9_-] reach the network: any other id fails the
//   task with invalidEmotionID before a request is made (the id becomes a URL path segment
//   and, in the local storage, a file name).
// - Both requests are sent without authorisation; their results are transformed on
//   `workQueue`; network errors pass unchanged.
// - "Last-Modified" is read with the pattern "E, d MMM yyyy HH:mm:ss Z" (locale "en_US"), then
//   as "Sun, 06 Nov 1994 08:49:37 GMT" (the zone as a name, which Z does not read),
//   then in the two obsolete HTTP date forms ("Sunday, 06-Nov-94 08:49:37 GMT",
//   "Sun Nov  6 08:49:37 1994", in GMT).
// - The info cache's map is guarded by a lock: any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Foundation/Data.h"
#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/OperationQueue.h"
#include "LXCoreModel/Capi/Feelwisp.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Protected.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXServices/BackendEnvironment.h"

namespace lx::services {

using coremodel::EmotionID;

// True for ids of 1 to 64 characters of A-Z, a-z, 0-9, "_" and "-".
[[nodiscard]] bool isValidEmotionID(const EmotionID& id);

class FeelwispAssetsCloudStorageError final : public foundation::ErrorBase, public foundation::PrivacyPreservingError {
 public:
  enum class Case { missingLastModifiedHeader, failedToCreateDate, missingImageData, invalidEmotionID };

  [[nodiscard]] static FeelwispAssetsCloudStorageError missingLastModifiedHeader(EmotionID emotionID);
  [[nodiscard]] static FeelwispAssetsCloudStorageError failedToCreateDate(EmotionID emotionID, std::string headerValue);
  [[nodiscard]] static FeelwispAssetsCloudStorageError missingImageData(EmotionID emotionID, std::int64_t scale);
  // The id is no safe path segment or file name (see isValidEmotionID).
  [[nodiscard]] static FeelwispAssetsCloudStorageError invalidEmotionID(EmotionID emotionID);

  [[nodiscard]] Case errorCaseValue() const { return case_; }
  [[nodiscard]] const EmotionID& emotionID() const { return emotionID_; }
  [[nodiscard]] const std::string& headerValue() const { return headerValue_; }
  [[nodiscard]] std::int64_t scale() const { return scale_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXServices.FeelwispAssetsCloudStorageError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "FeelwispAssetsCloudStorageError"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  // The case name only: ids and header texts come from the network.
  [[nodiscard]] std::string safeDescription() const override;
  [[nodiscard]] std::string debugDescription() const override;

  friend bool operator==(const FeelwispAssetsCloudStorageError&, const FeelwispAssetsCloudStorageError&) = default;

 private:
  FeelwispAssetsCloudStorageError(Case value, EmotionID emotionID, std::string headerValue, std::int64_t scale)
      : case_(value), emotionID_(std::move(emotionID)), headerValue_(std::move(headerValue)), scale_(scale) {}

  Case case_;
  EmotionID emotionID_;
  std::string headerValue_;
  std::int64_t scale_ = 0;
};

class FeelwispAssetsCloudStorage {
 public:
  virtual ~FeelwispAssetsCloudStorage() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<platform::foundation::Date>> fetchLastModifiedDate(
      const EmotionID& forAssetWithID) = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<platform::foundation::Data>> fetchImageData(
      const EmotionID& forAssetWithID, std::int64_t scale) = 0;
};

// Per emotion: the last modification date the host reported and when it was fetched.
class FeelwispAssetsInfoCache {
 public:
  struct AssetInfo {
    platform::foundation::Date lastFetchDate;
    platform::foundation::Date lastModifiedDate;
    friend bool operator==(const AssetInfo&, const AssetInfo&) = default;
  };

  [[nodiscard]] std::optional<AssetInfo> get(const EmotionID& id) const;
  // Stores `info`; none removes the entry.
  void set(const EmotionID& id, std::optional<AssetInfo> info);

 private:
  foundation::Protected<std::unordered_map<EmotionID, AssetInfo>> entries_;
};

class FeelwispAssetsCloudStorageImpl final : public FeelwispAssetsCloudStorage,
                                             public std::enable_shared_from_this<FeelwispAssetsCloudStorageImpl> {
 public:
  static constexpr double assetLastModifiedDateFetchThreshold = 86'400;
  static constexpr double failedFetchRetryInterval = 300;

  FeelwispAssetsCloudStorageImpl(std::shared_ptr<network::NetworkService> networkService,
                                 const BackendEnvironment& backendEnvironment,
                                 platform::foundation::OperationQueue workQueue);
  FeelwispAssetsCloudStorageImpl(const FeelwispAssetsCloudStorageImpl&) = delete;
  FeelwispAssetsCloudStorageImpl& operator=(const FeelwispAssetsCloudStorageImpl&) = delete;

  [[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::Date>> fetchLastModifiedDate(
      const EmotionID& forAssetWithID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::Data>> fetchImageData(
      const EmotionID& forAssetWithID, std::int64_t scale) override;

  [[nodiscard]] const FeelwispAssetsInfoCache& assetsInfoCache() const { return *assetsInfoCache_; }
  [[nodiscard]] FeelwispAssetsInfoCache& assetsInfoCache() { return *assetsInfoCache_; }

  // A "Last-Modified" text in any of the three HTTP date forms, or none.
  [[nodiscard]] static std::optional<platform::foundation::Date> parseLastModified(
      const platform::foundation::DateFormatter& dateFormatter, const std::string& text);

 private:
  struct RequestFactory {
    platform::foundation::URL assetsURL;
    // <assetsURL>/emoji/v1/<id><suffix>, the id as one encoded segment; none if it does not parse.
    [[nodiscard]] std::optional<platform::foundation::URL> url(const EmotionID& id, const std::string& suffix) const;
  };
  struct FailedFetch {
    platform::foundation::Date date;
    foundation::Error error;
  };

  std::shared_ptr<const platform::foundation::DateFormatter> dateFormatter_;
  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
  platform::foundation::OperationQueue workQueue_;
  std::shared_ptr<FeelwispAssetsInfoCache> assetsInfoCache_;
  std::shared_ptr<foundation::Protected<std::unordered_map<EmotionID, FailedFetch>>> failedFetches_;
};

}  // namespace lx::services

#include "LXServices/Services/Feelwisp/FeelwispAssetsCloudStorage.h"

#include <utility>

#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::services {

using foundation::Error;
using foundation::LXTask;
using platform::foundation::Data;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::URL;

namespace {

std::shared_ptr<const DateFormatter> makeFormatter(const char* pattern, const char* locale, bool gmt) {
  auto formatter = std::make_shared<DateFormatter>();
  formatter->setDateFormat(pattern);
  formatter->setLocale(platform::foundation::Locale(locale));
  if (gmt) {
    formatter->setTimeZone(platform::foundation::TimeZone::gmt());
  }
  return formatter;
}

// The HTTP date forms, always in GMT: the preferred one with its zone as a name ("GMT", which
// the pattern letter Z does not read), then the two obsolete ones (RFC 850 and asctime).
const std::vector<std::shared_ptr<const DateFormatter>>& otherHTTPDateFormatters() {
  static const auto* formatters = new std::vector<std::shared_ptr<const DateFormatter>>{
      makeFormatter("EEE, d MMM yyyy HH:mm:ss zzz", "en_US_POSIX", true),
      makeFormatter("EEEE, dd-MMM-yy HH:mm:ss zzz", "en_US_POSIX", true),
      makeFormatter("EEE MMM d HH:mm:ss yyyy", "en_US_POSIX", true),
  };
  return *formatters;
}

}  // namespace

bool isValidEmotionID(const EmotionID& id) {
  const std::string& text = id.rawValue;
  if (text.empty() || text.size() > 64) return false;
  for (const char c : text) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

FeelwispAssetsCloudStorageError FeelwispAssetsCloudStorageError::missingLastModifiedHeader(EmotionID emotionID) {
  return {Case::missingLastModifiedHeader, std::move(emotionID), {}, 0};
}
FeelwispAssetsCloudStorageError FeelwispAssetsCloudStorageError::failedToCreateDate(EmotionID emotionID, std::string headerValue) {
  return {Case::failedToCreateDate, std::move(emotionID), std::move(headerValue), 0};
}
FeelwispAssetsCloudStorageError FeelwispAssetsCloudStorageError::missingImageData(EmotionID emotionID, std::int64_t scale) {
  return {Case::missingImageData, std::move(emotionID), {}, scale};
}
FeelwispAssetsCloudStorageError FeelwispAssetsCloudStorageError::invalidEmotionID(EmotionID emotionID) {
  return {Case::invalidEmotionID, std::move(emotionID), {}, 0};
}

std::optional<foundation::ErrorCase> FeelwispAssetsCloudStorageError::errorCase() const { return foundation::ErrorCase{safeDescription(), {}}; }

std::string FeelwispAssetsCloudStorageError::safeDescription() const {
  switch (case_) {
    case Case::missingLastModifiedHeader: return "missingLastModifiedHeader";
    case Case::failedToCreateDate: return "failedToCreateDate";
    case Case::missingImageData: return "missingImageData";
    case Case::invalidEmotionID: return "invalidEmotionID";
  }
  return "unknown";
}

std::string FeelwispAssetsCloudStorageError::debugDescription() const {
  std::string text = safeDescription() + "(emotionID: " + emotionID_.rawValue;
  if (case_ == Case::failedToCreateDate) text += ", headerValue: " + headerValue_;
  if (case_ == Case::missingImageData) text += ", scale: " + std::to_string(scale_);
  return text + ")";
}

std::optional<FeelwispAssetsInfoCache::AssetInfo> FeelwispAssetsInfoCache::get(const EmotionID& id) const {
  return entries_.read([&](const auto& entries) -> std::optional<AssetInfo> {
    const auto found = entries.find(id);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  });
}

void FeelwispAssetsInfoCache::set(const EmotionID& id, std::optional<AssetInfo> info) {
  entries_.write([&](auto& entries) {
    if (info) {
      entries.insert_or_assign(id, *info);
    } else {
      entries.erase(id);
    }
  });
}

std::optional<URL> FeelwispAssetsCloudStorageImpl::RequestFactory::url(const EmotionID& id, const std::string& suffix) const {
  std::string base = assetsURL.absoluteString();
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Valid ids hold only unreserved characters, so the id is its own encoded segment.
  return URL::fromString(base + "/emoji/v1/" + id.rawValue + suffix);
}

FeelwispAssetsCloudStorageImpl::FeelwispAssetsCloudStorageImpl(std::shared_ptr<network::NetworkService> networkService,
                                                               const BackendEnvironment& backendEnvironment,
                                                               platform::foundation::OperationQueue workQueue)
    : dateFormatter_(makeFormatter("E, d MMM yyyy HH:mm:ss Z", "en_US", false)),
      networkService_(std::move(networkService)),
      requestFactory_{backendEnvironment.assetsURL()},
      workQueue_(std::move(workQueue)),
      assetsInfoCache_(std::make_shared<FeelwispAssetsInfoCache>()),
      failedFetches_(std::make_shared<foundation::Protected<std::unordered_map<EmotionID, FailedFetch>>>()) {}

std::optional<Date> FeelwispAssetsCloudStorageImpl::parseLastModified(const DateFormatter& dateFormatter, const std::string& text) {
  if (auto date = dateFormatter.date(text)) return date;
  for (const auto& formatter : otherHTTPDateFormatters()) {
    if (auto date = formatter->date(text)) return date;
  }
  return std::nullopt;
}

std::shared_ptr<LXTask<Date>> FeelwispAssetsCloudStorageImpl::fetchLastModifiedDate(const EmotionID& id) {
  if (!isValidEmotionID(id)) return LXTask<Date>::failure(FeelwispAssetsCloudStorageError::invalidEmotionID(id));
  if (const auto info = assetsInfoCache_->get(id); info && info->lastFetchDate.timeIntervalSinceNow() > -assetLastModifiedDateFetchThreshold) {
    return LXTask<Date>::success(info->lastModifiedDate);
  }
  const auto failed = failedFetches_->read([&](const auto& entries) -> std::optional<FailedFetch> {
    const auto found = entries.find(id);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  });
  if (failed && failed->date.timeIntervalSinceNow() > -failedFetchRetryInterval) return LXTask<Date>::failure(failed->error);

  const auto url = requestFactory_.url(id, ".svg");
  if (!url) return LXTask<Date>::failure(foundation::OptionalError<URL>::unexpectedNilError());
  const auto request = network::makeURLRequest(network::HTTPMethod::head, *url, std::nullopt, std::nullopt);
  return networkService_->load(request)
      ->map(workQueue_,
            [id, formatter = dateFormatter_, cache = assetsInfoCache_](const network::NetworkResponse& response) -> foundation::Result<Date> {
              const auto header = response.response->valueForHTTPHeaderField("Last-Modified");
              if (!header) return Error(FeelwispAssetsCloudStorageError::missingLastModifiedHeader(id));
              const auto date = parseLastModified(*formatter, *header);
              if (!date) return Error(FeelwispAssetsCloudStorageError::failedToCreateDate(id, *header));
              cache->set(id, FeelwispAssetsInfoCache::AssetInfo{Date::now(), *date});
              return *date;
            })
      ->finally(workQueue_, [id, failures = failedFetches_](const foundation::Result<Date>& result) {
        failures->write([&](auto& entries) {
          if (result.isFailure()) {
            entries.insert_or_assign(id, FailedFetch{Date::now(), *result.error()});
          } else {
            entries.erase(id);
          }
        });
      });
}

std::shared_ptr<LXTask<Data>> FeelwispAssetsCloudStorageImpl::fetchImageData(const EmotionID& id, std::int64_t scale) {
  if (!isValidEmotionID(id)) return LXTask<Data>::failure(FeelwispAssetsCloudStorageError::invalidEmotionID(id));
  const auto url = requestFactory_.url(id, "." + std::to_string(scale) + "x.png");
  if (!url) return LXTask<Data>::failure(foundation::OptionalError<URL>::unexpectedNilError());
  const auto request = network::makeURLRequest(network::HTTPMethod::get, *url, std::nullopt, std::nullopt);
  return networkService_->load(request)->map(
      workQueue_, [id, scale](const network::NetworkResponse& response) -> foundation::Result<Data> {
        if (!response.data) return Error(FeelwispAssetsCloudStorageError::missingImageData(id, scale));
        return *response.data;
      });
}

}  // namespace lx::services

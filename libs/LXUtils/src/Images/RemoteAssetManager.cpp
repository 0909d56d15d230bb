#include "LXUtils/Images/RemoteAssetManager.h"

#include <algorithm>
#include <utility>

#include "Foundation/OperationQueue.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "RemoteImageLoading.h"

namespace lx::utils {

using lx::foundation::Error;
using lx::foundation::LXTask;
using lx::foundation::OptionalError;
using lx::foundation::Result;
using lx::network::NetworkResponse;
using lx::network::NetworkServiceError;
using platform::foundation::Data;
using platform::foundation::Image;
using platform::foundation::OperationQueue;
using platform::foundation::URL;
using platform::network::HTTPURLResponse;
using platform::network::URLCache;
using platform::network::URLError;
using platform::network::URLRequest;
using platform::network::URLRequestCachePolicy;
using platform::network::URLResponse;
using platform::network::URLSession;

namespace {

bool isHTTPS(const URL& url) {
  auto scheme = url.scheme();
  if (!scheme) return false;
  std::string lowered = *scheme;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered == "https";
}

// The outcome of a data task as a response or one of the network service's errors.
Result<NetworkResponse> responseOf(const URLRequest& request, std::optional<Data> data,
                                   const std::shared_ptr<const URLResponse>& response,
                                   const std::optional<URLError>& error) {
  if (error) return Error(NetworkServiceError(NetworkServiceError::networkError{request, network::errorFromURLError(*error)}));
  if (auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(response)) return NetworkResponse(http, std::move(data));
  if (response) return Error(NetworkServiceError(NetworkServiceError::invalidResponse{request, response}));
  return Error(NetworkServiceError(NetworkServiceError::noResponse{request}));
}

}  // namespace

std::shared_ptr<LXTask<ImageRef>> loadRemoteImage(const std::shared_ptr<URLSession>& session,
                                                  const std::shared_ptr<URLCache>& cache, const URLRequest& request) {
  auto loaded = LXTask<NetworkResponse>::startAsync([&](LXTask<NetworkResponse>::Completion finish) {
    if (!isHTTPS(request.url())) {
      finish(Error(NetworkServiceError(NetworkServiceError::networkError{
          request, network::errorFromURLError(URLError::url(platform::network::URLErrorCode::unsupportedURL,
                                                            request.url().absoluteString()))})));
      return;
    }
    platform::network::startCachingDataTask(
        *session, cache, request,
        [request, finish](std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                          std::optional<URLError> error) { finish(responseOf(request, std::move(data), response, error)); });
  });
  return network::analyzeNetworkResponse(loaded)->map(
      OperationQueue::main(), [](const NetworkResponse& response) -> Result<ImageRef> {
        if (!response.data) return OptionalError<Image>::unexpectedNilError();
        auto decoded = Image::make(*response.data);
        if (!decoded) return OptionalError<Image>::unexpectedNilError();
        return decoded;
      });
}

std::shared_ptr<RemoteAssetManager> RemoteAssetManager::make(std::optional<std::int64_t> memoryCapacity,
                                                             std::optional<std::int64_t> diskCapacity,
                                                             const std::optional<URL>& storageURL,
                                                             platform::network::URLSessionConfiguration configuration,
                                                             std::int64_t imageCacheCountLimit) {
  const auto& shared = URLCache::shared();
  std::optional<std::string> diskPath;
  if (storageURL) diskPath = storageURL->fileSystemRepresentation().value_or(storageURL->path());
  auto cache = std::make_shared<URLCache>(memoryCapacity.value_or(shared->memoryCapacity()),
                                          diskCapacity.value_or(shared->diskCapacity()), std::move(diskPath));
  configuration.allowedProtocols = "https";
  auto session = URLSession::make(std::move(configuration));
  return std::shared_ptr<RemoteAssetManager>(
      new RemoteAssetManager(std::move(cache), std::move(session), imageCacheCountLimit));
}

RemoteAssetManager::RemoteAssetManager(std::shared_ptr<URLCache> urlCache, std::shared_ptr<URLSession> urlSession,
                                       std::int64_t imageCacheCountLimit)
    : urlCache_(std::move(urlCache)),
      urlSession_(std::move(urlSession)),
      imageCache_(std::max<std::int64_t>(imageCacheCountLimit, 1)) {}

ImageRef RemoteAssetManager::cachedImage(const URL& url) const {
  return imageCacheLock_.sync([&] { return imageCache_[url.absoluteString()].value_or(nullptr); });
}

std::shared_ptr<ImageSource> RemoteAssetManager::imageSource(const URL& url) { return imageSource(url, nullptr); }

std::shared_ptr<ImageSource> RemoteAssetManager::imageSource(const URL& url, ImageRef fallback) {
  const URLRequest request(url, URLRequestCachePolicy::useProtocolCachePolicy, requestTimeout);

  ImageRef initial = cachedImage(url);
  if (!initial) {
    if (auto stored = urlCache_->cachedResponse(request)) initial = Image::make(stored->data());
  }
  if (!initial) initial = std::move(fallback);

  auto image = loadRemoteImage(urlSession_, urlCache_, request);
  auto stored = image->success(OperationQueue::main(), weak_from_this(),
                               [key = url.absoluteString()](RemoteAssetManager& self, const ImageRef& decoded) {
                                 self.imageCacheLock_.sync([&] { self.imageCache_.save(key, decoded); });
                               });
  return ImageSource::make(std::move(initial), stored);
}

}  // namespace lx::utils

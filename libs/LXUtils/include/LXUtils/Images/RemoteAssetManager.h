#pragma once

// RemoteAssetManager: image sources for remote image URLs, answered at once from an
// in-memory image cache or the URL cache, and updated by a download.
//
// Guarantees:
// - imageSource() gives a source at once, from any thread. Its first image is the image
//   cache's entry for the URL, else the URL cache's stored response decoded as an image, else
//   the fallback. A download always starts, under the HTTP caching rules (the URL cache may
//   answer it); when it yields an image, the image cache keeps it and the source changes to
//   it on the main thread. Calls for one URL are not merged.
// - Only https URLs are loaded, also across redirects; any other URL fails before a request
//   is made. A failed download (network error, no or a non-HTTP response, a status outside
//   200 to 299, no body, a body that is no image) leaves the source as it was and stores
//   nothing; nobody is told.
// - The image cache keeps at most imageCacheCountLimit images, dropping the least recently
//   used. A source or manager released before its download ends is simply not updated.
//
//   auto manager = RemoteAssetManager::make(1 << 20, 100 << 20, URL::fileURLWithPath(base + "/remoteAssets"));
//   view->setImageSource(manager->imageSource(iconURL, placeholder));

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXUtils/Collections/LRUCache.h"
#include "LXUtils/Images/ImageSource.h"
#include "Network/URLCache.h"
#include "Network/URLSession.h"

namespace lx::utils {

class RemoteAssetManager final : public std::enable_shared_from_this<RemoteAssetManager> {
 public:
  static constexpr std::int64_t defaultImageCacheCountLimit = 256;
  static constexpr double requestTimeout = 60;

  // Absent capacities take those of the shared URL cache; an absent storage URL keeps the URL
  // cache in memory only. `configuration` is the session's (the default one, unless a caller
  // needs its own TLS trust).
  [[nodiscard]] static std::shared_ptr<RemoteAssetManager> make(
      std::optional<std::int64_t> memoryCapacity, std::optional<std::int64_t> diskCapacity,
      const std::optional<platform::foundation::URL>& storageURL,
      platform::network::URLSessionConfiguration configuration =
          platform::network::URLSessionConfiguration::defaultSessionConfiguration(),
      std::int64_t imageCacheCountLimit = defaultImageCacheCountLimit);

  RemoteAssetManager(const RemoteAssetManager&) = delete;
  RemoteAssetManager& operator=(const RemoteAssetManager&) = delete;

  [[nodiscard]] std::shared_ptr<ImageSource> imageSource(const platform::foundation::URL& url);
  [[nodiscard]] std::shared_ptr<ImageSource> imageSource(const platform::foundation::URL& url, ImageRef fallback);

  [[nodiscard]] const std::shared_ptr<platform::network::URLCache>& urlCache() const { return urlCache_; }
  [[nodiscard]] const std::shared_ptr<platform::network::URLSession>& urlSession() const { return urlSession_; }
  // The image cache's entry for `url`.
  [[nodiscard]] ImageRef cachedImage(const platform::foundation::URL& url) const;

 private:
  RemoteAssetManager(std::shared_ptr<platform::network::URLCache> urlCache,
                     std::shared_ptr<platform::network::URLSession> urlSession, std::int64_t imageCacheCountLimit);

  const std::shared_ptr<platform::network::URLCache> urlCache_;
  const std::shared_ptr<platform::network::URLSession> urlSession_;
  mutable lx::foundation::Lock imageCacheLock_;
  mutable LRUCache<std::string, ImageRef> imageCache_;
};

}  // namespace lx::utils

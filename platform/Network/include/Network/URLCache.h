#pragma once

// URLCache: responses of URL loads kept in memory and on disk, and loading under the HTTP
// caching rules.
//
// Guarantees:
// - Entries are keyed by the request's URL and hold an HTTP response with its body. Each tier
//   is bounded by its capacity in bytes and drops its least recently used entries first; an
//   entry larger than a twentieth of a tier's capacity is not kept in that tier. A cache
//   without a disk path (or with disk capacity 0) keeps nothing on disk.
// - The disk tier is a private folder (0700) of files (0600), one per entry, each written
//   atomically. A file that cannot be read back is removed and counts as a miss; nothing in
//   the folder can make the cache fail.
// - Only what the HTTP rules let a private cache store is stored by startCachingDataTask:
//   GET requests, status 200 or 203, no "no-store" in the request's or the response's
//   Cache-Control, no "Vary: *".
// - Freshness: "max-age" of the response's Cache-Control, else Expires minus Date, else a
//   tenth of the time since Last-Modified; "no-cache" makes every use a revalidation. Ages
//   count from when the entry was stored, plus the response's Age, on the installed clock.
// - Every member may be called from any thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Network/URLRequest.h"
#include "Network/URLResponse.h"
#include "Network/URLSession.h"

namespace platform::network {

enum class URLCacheStoragePolicy { allowed = 0, allowedInMemoryOnly = 1, notAllowed = 2 };

// A response with its body, as the cache holds it. Immutable.
class CachedURLResponse {
 public:
  // `storedAt` none: now on the installed clock.
  CachedURLResponse(std::shared_ptr<const HTTPURLResponse> response, foundation::Data data,
                    URLCacheStoragePolicy storagePolicy = URLCacheStoragePolicy::allowed,
                    std::optional<std::chrono::system_clock::time_point> storedAt = std::nullopt);

  [[nodiscard]] const std::shared_ptr<const HTTPURLResponse>& response() const { return response_; }
  [[nodiscard]] const foundation::Data& data() const { return data_; }
  [[nodiscard]] URLCacheStoragePolicy storagePolicy() const { return storagePolicy_; }
  [[nodiscard]] std::chrono::system_clock::time_point storedAt() const { return storedAt_; }

 private:
  std::shared_ptr<const HTTPURLResponse> response_;
  foundation::Data data_;
  URLCacheStoragePolicy storagePolicy_;
  std::chrono::system_clock::time_point storedAt_;
};

class URLCache {
 public:
  // The capacities of the shared cache.
  static constexpr std::int64_t sharedMemoryCapacity = 512 * 1024;
  static constexpr std::int64_t sharedDiskCapacity = 10 * 1024 * 1024;

  // The process's cache: the shared capacities, no disk path.
  [[nodiscard]] static const std::shared_ptr<URLCache>& shared();

  // `diskPath` is made (0700) at the first store that reaches the disk.
  URLCache(std::int64_t memoryCapacity, std::int64_t diskCapacity, std::optional<std::string> diskPath);
  ~URLCache();
  URLCache(const URLCache&) = delete;
  URLCache& operator=(const URLCache&) = delete;

  [[nodiscard]] std::int64_t memoryCapacity() const { return memoryCapacity_; }
  [[nodiscard]] std::int64_t diskCapacity() const { return diskCapacity_; }
  [[nodiscard]] const std::optional<std::string>& diskPath() const { return diskPath_; }
  [[nodiscard]] std::int64_t currentMemoryUsage() const;
  [[nodiscard]] std::int64_t currentDiskUsage() const;

  // The stored response for the request's URL, from memory or else from disk.
  [[nodiscard]] std::shared_ptr<const CachedURLResponse> cachedResponse(const URLRequest& request) const;
  // Stores `response` under the request's URL, replacing what was there, in the tiers its
  // storage policy and size allow.
  void storeCachedResponse(std::shared_ptr<const CachedURLResponse> response, const URLRequest& request);
  void removeCachedResponse(const URLRequest& request);
  void removeAllCachedResponses();

 private:
  struct Storage;
  const std::int64_t memoryCapacity_;
  const std::int64_t diskCapacity_;
  const std::optional<std::string> diskPath_;
  std::unique_ptr<Storage> storage_;
};

// The HTTP caching rules the loader applies (a private cache, RFC 9111).
namespace http_cache {

// Whether the response to the request may be stored (see the top of this header).
[[nodiscard]] bool isStorable(const URLRequest& request, const HTTPURLResponse& response);
// How long the response stays fresh after it was generated.
[[nodiscard]] std::chrono::seconds freshnessLifetime(const HTTPURLResponse& response);
// Whether `cached` may answer `request` now without asking the server.
[[nodiscard]] bool isFresh(const CachedURLResponse& cached, const URLRequest& request,
                           std::chrono::system_clock::time_point now);
// `request` with If-None-Match and If-Modified-Since from the cached response's validators;
// none when the cached response has no validator.
[[nodiscard]] std::optional<URLRequest> conditionalRequest(const URLRequest& request,
                                                           const HTTPURLResponse& cached);
// The cached response with the header fields of a 304 answer merged in.
[[nodiscard]] std::shared_ptr<const HTTPURLResponse> mergedResponse(const HTTPURLResponse& cached,
                                                                   const HTTPURLResponse& notModified);

}  // namespace http_cache

// Loads `request` on `session` under the request's cache policy with `cache`:
// - useProtocolCachePolicy: a fresh stored response answers at once; a stale one with a
//   validator is revalidated (a 304 answers with the stored body, and the entry is renewed);
//   otherwise the server is asked, and a storable answer is stored.
// - reloadIgnoringLocalCacheData, reloadIgnoringLocalAndRemoteCacheData: the server is asked;
//   reloadRevalidatingCacheData: a stored response with a validator is always revalidated;
//   returnCacheDataElseLoad: any stored response answers; returnCacheDataDontLoad: a stored
//   response answers, otherwise the load fails with -1008 (resource unavailable).
// The handler runs once, on the session's delegate queue. Gives the started task, or null when
// the cache answered alone.
std::shared_ptr<URLSessionDataTask> startCachingDataTask(URLSession& session, const std::shared_ptr<URLCache>& cache,
                                                         const URLRequest& request,
                                                         URLSession::CompletionHandler handler);

}  // namespace platform::network

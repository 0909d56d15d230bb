#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Network/URLCache.h"

namespace platform::network {
namespace {

namespace fs = std::filesystem;
using foundation::Data;
using foundation::dataFromString;
using foundation::URL;
using std::chrono::system_clock;

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "url-cache-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] std::string path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

URLRequest requestFor(const std::string& path) { return URLRequest(*URL::fromString("https://example.com" + path)); }

std::shared_ptr<const HTTPURLResponse> responseFor(const std::string& path, int status,
                                                   std::vector<std::pair<std::string, std::string>> headers = {}) {
  return std::make_shared<const HTTPURLResponse>(*URL::fromString("https://example.com" + path), status, "HTTP/1.1",
                                                 std::move(headers));
}

std::shared_ptr<const CachedURLResponse> entry(const std::string& path, std::size_t bodySize,
                                               URLCacheStoragePolicy policy = URLCacheStoragePolicy::allowed) {
  return std::make_shared<const CachedURLResponse>(responseFor(path, 200, {{"ETag", "\"v1\""}}),
                                                   Data(bodySize, 'x'), policy);
}

TEST(URLCacheTest, MemoryTierKeepsRecentEntriesWithinItsCapacity) {
  URLCache cache(20 * 1024, 0, std::nullopt);
  cache.storeCachedResponse(entry("/a", 400), requestFor("/a"));
  cache.storeCachedResponse(entry("/b", 400), requestFor("/b"));
  ASSERT_NE(cache.cachedResponse(requestFor("/a")), nullptr);
  EXPECT_EQ(cache.cachedResponse(requestFor("/a"))->data().size(), 400U);
  EXPECT_EQ(cache.cachedResponse(requestFor("/a"))->response()->valueForHTTPHeaderField("etag"), "\"v1\"");
  EXPECT_GT(cache.currentMemoryUsage(), 800);

  for (int i = 0; i < 40; ++i) cache.storeCachedResponse(entry("/fill" + std::to_string(i), 400), requestFor("/fill" + std::to_string(i)));
  EXPECT_LE(cache.currentMemoryUsage(), 20 * 1024);
  EXPECT_EQ(cache.cachedResponse(requestFor("/b")), nullptr) << "the least recently used goes first";
  EXPECT_NE(cache.cachedResponse(requestFor("/fill39")), nullptr);

  cache.storeCachedResponse(entry("/huge", 5000), requestFor("/huge"));
  EXPECT_EQ(cache.cachedResponse(requestFor("/huge")), nullptr) << "larger than a twentieth of the capacity";

  cache.removeCachedResponse(requestFor("/fill39"));
  EXPECT_EQ(cache.cachedResponse(requestFor("/fill39")), nullptr);
  cache.removeAllCachedResponses();
  EXPECT_EQ(cache.currentMemoryUsage(), 0);
}

TEST(URLCacheTest, DiskTierPersistsPrivatelyAndDropsWhatItCannotRead) {
  TemporaryFolder folder;
  const std::string path = folder.path("cache");
  {
    URLCache cache(0, 1024 * 1024, path);
    cache.storeCachedResponse(entry("/kept", 1000), requestFor("/kept"));
    cache.storeCachedResponse(entry("/memory-only", 10, URLCacheStoragePolicy::allowedInMemoryOnly),
                              requestFor("/memory-only"));
    cache.storeCachedResponse(entry("/refused", 10, URLCacheStoragePolicy::notAllowed), requestFor("/refused"));
    EXPECT_GT(cache.currentDiskUsage(), 1000);
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(path)) files.push_back(item.path());
  ASSERT_EQ(files.size(), 1U);
  ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  URLCache reopened(0, 1024 * 1024, path);
  auto kept = reopened.cachedResponse(requestFor("/kept"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->data(), Data(1000, 'x'));
  EXPECT_EQ(kept->response()->statusCode(), 200);
  EXPECT_EQ(kept->response()->url()->absoluteString(), "https://example.com/kept");
  EXPECT_EQ(reopened.cachedResponse(requestFor("/memory-only")), nullptr);
  EXPECT_EQ(reopened.cachedResponse(requestFor("/refused")), nullptr);

  std::ofstream(files[0], std::ios::trunc) << "LXURLCACHE 1\n{not json\nbody";
  URLCache corrupted(0, 1024 * 1024, path);
  EXPECT_EQ(corrupted.cachedResponse(requestFor("/kept")), nullptr);
  EXPECT_FALSE(fs::exists(files[0]));
  EXPECT_EQ(corrupted.currentDiskUsage(), 0);
}

TEST(URLCacheTest, DiskTierEvictsTheLeastRecentlyUsedBeyondItsCapacity) {
  TemporaryFolder folder;
  URLCache cache(0, 40 * 1024, folder.path("cache"));
  for (int i = 0; i < 30; ++i) cache.storeCachedResponse(entry("/e" + std::to_string(i), 1500), requestFor("/e" + std::to_string(i)));
  EXPECT_LE(cache.currentDiskUsage(), 40 * 1024);
  EXPECT_EQ(cache.cachedResponse(requestFor("/e0")), nullptr);
  EXPECT_NE(cache.cachedResponse(requestFor("/e29")), nullptr);
}

TEST(URLCacheTest, SharedCacheHasTheSharedCapacitiesAndNoDiskPath) {
  EXPECT_EQ(URLCache::shared(), URLCache::shared());
  EXPECT_EQ(URLCache::shared()->memoryCapacity(), URLCache::sharedMemoryCapacity);
  EXPECT_EQ(URLCache::shared()->diskCapacity(), URLCache::sharedDiskCapacity);
  EXPECT_FALSE(URLCache::shared()->diskPath().has_value());
}

TEST(HTTPCacheRulesTest, WhatMayBeStored) {
  struct Case {
    const char* label;
    std::string method;
    int status;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> requestCacheControl;
    bool storable;
  } cases[] = {
      {"plain 200", "GET", 200, {}, std::nullopt, true},
      {"203", "GET", 203, {}, std::nullopt, true},
      {"404", "GET", 404, {}, std::nullopt, false},
      {"POST", "POST", 200, {}, std::nullopt, false},
      {"response no-store", "GET", 200, {{"Cache-Control", "private, no-store"}}, std::nullopt, false},
      {"request no-store", "GET", 200, {}, "no-store", false},
      {"vary star", "GET", 200, {{"Vary", "*"}}, std::nullopt, false},
      {"vary encoding", "GET", 200, {{"Vary", "Accept-Encoding"}}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    URLRequest request = requestFor("/x");
    request.setHTTPMethod(c.method);
    if (c.requestCacheControl) request.setValueForHTTPHeaderField(*c.requestCacheControl, "Cache-Control");
    EXPECT_EQ(http_cache::isStorable(request, *responseFor("/x", c.status, c.headers)), c.storable);
  }
}

TEST(HTTPCacheRulesTest, FreshnessLifetimeAndAge) {
  using std::chrono::seconds;
  const std::string date = "Sun, 06 Nov 1994 08:49:37 GMT";
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> headers;
    seconds lifetime;
  } cases[] = {
      {"max-age", {{"Cache-Control", "public, max-age=600"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}}, seconds(600)},
      {"quoted max-age", {{"Cache-Control", "max-age=\"30\""}}, seconds(30)},
      {"bad max-age", {{"Cache-Control", "max-age=soon"}}, seconds(0)},
      {"expires", {{"Date", date}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}}, seconds(3600)},
      {"expires in the past", {{"Date", date}, {"Expires", "Sun, 06 Nov 1994 07:49:37 GMT"}}, seconds(0)},
      {"invalid expires", {{"Date", date}, {"Expires", "0"}}, seconds(0)},
      {"last-modified heuristic", {{"Date", date}, {"Last-Modified", "Sun, 06 Nov 1994 07:49:37 GMT"}}, seconds(360)},
      {"nothing", {}, seconds(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(http_cache::freshnessLifetime(*responseFor("/x", 200, c.headers)), c.lifetime);
  }

  const auto stored = system_clock::now();
  const CachedURLResponse maxAge(responseFor("/x", 200, {{"Cache-Control", "max-age=60"}, {"Age", "10"}}), {},
                                 URLCacheStoragePolicy::allowed, stored);
  const URLRequest plain = requestFor("/x");
  EXPECT_TRUE(http_cache::isFresh(maxAge, plain, stored + seconds(49)));
  EXPECT_FALSE(http_cache::isFresh(maxAge, plain, stored + seconds(50)));
  URLRequest noCache = plain;
  noCache.setValueForHTTPHeaderField("no-cache", "Cache-Control");
  EXPECT_FALSE(http_cache::isFresh(maxAge, noCache, stored));
  const CachedURLResponse mustRevalidate(responseFor("/x", 200, {{"Cache-Control", "no-cache, max-age=60"}}), {},
                                         URLCacheStoragePolicy::allowed, stored);
  EXPECT_FALSE(http_cache::isFresh(mustRevalidate, plain, stored));
}

TEST(HTTPCacheRulesTest, RevalidationRequestsAndMergedAnswers) {
  const auto cached = responseFor("/x", 200, {{"ETag", "\"v1\""}, {"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"},
                                              {"Content-Length", "5"}, {"Cache-Control", "max-age=0"}});
  auto conditional = http_cache::conditionalRequest(requestFor("/x"), *cached);
  ASSERT_TRUE(conditional.has_value());
  EXPECT_EQ(conditional->valueForHTTPHeaderField("If-None-Match"), "\"v1\"");
  EXPECT_EQ(conditional->valueForHTTPHeaderField("If-Modified-Since"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_FALSE(http_cache::conditionalRequest(requestFor("/x"), *responseFor("/x", 200)).has_value());

  const auto merged = http_cache::mergedResponse(
      *cached, *responseFor("/x", 304, {{"Cache-Control", "max-age=120"}, {"Content-Length", "0"}}));
  EXPECT_EQ(merged->statusCode(), 200);
  EXPECT_EQ(merged->valueForHTTPHeaderField("Cache-Control"), "max-age=120");
  EXPECT_EQ(merged->valueForHTTPHeaderField("Content-Length"), "5");
  EXPECT_EQ(merged->valueForHTTPHeaderField("ETag"), "\"v1\"");
}

}  // namespace
}  // namespace platform::network

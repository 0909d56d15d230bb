#include "Network/URLCache.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"

namespace platform::network {

namespace fs = std::filesystem;
using foundation::Data;
using std::chrono::system_clock;

namespace {

constexpr std::string_view fileMagic = "LXURLCACHE 1\n";
constexpr std::string_view fileSuffix = ".cache";
// A tier keeps no entry larger than its capacity divided by this.
constexpr std::int64_t entryShare = 20;

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The directives of a Cache-Control value: lower-case names, values without quotes.
std::map<std::string, std::string> directives(const std::optional<std::string>& value) {
  std::map<std::string, std::string> result;
  if (!value) return result;
  std::string_view rest(*value);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    std::string_view item = trimmed(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (item.empty()) continue;
    const auto equals = item.find('=');
    std::string name = lowered(trimmed(item.substr(0, equals)));
    std::string argument;
    if (equals != std::string_view::npos) {
      std::string_view raw = trimmed(item.substr(equals + 1));
      if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
      argument = std::string(raw);
    }
    result.emplace(std::move(name), std::move(argument));
  }
  return result;
}

std::optional<std::int64_t> seconds(const std::string& text) {
  if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(text);
}

std::optional<system_clock::time_point> httpDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const time_t parsed = ::curl_getdate(text->c_str(), nullptr);
  if (parsed < 0) return std::nullopt;
  return system_clock::from_time_t(parsed);
}

std::int64_t costOf(const CachedURLResponse& entry) {
  std::int64_t cost = static_cast<std::int64_t>(entry.data().size()) + 256;
  for (const auto& [name, value] : entry.response()->headerLines()) cost += static_cast<std::int64_t>(name.size() + value.size());
  return cost;
}

std::string keyOf(const URLRequest& request) { return request.url().absoluteString(); }

std::string hexDigest(const std::string& key) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(key.data(), key.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 0xF]);
  }
  return text;
}

std::string encodeEntry(const std::string& key, const CachedURLResponse& entry) {
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : entry.response()->headerLines()) headers.push_back({name, value});
  const nlohmann::json header{
      {"key", key},
      {"url", entry.response()->url() ? entry.response()->url()->absoluteString() : key},
      {"status", entry.response()->statusCode()},
      {"version", entry.response()->httpVersion()},
      {"headers", headers},
      {"storedAt", std::chrono::duration_cast<std::chrono::milliseconds>(entry.storedAt().time_since_epoch()).count()},
  };
  std::string text(fileMagic);
  text += header.dump();
  text += '\n';
  text.append(entry.data().begin(), entry.data().end());
  return text;
}

std::shared_ptr<const CachedURLResponse> decodeEntry(const std::string& key, const std::string& text) {
  if (!text.starts_with(fileMagic)) return nullptr;
  const auto lineEnd = text.find('\n', fileMagic.size());
  if (lineEnd == std::string::npos) return nullptr;
  const auto header = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(fileMagic.size()),
                                            text.begin() + static_cast<std::ptrdiff_t>(lineEnd), nullptr, false);
  if (!header.is_object()) return nullptr;
  try {
    if (header.at("key").get<std::string>() != key) return nullptr;
    auto url = foundation::URL::fromString(header.at("url").get<std::string>());
    const int status = header.at("status").get<int>();
    if (!url || status < 100 || status > 599) return nullptr;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& field : header.at("headers")) {
      lines.emplace_back(field.at(0).get<std::string>(), field.at(1).get<std::string>());
    }
    const system_clock::time_point storedAt{std::chrono::milliseconds(header.at("storedAt").get<std::int64_t>())};
    auto response = std::make_shared<const HTTPURLResponse>(*url, status, header.at("version").get<std::string>(),
                                                            std::move(lines));
    Data body(text.begin() + static_cast<std::ptrdiff_t>(lineEnd) + 1, text.end());
    return std::make_shared<const CachedURLResponse>(std::move(response), std::move(body),
                                                     URLCacheStoragePolicy::allowed, storedAt);
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

}  // namespace

CachedURLResponse::CachedURLResponse(std::shared_ptr<const HTTPURLResponse> response, Data data,
                                     URLCacheStoragePolicy storagePolicy,
                                     std::optional<system_clock::time_point> storedAt)
    : response_(std::move(response)),
      data_(std::move(data)),
      storagePolicy_(storagePolicy),
      storedAt_(storedAt.value_or(foundation::WallClock::now())) {}

// Both tiers, under one mutex.
struct URLCache::Storage {
  struct MemoryEntry {
    std::string key;
    std::shared_ptr<const CachedURLResponse> response;
    std::int64_t cost;
  };
  struct DiskEntry {
    std::int64_t size;
    std::uint64_t lastUse;
  };

  std::mutex mutex;
  std::list<MemoryEntry> memory;  // most recently used last
  std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memoryIndex;
  std::int64_t memoryUsage = 0;

  bool diskScanned = false;
  bool diskUsable = false;
  std::map<std::string, DiskEntry> disk;  // by file name
  std::int64_t diskUsage = 0;
  std::uint64_t useCounter = 0;

  void removeFromMemory(std::string key) {  // by value: callers pass keys of entries it erases
    auto found = memoryIndex.find(key);
    if (found == memoryIndex.end()) return;
    memoryUsage -= found->second->cost;
    memory.erase(found->second);
    memoryIndex.erase(found);
  }

  void putInMemory(const std::string& key, std::shared_ptr<const CachedURLResponse> response, std::int64_t capacity) {
    removeFromMemory(key);
    const std::int64_t cost = costOf(*response);
    if (capacity <= 0 || cost > capacity / entryShare) return;
    memory.push_back(MemoryEntry{key, std::move(response), cost});
    memoryIndex[key] = std::prev(memory.end());
    memoryUsage += cost;
    while (memoryUsage > capacity && !memory.empty()) removeFromMemory(memory.front().key);
  }

  // Under the mutex: the folder made and checked, and its entries listed once.
  bool prepareDisk(const std::string& path) {
    if (diskScanned) return diskUsable;
    diskScanned = true;
    std::error_code error;
    fs::create_directories(path, error);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    for (const auto& item : fs::directory_iterator(path, error)) {
      const std::string name = item.path().filename().string();
      if (!name.ends_with(fileSuffix) || !item.is_regular_file(error)) {
        if (name.find(".tmp-") != std::string::npos) fs::remove(item.path(), error);  // an interrupted write
        continue;
      }
      const auto size = static_cast<std::int64_t>(item.file_size(error));
      disk[name] = DiskEntry{size, 0};
      diskUsage += size;
    }
    diskUsable = true;
    return true;
  }

  void removeFromDisk(const std::string& path, std::string name) {  // by value: callers pass map keys
    auto found = disk.find(name);
    if (found == disk.end()) return;
    diskUsage -= found->second.size;
    disk.erase(found);
    std::error_code error;
    fs::remove(fs::path(path) / name, error);
  }

  void evictDisk(const std::string& path, std::int64_t capacity) {
    while (diskUsage > capacity && !disk.empty()) {
      auto oldest = std::min_element(disk.begin(), disk.end(),
                                     [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
      removeFromDisk(path, oldest->first);
    }
  }
};

const std::shared_ptr<URLCache>& URLCache::shared() {
  static const auto* cache =
      new std::shared_ptr<URLCache>(std::make_shared<URLCache>(sharedMemoryCapacity, sharedDiskCapacity, std::nullopt));
  return *cache;
}

URLCache::URLCache(std::int64_t memoryCapacity, std::int64_t diskCapacity, std::optional<std::string> diskPath)
    : memoryCapacity_(std::max<std::int64_t>(memoryCapacity, 0)),
      diskCapacity_(std::max<std::int64_t>(diskCapacity, 0)),
      diskPath_(std::move(diskPath)),
      storage_(std::make_unique<Storage>()) {}

URLCache::~URLCache() = default;

std::int64_t URLCache::currentMemoryUsage() const {
  std::lock_guard lock(storage_->mutex);
  return storage_->memoryUsage;
}

std::int64_t URLCache::currentDiskUsage() const {
  std::lock_guard lock(storage_->mutex);
  if (diskPath_ && diskCapacity_ > 0) storage_->prepareDisk(*diskPath_);
  return storage_->diskUsage;
}

std::shared_ptr<const CachedURLResponse> URLCache::cachedResponse(const URLRequest& request) const {
  const std::string key = keyOf(request);
  std::lock_guard lock(storage_->mutex);
  if (auto found = storage_->memoryIndex.find(key); found != storage_->memoryIndex.end()) {
    storage_->memory.splice(storage_->memory.end(), storage_->memory, found->second);
    return found->second->response;
  }
  if (!diskPath_ || diskCapacity_ <= 0 || !storage_->prepareDisk(*diskPath_)) return nullptr;
  const std::string name = hexDigest(key) + std::string(fileSuffix);
  auto entry = storage_->disk.find(name);
  if (entry == storage_->disk.end()) return nullptr;
  std::ifstream in(fs::path(*diskPath_) / name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto response = in ? decodeEntry(key, text) : nullptr;
  if (!response) {
    storage_->removeFromDisk(*diskPath_, name);
    return nullptr;
  }
  entry->second.lastUse = ++storage_->useCounter;
  storage_->putInMemory(key, response, memoryCapacity_);
  return response;
}

void URLCache::storeCachedResponse(std::shared_ptr<const CachedURLResponse> response, const URLRequest& request) {
  if (!response || !response->response()) return;
  const std::string key = keyOf(request);
  std::lock_guard lock(storage_->mutex);
  const auto policy = response->storagePolicy();
  if (policy == URLCacheStoragePolicy::notAllowed) {
    storage_->removeFromMemory(key);
    return;
  }
  const bool toDisk = policy == URLCacheStoragePolicy::allowed && diskPath_ && diskCapacity_ > 0 &&
                      storage_->prepareDisk(*diskPath_);
  if (toDisk) {
    const std::string name = hexDigest(key) + std::string(fileSuffix);
    storage_->removeFromDisk(*diskPath_, name);
    const std::string text = encodeEntry(key, *response);
    const auto size = static_cast<std::int64_t>(text.size());
    if (size <= diskCapacity_ / entryShare) {
      static thread_local std::mt19937_64 random{std::random_device{}()};
      const fs::path final = fs::path(*diskPath_) / name;
      const fs::path temporary = fs::path(*diskPath_) / (name + ".tmp-" + std::to_string(random()));
      const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      bool written = descriptor >= 0;
      if (written) {
        std::size_t done = 0;
        while (written && done < text.size()) {
          const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
          written = count > 0;
          if (written) done += static_cast<std::size_t>(count);
        }
        written = ::close(descriptor) == 0 && written;
      }
      std::error_code error;
      if (written && std::rename(temporary.c_str(), final.c_str()) == 0) {
        storage_->disk[name] = Storage::DiskEntry{size, ++storage_->useCounter};
        storage_->diskUsage += size;
        storage_->evictDisk(*diskPath_, diskCapacity_);
      } else {
        fs::remove(temporary, error);
      }
    }
  }
  storage_->putInMemory(key, std::move(response), memoryCapacity_);
}

void URLCache::removeCachedResponse(const URLRequest& request) {
  const std::string key = keyOf(request);
  std::lock_guard lock(storage_->mutex);
  storage_->removeFromMemory(key);
  if (diskPath_ && diskCapacity_ > 0 && storage_->prepareDisk(*diskPath_)) {
    storage_->removeFromDisk(*diskPath_, hexDigest(key) + std::string(fileSuffix));
  }
}

void URLCache::removeAllCachedResponses() {
  std::lock_guard lock(storage_->mutex);
  storage_->memory.clear();
  storage_->memoryIndex.clear();
  storage_->memoryUsage = 0;
  if (diskPath_ && diskCapacity_ > 0 && storage_->prepareDisk(*diskPath_)) {
    while (!storage_->disk.empty()) storage_->removeFromDisk(*diskPath_, storage_->disk.begin()->first);
  }
}

namespace http_cache {

bool isStorable(const URLRequest& request, const HTTPURLResponse& response) {
  if (request.httpMethod() != "GET") return false;
  if (response.statusCode() != 200 && response.statusCode() != 203) return false;
  if (directives(request.valueForHTTPHeaderField("Cache-Control")).contains("no-store")) return false;
  if (directives(response.valueForHTTPHeaderField("Cache-Control")).contains("no-store")) return false;
  const auto vary = response.valueForHTTPHeaderField("Vary");
  return !(vary && trimmed(*vary) == "*");
}

std::chrono::seconds freshnessLifetime(const HTTPURLResponse& response) {
  const auto control = directives(response.valueForHTTPHeaderField("Cache-Control"));
  if (auto maxAge = control.find("max-age"); maxAge != control.end()) {
    return std::chrono::seconds(seconds(maxAge->second).value_or(0));
  }
  const auto date = httpDate(response.valueForHTTPHeaderField("Date"));
  if (response.valueForHTTPHeaderField("Expires")) {
    const auto expires = httpDate(response.valueForHTTPHeaderField("Expires"));
    if (!expires || !date || *expires <= *date) return std::chrono::seconds(0);
    return std::chrono::duration_cast<std::chrono::seconds>(*expires - *date);
  }
  const auto lastModified = httpDate(response.valueForHTTPHeaderField("Last-Modified"));
  if (lastModified && date && *lastModified < *date) {
    return std::chrono::duration_cast<std::chrono::seconds>(*date - *lastModified) / 10;
  }
  return std::chrono::seconds(0);
}

bool isFresh(const CachedURLResponse& cached, const URLRequest& request, system_clock::time_point now) {
  const auto& response = *cached.response();
  const auto responseControl = directives(response.valueForHTTPHeaderField("Cache-Control"));
  if (responseControl.contains("no-cache")) return false;
  const auto requestControl = directives(request.valueForHTTPHeaderField("Cache-Control"));
  if (requestControl.contains("no-cache")) return false;
  if (auto pragma = request.valueForHTTPHeaderField("Pragma"); pragma && lowered(*pragma) == "no-cache") return false;
  std::chrono::seconds age(0);
  if (auto header = response.valueForHTTPHeaderField("Age")) age = std::chrono::seconds(seconds(std::string(trimmed(*header))).value_or(0));
  age += std::chrono::duration_cast<std::chrono::seconds>(std::max(now - cached.storedAt(), system_clock::duration::zero()));
  auto lifetime = freshnessLifetime(response);
  if (auto maxAge = requestControl.find("max-age"); maxAge != requestControl.end()) {
    lifetime = std::min(lifetime, std::chrono::seconds(seconds(maxAge->second).value_or(0)));
  }
  return age < lifetime;
}

std::optional<URLRequest> conditionalRequest(const URLRequest& request, const HTTPURLResponse& cached) {
  const auto etag = cached.valueForHTTPHeaderField("ETag");
  const auto lastModified = cached.valueForHTTPHeaderField("Last-Modified");
  if (!etag && !lastModified) return std::nullopt;
  URLRequest conditional = request;
  if (etag && !conditional.setValueForHTTPHeaderField(*etag, "If-None-Match")) return std::nullopt;
  if (lastModified && !conditional.setValueForHTTPHeaderField(*lastModified, "If-Modified-Since")) return std::nullopt;
  return conditional;
}

std::shared_ptr<const HTTPURLResponse> mergedResponse(const HTTPURLResponse& cached, const HTTPURLResponse& notModified) {
  static const std::array<std::string, 4> kept{"content-length", "content-encoding", "transfer-encoding",
                                               "content-range"};
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string> replaced;
  for (const auto& [name, value] : notModified.headerLines()) {
    if (std::find(kept.begin(), kept.end(), lowered(name)) == kept.end()) replaced.push_back(lowered(name));
  }
  for (const auto& line : cached.headerLines()) {
    if (std::find(replaced.begin(), replaced.end(), lowered(line.first)) == replaced.end()) lines.push_back(line);
  }
  for (const auto& line : notModified.headerLines()) {
    if (std::find(kept.begin(), kept.end(), lowered(line.first)) == kept.end()) lines.push_back(line);
  }
  return std::make_shared<const HTTPURLResponse>(cached.url().value(), cached.statusCode(), cached.httpVersion(),
                                                 std::move(lines));
}

}  // namespace http_cache

namespace {

void answer(URLSession& session, URLSession::CompletionHandler handler, std::optional<Data> data,
            std::shared_ptr<const URLResponse> response, std::optional<URLError> error) {
  session.delegateQueue().addOperation(
      [handler = std::move(handler), data = std::move(data), response = std::move(response), error = std::move(error)] {
        handler(data, response, error);
      });
}

void storeIfAllowed(URLCache& cache, const URLRequest& request, const std::optional<Data>& data,
                    const std::shared_ptr<const URLResponse>& response) {
  auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(response);
  if (!http || !data || !http_cache::isStorable(request, *http)) return;
  cache.storeCachedResponse(std::make_shared<const CachedURLResponse>(http, *data), request);
}

}  // namespace

std::shared_ptr<URLSessionDataTask> startCachingDataTask(URLSession& session, const std::shared_ptr<URLCache>& cache,
                                                         const URLRequest& request,
                                                         URLSession::CompletionHandler handler) {
  using Policy = URLRequestCachePolicy;
  const Policy policy = request.cachePolicy();
  const bool readsCache = cache && request.httpMethod() == "GET" && policy != Policy::reloadIgnoringLocalCacheData &&
                          policy != Policy::reloadIgnoringLocalAndRemoteCacheData;
  auto cached = readsCache ? cache->cachedResponse(request) : nullptr;

  if (cached && (policy == Policy::returnCacheDataElseLoad || policy == Policy::returnCacheDataDontLoad ||
                 (policy == Policy::useProtocolCachePolicy &&
                  http_cache::isFresh(*cached, request, foundation::WallClock::now())))) {
    answer(session, std::move(handler), cached->data(), cached->response(), std::nullopt);
    return nullptr;
  }
  if (policy == Policy::returnCacheDataDontLoad) {
    answer(session, std::move(handler), std::nullopt, nullptr, URLError::url(-1008, request.url().absoluteString()));
    return nullptr;
  }

  // A request that carries validators of its own wants the server's answer as it is.
  const bool callerValidates = request.valueForHTTPHeaderField("If-None-Match") ||
                               request.valueForHTTPHeaderField("If-Modified-Since");
  std::optional<URLRequest> conditional;
  if (cached && !callerValidates) conditional = http_cache::conditionalRequest(request, *cached->response());

  std::weak_ptr<URLCache> weakCache = cache;
  auto task = session.dataTask(
      conditional.value_or(request),
      [weakCache, request, cached = conditional ? cached : nullptr, handler = std::move(handler)](
          std::optional<Data> data, std::shared_ptr<const URLResponse> response, std::optional<URLError> error) {
        auto cache = weakCache.lock();
        auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(response);
        if (!error && cached && http && http->statusCode() == 304) {
          auto merged = http_cache::mergedResponse(*cached->response(), *http);
          if (cache) {
            cache->storeCachedResponse(std::make_shared<const CachedURLResponse>(merged, cached->data()), request);
          }
          handler(cached->data(), merged, std::nullopt);
          return;
        }
        if (!error && cache) storeIfAllowed(*cache, request, data, response);
        handler(std::move(data), std::move(response), std::move(error));
      });
  task->resume();
  return task;
}

}  // namespace platform::network

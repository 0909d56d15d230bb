#include "Security/Keychain.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Foundation/FoundationLog.h"
#include "Security/KeychainTesting.h"

namespace platform::security {
namespace {

constexpr std::string_view kLoginKeychain = "login";
constexpr std::string_view kDataProtectionKeychain = "dataProtection";
constexpr const char* kStoreFileName = "keychain.json";
constexpr const char* kLockFileName = "keychain.lock";
constexpr const char* kKeyFileName = "keychain.key";

// The store file: a header, a random nonce, the items' JSON sealed with AES-256-GCM under
// the key file's key (the header is authenticated too), and the tag.
constexpr std::string_view kHeader = "LXKC\x01";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
using SealingKey = std::array<unsigned char, kKeySize>;

std::optional<std::string> seal(const SealingKey& key, const std::string& plaintext) {
  std::array<unsigned char, kNonceSize> nonce{};
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string sealed(kHeader);
  sealed.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  const std::size_t start = sealed.size();
  sealed.resize(start + plaintext.size() + kTagSize);
  auto* out = reinterpret_cast<unsigned char*>(sealed.data() + start);
  int length = 0;
  int final = 0;
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kHeader.data()),
                        static_cast<int>(kHeader.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out + length, &final) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), out + plaintext.size()) != 1) {
    return std::nullopt;
  }
  return sealed;
}

std::optional<std::string> unseal(const SealingKey& key, const std::string& sealed) {
  if (sealed.size() < kHeader.size() + kNonceSize + kTagSize || !sealed.starts_with(kHeader)) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + kHeader.size());
  const auto* body = nonce + kNonceSize;
  const std::size_t bodySize = sealed.size() - kHeader.size() - kNonceSize - kTagSize;
  std::string plaintext(bodySize, '\0');
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::array<unsigned char, kTagSize> tag{};
  std::copy(body + bodySize, body + bodySize + kTagSize, tag.begin());
  int length = 0;
  int final = 0;
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kHeader.data()),
                        static_cast<int>(kHeader.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()), &length, body,
                        static_cast<int>(bodySize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()) + length, &final) != 1) {
    return std::nullopt;
  }
  return plaintext;
}

struct Item {
  std::string itemClass;
  std::string account;
  std::string service;
  std::string accessGroup;
  bool synchronizable = false;
  std::string accessible;
  std::string keychain;
  Data data;

  // Items with equal identities cannot both exist.
  [[nodiscard]] bool sameIdentity(const Item& other) const {
    return itemClass == other.itemClass && account == other.account && service == other.service &&
           accessGroup == other.accessGroup && synchronizable == other.synchronizable && keychain == other.keychain;
  }
};

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t seconds = -1;
  std::int64_t nanoseconds = 0;
  std::int64_t size = -1;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Process-wide state of the stand-in; guarded by `mutex`.
struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> rootOverride;
  KeychainLockState lockState = KeychainLockState::unlocked;
  std::map<KeychainOperation, std::deque<OSStatus>> injected;
  // The last store read, while its file is unchanged.
  std::filesystem::path cachedPath;
  FileStamp cachedStamp;
  std::vector<Item> cachedItems;
};

State& state() {
  static auto* value = new State;
  return *value;
}

std::filesystem::path defaultRoot() {
  if (const char* dir = std::getenv("LX_KEYCHAIN_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "lexivolta" / "keychain";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "share" / "lexivolta" / "keychain";
}

std::filesystem::path rootLocked(State& s) { return s.rootOverride ? *s.rootOverride : defaultRoot(); }

std::optional<OSStatus> takeInjected(State& s, KeychainOperation operation) {
  auto found = s.injected.find(operation);
  if (found == s.injected.end() || found->second.empty()) return std::nullopt;
  const OSStatus status = found->second.front();
  found->second.pop_front();
  return status;
}

bool isAccessible(KeychainLockState lockState, std::string_view accessible) {
  switch (lockState) {
    case KeychainLockState::unlocked:
      return true;
    case KeychainLockState::lockedBeforeFirstUnlock:
      return false;
    case KeychainLockState::locked:
      return accessible == kSecAttrAccessibleAfterFirstUnlock ||
             accessible == kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly;
  }
  return false;
}

bool isAccessibilityValue(std::string_view value) {
  return value == kSecAttrAccessibleWhenUnlocked || value == kSecAttrAccessibleWhenUnlockedThisDeviceOnly ||
         value == kSecAttrAccessibleAfterFirstUnlock || value == kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly ||
         value == kSecAttrAccessibleWhenPasscodeSetThisDeviceOnly;
}

// Coding of the store file.

std::string hexOf(const Data& data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(data.size() * 2);
  for (std::uint8_t byte : data) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0f];
  }
  return text;
}

std::optional<Data> dataOfHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  Data data;
  data.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = nibble(text[i]);
    const int low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    data.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return data;
}

std::string encodeStore(const std::vector<Item>& items) {
  nlohmann::json list = nlohmann::json::array();
  for (const Item& item : items) {
    list.push_back({{"class", item.itemClass},
                    {"account", item.account},
                    {"service", item.service},
                    {"accessGroup", item.accessGroup},
                    {"synchronizable", item.synchronizable},
                    {"accessible", item.accessible},
                    {"keychain", item.keychain},
                    {"data", hexOf(item.data)}});
  }
  return nlohmann::json{{"version", 1}, {"items", std::move(list)}}.dump();
}

std::optional<std::vector<Item>> decodeStore(const std::string& text) {
  try {
    const auto json = nlohmann::json::parse(text);
    std::vector<Item> items;
    for (const auto& entry : json.at("items")) {
      Item item;
      item.itemClass = entry.at("class").get<std::string>();
      item.account = entry.at("account").get<std::string>();
      item.service = entry.at("service").get<std::string>();
      item.accessGroup = entry.at("accessGroup").get<std::string>();
      item.synchronizable = entry.at("synchronizable").get<bool>();
      item.accessible = entry.at("accessible").get<std::string>();
      item.keychain = entry.at("keychain").get<std::string>();
      auto data = dataOfHex(entry.at("data").get<std::string>());
      if (!data) return std::nullopt;
      item.data = std::move(*data);
      items.push_back(std::move(item));
    }
    return items;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// The store on disk: opened under the exclusive lock of its folder for one call.
class Store {
 public:
  explicit Store(State& s) : state_(s), root_(rootLocked(s)) {}
  ~Store() {
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Makes the folder and takes the lock; errSecIO when that fails.
  OSStatus open() {
    std::error_code error;
    std::filesystem::create_directories(root_, error);
    if (error) return reportIO("The keychain folder could not be created");
    if (::chmod(root_.c_str(), 0700) != 0) return reportIO("The keychain folder could not be restricted");
    lockFd_ = ::open((root_ / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return reportIO("The keychain lock could not be opened");
    while (::flock(lockFd_, LOCK_EX) != 0) {
      if (errno != EINTR) return reportIO("The keychain lock could not be taken");
    }
    return errSecSuccess;
  }

  // The sealing key, made on first use. A key file that is not a key is set aside with a
  // new key in its place (the store it sealed cannot be read any more either way).
  OSStatus loadKey() {
    const auto path = root_ / kKeyFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      ssize_t count = 0;
      do {
        count = ::read(fd, key_.data(), key_.size());
      } while (count < 0 && errno == EINTR);
      unsigned char extra = 0;
      const bool exact = count == static_cast<ssize_t>(key_.size()) && ::read(fd, &extra, 1) == 0;
      ::close(fd);
      if (exact) return errSecSuccess;
      std::error_code error;
      std::filesystem::rename(path, path.string() + ".corrupt", error);
      foundation::logMessage(foundation::LogLevel::error, "The keychain key could not be read; it was kept aside");
    } else if (errno != ENOENT) {
      return reportIO("The keychain key could not be read");
    }
    if (RAND_bytes(key_.data(), static_cast<int>(key_.size())) != 1) return reportIO("No keychain key could be made");
    const auto temporary = root_ / (std::string(kKeyFileName) + ".tmp");
    ::unlink(temporary.c_str());
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) return reportIO("The keychain key could not be written");
    ::fchmod(out, 0600);
    const bool written = ::write(out, key_.data(), key_.size()) == static_cast<ssize_t>(key_.size()) && ::fsync(out) == 0;
    const bool closed = ::close(out) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return reportIO("The keychain key could not be written");
    }
    return errSecSuccess;
  }

  // The items as the file holds them now.
  OSStatus load(std::vector<Item>& items) {
    const auto path = root_ / kStoreFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      if (errno != ENOENT) return reportIO("The keychain could not be read");
      items.clear();
      return errSecSuccess;
    }
    struct stat info {};
    ::fstat(fd, &info);
    const FileStamp stamp{info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size};
    if (state_.cachedPath == path && state_.cachedStamp == stamp) {
      ::close(fd);
      items = state_.cachedItems;
      return errSecSuccess;
    }
    std::string text;
    char buffer[16384];
    while (true) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    auto plaintext = unseal(key_, text);
    auto decoded = plaintext ? decodeStore(*plaintext) : std::nullopt;
    if (!decoded) {
      // Kept aside for inspection; the keychain goes on empty.
      std::error_code error;
      std::filesystem::rename(path, path.string() + ".corrupt", error);
      foundation::logMessage(foundation::LogLevel::error,
                             "The keychain file could not be read; it was kept aside and the keychain starts empty");
      items.clear();
      return errSecSuccess;
    }
    items = std::move(*decoded);
    remember(path, stamp, items);
    return errSecSuccess;
  }

  // Replaces the file with `items`: a temporary file beside it, flushed, then renamed.
  OSStatus save(const std::vector<Item>& items) {
    const auto path = root_ / kStoreFileName;
    const auto temporary = root_ / (std::string(kStoreFileName) + ".tmp");
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return reportIO("The keychain could not be written");
    ::fchmod(fd, 0600);
    const auto sealed = seal(key_, encodeStore(items));
    if (!sealed) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return reportIO("The keychain could not be sealed");
    }
    const std::string& text = *sealed;
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return reportIO("The keychain could not be written");
    }
    if (const int folder = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      remember(path, {info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size}, items);
    }
    return errSecSuccess;
  }

 private:
  static OSStatus reportIO(std::string_view message) {
    foundation::logMessage(foundation::LogLevel::error, message);
    return errSecIO;
  }

  void remember(const std::filesystem::path& path, const FileStamp& stamp, const std::vector<Item>& items) {
    state_.cachedPath = path;
    state_.cachedStamp = stamp;
    state_.cachedItems = items;
  }

  State& state_;
  std::filesystem::path root_;
  int lockFd_ = -1;
  SealingKey key_{};
};

// Reading attribute dictionaries.

const std::string* textOf(const SecValue& value) { return std::get_if<std::string>(&value); }

struct Query {
  std::optional<std::string> itemClass, account, service, accessGroup, accessible;
  enum class Sync { no, yes, any } sync = Sync::no;
  std::vector<std::string> keychains{std::string(kLoginKeychain)};
  bool returnData = false;
  bool returnAttributes = false;
  bool limitAll = false;

  [[nodiscard]] bool matches(const Item& item) const {
    if (itemClass && *itemClass != item.itemClass) return false;
    if (account && *account != item.account) return false;
    if (service && *service != item.service) return false;
    if (accessGroup && *accessGroup != item.accessGroup) return false;
    if (accessible && *accessible != item.accessible) return false;
    if (sync == Sync::no && item.synchronizable) return false;
    if (sync == Sync::yes && !item.synchronizable) return false;
    return std::find(keychains.begin(), keychains.end(), item.keychain) != keychains.end();
  }
};

OSStatus readText(const SecValue& value, std::optional<std::string>& out) {
  const auto* text = textOf(value);
  if (text == nullptr) return errSecParam;
  out = *text;
  return errSecSuccess;
}

OSStatus readFlag(const SecValue& value, bool& out) {
  const auto* flag = std::get_if<bool>(&value);
  if (flag == nullptr) return errSecParam;
  out = *flag;
  return errSecSuccess;
}

bool isLogin(const SecKeychain& keychain) { return keychain.identifier == kLoginKeychain; }

OSStatus parseQuery(const SecAttributes& attributes, Query& query) {
  bool dataProtection = false;
  std::optional<std::vector<std::string>> searchList;
  for (const auto& [key, value] : attributes) {
    OSStatus status = errSecSuccess;
    if (key == kSecClass) {
      status = readText(value, query.itemClass);
    } else if (key == kSecAttrAccount) {
      status = readText(value, query.account);
    } else if (key == kSecAttrService) {
      status = readText(value, query.service);
    } else if (key == kSecAttrAccessGroup) {
      status = readText(value, query.accessGroup);
    } else if (key == kSecAttrAccessible) {
      status = readText(value, query.accessible);
    } else if (key == kSecAttrSynchronizable) {
      if (const auto* flag = std::get_if<bool>(&value)) {
        query.sync = *flag ? Query::Sync::yes : Query::Sync::no;
      } else if (const auto* text = textOf(value); text != nullptr && *text == kSecAttrSynchronizableAny) {
        query.sync = Query::Sync::any;
      } else {
        status = errSecParam;
      }
    } else if (key == kSecMatchLimit) {
      const auto* text = textOf(value);
      if (text == nullptr || (*text != kSecMatchLimitOne && *text != kSecMatchLimitAll)) return errSecParam;
      query.limitAll = *text == kSecMatchLimitAll;
    } else if (key == kSecReturnData) {
      status = readFlag(value, query.returnData);
    } else if (key == kSecReturnAttributes) {
      status = readFlag(value, query.returnAttributes);
    } else if (key == kSecUseDataProtectionKeychain) {
      status = readFlag(value, dataProtection);
    } else if (key == kSecMatchSearchList) {
      const auto* list = std::get_if<std::vector<SecKeychain>>(&value);
      if (list == nullptr) return errSecParam;
      searchList.emplace();
      for (const auto& keychain : *list) {
        if (!isLogin(keychain)) return errSecNoSuchKeychain;
        searchList->push_back(keychain.identifier);
      }
    } else {
      return errSecParam;
    }
    if (status != errSecSuccess) return status;
  }
  if (!query.itemClass) return errSecParam;
  if (dataProtection) {
    query.keychains = {std::string(kDataProtectionKeychain)};
  } else if (searchList) {
    query.keychains = *searchList;
  }
  return errSecSuccess;
}

// Applies attributes of a new item or of changes. Keys that only a query may hold are refused.
OSStatus applyAttributes(const SecAttributes& attributes, Item& item, bool forNewItem) {
  for (const auto& [key, value] : attributes) {
    std::optional<std::string> text;
    OSStatus status = errSecSuccess;
    if (key == kSecClass) {
      if (!forNewItem) return errSecParam;
      status = readText(value, text);
      if (text) item.itemClass = *text;
    } else if (key == kSecAttrAccount) {
      status = readText(value, text);
      if (text) item.account = *text;
    } else if (key == kSecAttrService) {
      status = readText(value, text);
      if (text) item.service = *text;
    } else if (key == kSecAttrAccessGroup) {
      status = readText(value, text);
      if (text) item.accessGroup = *text;
    } else if (key == kSecAttrAccessible) {
      status = readText(value, text);
      if (text && !isAccessibilityValue(*text)) return errSecParam;
      if (text) item.accessible = *text;
    } else if (key == kSecAttrSynchronizable) {
      status = readFlag(value, item.synchronizable);
    } else if (key == kSecValueData) {
      const auto* data = std::get_if<Data>(&value);
      if (data == nullptr) return errSecParam;
      item.data = *data;
    } else if (key == kSecUseKeychain) {
      const auto* keychain = std::get_if<SecKeychain>(&value);
      if (keychain == nullptr) return errSecParam;
      if (!isLogin(*keychain)) return errSecNoSuchKeychain;
      if (forNewItem && item.keychain.empty()) item.keychain = keychain->identifier;
    } else if (key == kSecUseDataProtectionKeychain) {
      bool dataProtection = false;
      status = readFlag(value, dataProtection);
      if (forNewItem && dataProtection) item.keychain = std::string(kDataProtectionKeychain);
    } else {
      return errSecParam;
    }
    if (status != errSecSuccess) return status;
  }
  return errSecSuccess;
}

SecAttributes attributesOf(const Item& item, bool withData) {
  SecAttributes attributes{{std::string(kSecClass), item.itemClass},
                           {std::string(kSecAttrAccount), item.account},
                           {std::string(kSecAttrService), item.service},
                           {std::string(kSecAttrAccessGroup), item.accessGroup},
                           {std::string(kSecAttrSynchronizable), item.synchronizable},
                           {std::string(kSecAttrAccessible), item.accessible}};
  if (withData) attributes[std::string(kSecValueData)] = item.data;
  return attributes;
}

// Runs `body` with the store's items under both locks; writes them back when `body` changed
// them and succeeded.
template <class Body>
OSStatus withStore(KeychainOperation operation, Body&& body) {
  State& s = state();
  std::lock_guard guard(s.mutex);
  if (auto injected = takeInjected(s, operation)) return *injected;
  Store store(s);
  if (const OSStatus opened = store.open(); opened != errSecSuccess) return opened;
  if (const OSStatus keyed = store.loadKey(); keyed != errSecSuccess) return keyed;
  std::vector<Item> items;
  if (const OSStatus loaded = store.load(items); loaded != errSecSuccess) return loaded;
  bool changed = false;
  const OSStatus status = body(items, s.lockState, changed);
  if (status != errSecSuccess || !changed) return status;
  return store.save(items);
}

}  // namespace

OSStatus SecItemAdd(const SecAttributes& attributes, std::optional<SecItemResult>* result) {
  if (result != nullptr) result->reset();
  return withStore(KeychainOperation::add, [&](std::vector<Item>& items, KeychainLockState lockState, bool& changed) {
    Item item;
    item.accessible = std::string(kSecAttrAccessibleWhenUnlocked);
    if (const OSStatus status = applyAttributes(attributes, item, true); status != errSecSuccess) return status;
    if (item.itemClass.empty()) return errSecParam;
    if (item.keychain.empty()) item.keychain = std::string(kLoginKeychain);
    if (!isAccessible(lockState, item.accessible)) return errSecInteractionNotAllowed;
    for (const Item& existing : items) {
      if (existing.sameIdentity(item)) return errSecDuplicateItem;
    }
    items.push_back(std::move(item));
    changed = true;
    return errSecSuccess;
  });
}

OSStatus SecItemCopyMatching(const SecAttributes& query, std::optional<SecItemResult>* result) {
  if (result != nullptr) result->reset();
  Query parsed;
  if (const OSStatus status = parseQuery(query, parsed); status != errSecSuccess) return status;
  return withStore(KeychainOperation::copyMatching, [&](std::vector<Item>& items, KeychainLockState lockState, bool&) {
    std::vector<const Item*> found;
    for (const Item& item : items) {
      if (!parsed.matches(item)) continue;
      found.push_back(&item);
      if (!parsed.limitAll) break;
    }
    if (found.empty()) return errSecItemNotFound;
    if (parsed.returnData) {
      for (const Item* item : found) {
        if (!isAccessible(lockState, item->accessible)) return errSecInteractionNotAllowed;
      }
    }
    if (result == nullptr || (!parsed.returnData && !parsed.returnAttributes)) return errSecSuccess;
    if (parsed.returnAttributes) {
      std::vector<SecAttributes> list;
      for (const Item* item : found) list.push_back(attributesOf(*item, parsed.returnData));
      if (parsed.limitAll) {
        *result = std::move(list);
      } else {
        *result = std::move(list.front());
      }
    } else if (parsed.limitAll) {
      std::vector<Data> list;
      for (const Item* item : found) list.push_back(item->data);
      *result = std::move(list);
    } else {
      *result = found.front()->data;
    }
    return errSecSuccess;
  });
}

OSStatus SecItemUpdate(const SecAttributes& query, const SecAttributes& changes) {
  Query parsed;
  if (const OSStatus status = parseQuery(query, parsed); status != errSecSuccess) return status;
  return withStore(KeychainOperation::update, [&](std::vector<Item>& items, KeychainLockState lockState, bool& changed) {
    std::vector<Item> updated = items;
    std::vector<std::size_t> touched;
    for (std::size_t i = 0; i < updated.size(); ++i) {
      if (!parsed.matches(updated[i])) continue;
      if (!isAccessible(lockState, updated[i].accessible)) return errSecInteractionNotAllowed;
      if (const OSStatus status = applyAttributes(changes, updated[i], false); status != errSecSuccess) return status;
      if (!isAccessible(lockState, updated[i].accessible)) return errSecInteractionNotAllowed;
      touched.push_back(i);
    }
    if (touched.empty()) return errSecItemNotFound;
    for (std::size_t i : touched) {
      for (std::size_t j = 0; j < updated.size(); ++j) {
        if (i != j && updated[i].sameIdentity(updated[j])) return errSecDuplicateItem;
      }
    }
    items = std::move(updated);
    changed = true;
    return errSecSuccess;
  });
}

OSStatus SecItemDelete(const SecAttributes& query) {
  Query parsed;
  if (const OSStatus status = parseQuery(query, parsed); status != errSecSuccess) return status;
  if (parsed.returnData || parsed.returnAttributes) return errSecParam;
  return withStore(KeychainOperation::delete_, [&](std::vector<Item>& items, KeychainLockState lockState, bool& changed) {
    std::vector<Item> kept;
    std::size_t removed = 0;
    for (Item& item : items) {
      if (parsed.matches(item)) {
        if (!isAccessible(lockState, item.accessible)) return errSecInteractionNotAllowed;
        ++removed;
      } else {
        kept.push_back(std::move(item));
      }
    }
    if (removed == 0) return errSecItemNotFound;
    items = std::move(kept);
    changed = true;
    return errSecSuccess;
  });
}

OSStatus SecKeychainCopyDomainDefault(SecPreferencesDomain domain, std::optional<SecKeychain>* keychain) {
  if (keychain != nullptr) keychain->reset();
  if (domain != kSecPreferencesDomainUser) return errSecNoDefaultKeychain;
  if (keychain != nullptr) *keychain = SecKeychain{std::string(kLoginKeychain)};
  return errSecSuccess;
}

void KeychainTesting::setRootDirectory(std::optional<std::filesystem::path> directory) {
  State& s = state();
  std::lock_guard guard(s.mutex);
  s.rootOverride = std::move(directory);
}

std::filesystem::path KeychainTesting::rootDirectory() {
  State& s = state();
  std::lock_guard guard(s.mutex);
  return rootLocked(s);
}

void KeychainTesting::setLockState(KeychainLockState lockState) {
  State& s = state();
  std::lock_guard guard(s.mutex);
  s.lockState = lockState;
}

KeychainLockState KeychainTesting::lockState() {
  State& s = state();
  std::lock_guard guard(s.mutex);
  return s.lockState;
}

void KeychainTesting::injectStatus(KeychainOperation operation, OSStatus status, int count) {
  State& s = state();
  std::lock_guard guard(s.mutex);
  for (int i = 0; i < count; ++i) s.injected[operation].push_back(status);
}

void KeychainTesting::reset() {
  State& s = state();
  std::lock_guard guard(s.mutex);
  s.injected.clear();
  s.lockState = KeychainLockState::unlocked;
}

}  // namespace platform::security

#include "Foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "Foundation/FoundationLog.h"

namespace platform::foundation {
namespace {

std::mutex& rootMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::optional<std::filesystem::path>& rootOverride() {
  static auto* root = new std::optional<std::filesystem::path>;
  return *root;
}

std::filesystem::path defaultRoot() {
  if (const char* dir = std::getenv("LX_DEFAULTS_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    return std::filesystem::path(config) / "lexivolta" / "defaults";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".config" / "lexivolta" / "defaults";
}

// Keeps suite names from leaving the folder: anything but letters, digits, '.', '-' and
// '_' becomes '_'.
std::string fileNameOf(const std::string& suiteName) {
  std::string name;
  for (char c : suiteName) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == '_';
    name += allowed ? c : '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name + ".json";
}

struct FileStamp {
  std::int64_t seconds = -1;
  std::int64_t nanoseconds = 0;
  std::int64_t size = -1;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size};
}

}  // namespace

struct UserDefaults::Suite {
  std::mutex mutex;
  std::filesystem::path path;
  PropertyListValue::Dictionary values;
  PropertyListValue::Dictionary registered;
  FileStamp loaded;

  // Reads the file again when another process changed it. Held under `mutex`.
  void refreshLocked() {
    const FileStamp stamp = stampOf(path);
    if (stamp == loaded) return;
    loaded = stamp;
    if (stamp.size < 0) {
      values.clear();
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = PropertyListValue::fromJSONText(text.str());
    if (parsed && parsed->asDictionary()) {
      values = *parsed->asDictionary();
      return;
    }
    std::error_code error;
    std::filesystem::rename(path, path.string() + ".corrupt", error);
    logMessage(LogLevel::warning, "User defaults file " + path.filename().string() +
                                      " could not be read; it was kept aside and the suite starts empty");
    values.clear();
    loaded = stampOf(path);
  }

  // Writes the file: a temporary file beside it, then a rename. Held under `mutex`.
  bool writeLocked(bool flush) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    ::chmod(path.parent_path().c_str(), 0700);
    const std::string temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      logMessage(LogLevel::error, "User defaults could not be written to " + path.filename().string());
      return false;
    }
    const std::string text = PropertyListValue(values).toJSONText();
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    const bool ok = written == text.size() && (!flush || ::fsync(fd) == 0);
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
      ::unlink(temporary.c_str());
      logMessage(LogLevel::error, "User defaults could not be written to " + path.filename().string());
      return false;
    }
    loaded = stampOf(path);
    return true;
  }
};

std::shared_ptr<UserDefaults::Suite> UserDefaults::suiteFor(const std::string& suiteName) {
  static auto* suites = new std::map<std::filesystem::path, std::weak_ptr<UserDefaults::Suite>>;
  static auto* mutex = new std::mutex;
  const auto path = UserDefaults::rootDirectory() / fileNameOf(suiteName);
  std::lock_guard lock(*mutex);
  if (auto existing = (*suites)[path].lock()) return existing;
  auto suite = std::make_shared<UserDefaults::Suite>();
  suite->path = path;
  (*suites)[path] = suite;
  return suite;
}

UserDefaults::UserDefaults(std::string suiteName) : suiteName_(std::move(suiteName)), suite_(suiteFor(suiteName_)) {}

UserDefaults& UserDefaults::standard() {
  static auto* defaults = new UserDefaults("standard");
  return *defaults;
}

std::filesystem::path UserDefaults::rootDirectory() {
  std::lock_guard lock(rootMutex());
  return rootOverride() ? *rootOverride() : defaultRoot();
}

void UserDefaults::setRootDirectory(std::optional<std::filesystem::path> directory) {
  {
    std::lock_guard lock(rootMutex());
    rootOverride() = std::move(directory);
  }
  // The standard store follows the new folder.
  standard().suite_ = suiteFor("standard");
}

std::optional<PropertyListValue> UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked();
  if (auto found = suite_->values.find(key); found != suite_->values.end()) return found->second;
  if (auto found = suite_->registered.find(key); found != suite_->registered.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (const auto* text = value->asString()) return *text;
  if (const auto* integer = value->asInteger()) return std::to_string(*integer);
  if (const auto* number = value->asDouble()) {
    std::ostringstream out;
    out << *number;
    return out.str();
  }
  return std::nullopt;
}

std::optional<PropertyListValue::Dictionary> UserDefaults::dictionary(const std::string& key) const {
  auto value = object(key);
  if (!value || !value->asDictionary()) return std::nullopt;
  return *value->asDictionary();
}

std::optional<PropertyListValue::Array> UserDefaults::array(const std::string& key) const {
  auto value = object(key);
  if (!value || !value->asArray()) return std::nullopt;
  return *value->asArray();
}

std::optional<Data> UserDefaults::data(const std::string& key) const {
  auto value = object(key);
  if (!value || !value->asData()) return std::nullopt;
  return *value->asData();
}

bool UserDefaults::bool_(const std::string& key) const {
  auto value = object(key);
  return value ? value->boolValue().value_or(false) : false;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
  auto value = object(key);
  return value ? value->integerValue().value_or(0) : 0;
}

double UserDefaults::double_(const std::string& key) const {
  auto value = object(key);
  return value ? value->doubleValue().value_or(0.0) : 0.0;
}

void UserDefaults::set(std::optional<PropertyListValue> value, const std::string& key) {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked();
  if (value) {
    suite_->values[key] = std::move(*value);
  } else if (suite_->values.erase(key) == 0) {
    return;
  }
  suite_->writeLocked(false);
}

void UserDefaults::removeObject(const std::string& key) { set(std::nullopt, key); }

void UserDefaults::registerDefaults(const PropertyListValue::Dictionary& defaults) {
  std::lock_guard lock(suite_->mutex);
  for (const auto& [key, value] : defaults) suite_->registered[key] = value;
}

PropertyListValue::Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked();
  PropertyListValue::Dictionary all = suite_->registered;
  for (const auto& [key, value] : suite_->values) all[key] = value;
  return all;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked();
  if (suite_->values.empty() && stampOf(suite_->path).size < 0) return true;
  return suite_->writeLocked(true);
}

void UserDefaults::removePersistentDomain() {
  std::lock_guard lock(suite_->mutex);
  suite_->values.clear();
  std::error_code error;
  std::filesystem::remove(suite_->path, error);
  suite_->loaded = stampOf(suite_->path);
}

}  // namespace platform::foundation

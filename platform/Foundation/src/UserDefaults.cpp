#include "Foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Foundation/Bundle.h"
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

// Files larger than this are not property lists we wrote; they are treated as unreadable.
constexpr std::int64_t kMaximumFileSize = 64LL * 1024 * 1024;

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::int64_t>(text.size()) > kMaximumFileSize) break;
  }
  ::close(fd);
  return text;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Holds an exclusive flock on a suite's lock file while in scope.
class SuiteFileLock {
 public:
  explicit SuiteFileLock(const std::filesystem::path& path) {
    fd_ = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~SuiteFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  SuiteFileLock(const SuiteFileLock&) = delete;
  SuiteFileLock& operator=(const SuiteFileLock&) = delete;
  [[nodiscard]] bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Makes the folder (0700) when it is missing. A folder that exists keeps its permissions:
// it may be shared (a temporary folder, say); the files in it are 0600 whatever it is.
bool prepareFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The file of a suite: one line with the JSON dictionary of every value (the snapshot),
// then one line per later change ({"k": key, "v": value}, or {"k": key} for a removal).
// Writers append a line under the file lock; when the appended lines outgrow the snapshot
// the file is written anew (temporary file, then rename). A file without a line break is
// a snapshot alone; an incomplete last line (a writer still appending) is left for the
// next read.
struct UserDefaults::Suite {
  std::mutex mutex;
  std::filesystem::path path;
  PropertyListValue::Dictionary values;
  PropertyListValue::Dictionary registered;
  bool lastWriteFailed = false;

  // What was read of the file: its identity and how many bytes of it.
  std::int64_t device = -1;
  std::int64_t inode = -1;
  std::int64_t consumed = 0;
  std::int64_t snapshotBytes = 0;
  std::int64_t journalBytes = 0;
  bool endsWithLineBreak = true;

  static constexpr std::int64_t kCompactionFloor = 64 * 1024;

  void forgetFile() {
    device = inode = -1;
    consumed = snapshotBytes = journalBytes = 0;
    endsWithLineBreak = true;
  }

  // Reads what changed in the file since it was read. Held under `mutex`; a corrupt file
  // is moved aside only under the file lock, so that no writer races the rename.
  void refreshLocked(bool fileLocked) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      if (inode != -1) {
        values.clear();
        forgetFile();
      }
      return;
    }
    const bool sameFile = static_cast<std::int64_t>(info.st_dev) == device &&
                          static_cast<std::int64_t>(info.st_ino) == inode && info.st_size >= consumed;
    if (sameFile && info.st_size == consumed) return;
    if (sameFile) {
      readTailLocked(info.st_size);
      return;
    }
    if (!readWholeLocked(info)) setAsideLocked(fileLocked, info);
  }

  // False when the file is not a property-list dictionary.
  bool readWholeLocked(const struct stat& info) {
    if (info.st_size > kMaximumFileSize) return false;
    const auto text = readWholeFile(path);
    if (!text) return true;  // gone between stat and open: the next read looks again
    const std::size_t firstBreak = text->find('\n');
    const std::string_view snapshot = std::string_view(*text).substr(0, firstBreak);
    auto parsed = PropertyListValue::fromJSONText(snapshot);
    if (!parsed || !parsed->asDictionary()) return false;
    values = *parsed->asDictionary();
    device = static_cast<std::int64_t>(info.st_dev);
    inode = static_cast<std::int64_t>(info.st_ino);
    snapshotBytes = static_cast<std::int64_t>(snapshot.size());
    journalBytes = 0;
    if (firstBreak == std::string::npos) {
      consumed = static_cast<std::int64_t>(text->size());
      endsWithLineBreak = false;
      return true;
    }
    consumed = static_cast<std::int64_t>(firstBreak + 1);
    endsWithLineBreak = true;
    applyLines(std::string_view(*text).substr(firstBreak + 1));
    return true;
  }

  void readTailLocked(std::int64_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string tail(static_cast<std::size_t>(std::min(size - consumed, kMaximumFileSize)), '\0');
    std::size_t got = 0;
    while (got < tail.size()) {
      const ssize_t n = ::pread(fd, tail.data() + got, tail.size() - got, consumed + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    tail.resize(got);
    if (!endsWithLineBreak) {
      // A snapshot without a line break got lines appended after one.
      if (tail.empty() || tail[0] != '\n') return;
      tail.erase(0, 1);
      ++consumed;
      endsWithLineBreak = true;
    }
    applyLines(tail);
  }

  // Applies the complete lines of `text`, which starts at `consumed`.
  void applyLines(std::string_view text) {
    const std::size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos) return;
    std::size_t start = 0;
    while (start <= lastBreak) {
      const std::size_t lineEnd = text.find('\n', start);
      applyLine(text.substr(start, lineEnd - start));
      start = lineEnd + 1;
    }
    consumed += static_cast<std::int64_t>(lastBreak + 1);
    journalBytes += static_cast<std::int64_t>(lastBreak + 1);
  }

  void applyLine(std::string_view line) {
    if (line.empty()) return;
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    const auto key = entry.is_object() ? entry.find("k") : entry.end();
    if (key == entry.end() || !key->is_string()) {
      logMessage(LogLevel::warning, "User defaults file " + path.filename().string() + " holds an unreadable change; it was skipped");
      return;
    }
    const auto value = entry.find("v");
    if (value == entry.end()) {
      values.erase(key->get<std::string>());
      return;
    }
    auto parsed = PropertyListValue::fromJSONText(value->dump());
    if (!parsed) {
      logMessage(LogLevel::warning, "User defaults file " + path.filename().string() + " holds an unreadable change; it was skipped");
      return;
    }
    values.insert_or_assign(key->get<std::string>(), std::move(*parsed));
  }

  void setAsideLocked(bool fileLocked, const struct stat& seen) {
    std::optional<SuiteFileLock> lock;
    if (!fileLocked) lock.emplace(path);
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev) {
      std::error_code error;
      std::filesystem::rename(path, path.string() + ".corrupt", error);
      logMessage(LogLevel::warning, "User defaults file " + path.filename().string() +
                                        " could not be read; it was kept aside and the suite starts empty");
      values.clear();
      forgetFile();
      return;
    }
    // Another writer replaced it meanwhile: read that one.
    forgetFile();
    if (::stat(path.c_str(), &now) == 0 && readWholeLocked(now)) return;
    values.clear();
  }

  // Stores `value` under `key` (none removes it) on top of what the file holds now, under
  // the file lock. Held under `mutex`.
  void modifyLocked(const std::string& key, std::optional<PropertyListValue> value) {
    auto apply = [&] {
      if (value) {
        values.insert_or_assign(key, *value);
        return true;
      }
      return values.erase(key) > 0;
    };
    if (!prepareFolder(path.parent_path())) {
      apply();
      fail();
      return;
    }
    SuiteFileLock lock(path);
    if (!lock.locked()) {
      apply();
      fail();
      return;
    }
    refreshLocked(true);
    if (!apply()) return;
    if (inode == -1 || (journalBytes > kCompactionFloor && journalBytes > snapshotBytes)) {
      writeSnapshotLocked();
    } else {
      appendLocked(key, value);
    }
  }

  void fail() {
    lastWriteFailed = true;
    logMessage(LogLevel::error, "User defaults could not be written to " + path.filename().string());
  }

  void appendLocked(const std::string& key, const std::optional<PropertyListValue>& value) {
    std::string line = endsWithLineBreak ? "" : "\n";
    line += "{\"k\":" + nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (value) line += ",\"v\":" + value->toJSONText();
    line += "}\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
      fail();
      return;
    }
    struct stat info {};
    const bool ok = writeAll(fd, line) && ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!ok) {
      fail();
      return;
    }
    lastWriteFailed = false;
    consumed = info.st_size;
    journalBytes += static_cast<std::int64_t>(line.size());
    endsWithLineBreak = true;
  }

  // Writes every value as a new snapshot beside the file, then renames it over the file.
  // No fsync here (it costs milliseconds): the rename is atomic, so readers see the old or
  // the new file whole; synchronize() makes the file durable. Held under `mutex` and the
  // file lock.
  void writeSnapshotLocked() {
    const std::string temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      fail();
      return;
    }
    ::fchmod(fd, 0600);
    const std::string snapshot = PropertyListValue(values).toJSONText();
    struct stat info {};
    const bool ok = writeAll(fd, snapshot + "\n") && ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
      ::unlink(temporary.c_str());
      fail();
      return;
    }
    lastWriteFailed = false;
    device = static_cast<std::int64_t>(info.st_dev);
    inode = static_cast<std::int64_t>(info.st_ino);
    consumed = info.st_size;
    snapshotBytes = static_cast<std::int64_t>(snapshot.size());
    journalBytes = 0;
    endsWithLineBreak = true;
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

std::optional<UserDefaults> UserDefaults::suite(std::string suiteName) {
  if (suiteName.empty() || suiteName == "NSGlobalDomain") return std::nullopt;
  return UserDefaults(std::move(suiteName));
}

namespace {
std::string standardSuiteName() {
  if (auto bundle = Bundle::main()) {
    if (auto identifier = bundle->bundleIdentifier(); identifier && !identifier->empty()) return *identifier;
  }
  return "standard";
}
}  // namespace

UserDefaults& UserDefaults::standard() {
  static auto* defaults = new UserDefaults(standardSuiteName());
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
  auto& standardDefaults = standard();
  standardDefaults.suite_ = suiteFor(standardDefaults.suiteName_);
}

std::optional<PropertyListValue> UserDefaults::object(const std::string& key) const {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked(false);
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
    // The shortest text that reads back as the same number: 0.1 gives "0.1", 2.0 gives "2".
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    if (error != std::errc()) return std::nullopt;
    return std::string(buffer, end);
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
  suite_->modifyLocked(key, std::move(value));
}

void UserDefaults::removeObject(const std::string& key) { set(std::nullopt, key); }

void UserDefaults::registerDefaults(const PropertyListValue::Dictionary& defaults) {
  std::lock_guard lock(suite_->mutex);
  for (const auto& [key, value] : defaults) suite_->registered[key] = value;
}

PropertyListValue::Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked(false);
  PropertyListValue::Dictionary all = suite_->registered;
  for (const auto& [key, value] : suite_->values) all[key] = value;
  return all;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(suite_->mutex);
  suite_->refreshLocked(false);
  if (const int fd = ::open(suite_->path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return !suite_->lastWriteFailed;
}

void UserDefaults::removePersistentDomain() {
  std::lock_guard lock(suite_->mutex);
  SuiteFileLock fileLock(suite_->path);
  suite_->values.clear();
  std::error_code error;
  std::filesystem::remove(suite_->path, error);
  suite_->forgetFile();
}

}  // namespace platform::foundation

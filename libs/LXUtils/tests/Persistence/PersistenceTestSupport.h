#pragma once

// Test helpers of the storages: a temporary folder per test and a log sender that keeps
// what it is sent.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::utils::testing {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxutils-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] platform::foundation::URL url(const std::filesystem::path& relative = {}) const {
    return platform::foundation::URL::fileURLWithPath((relative.empty() ? path_ : path_ / relative).string());
  }

 private:
  std::filesystem::path path_;
};

struct LogEntry {
  std::string category;
  foundation::LogLevel level;
  std::string message;
  nlohmann::json extra;
};

// Installs itself as the process's log sender for its lifetime.
class CapturingLogSender final : public foundation::LogSender {
 public:
  static std::shared_ptr<CapturingLogSender> install() {
    auto sender = std::make_shared<CapturingLogSender>();
    sender->previous_ = foundation::Logger::logSender();
    foundation::Logger::setLogSender(sender);
    return sender;
  }
  void uninstall() { foundation::Logger::setLogSender(previous_); }

  [[nodiscard]] bool isEnabled(foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel level, const foundation::Logger::Message& message,
            const foundation::Logger::Extra& extra, std::string_view, std::uint32_t, std::string_view) override {
    nlohmann::json encoded;
    if (extra) extra->encode(encoded);
    std::lock_guard guard(mutex_);
    entries_.push_back({name.rawValue, level, message.fullDescription(), std::move(encoded)});
  }

  [[nodiscard]] std::vector<LogEntry> entries() const {
    std::lock_guard guard(mutex_);
    return entries_;
  }
  // The entries of one category.
  [[nodiscard]] std::vector<LogEntry> entries(const std::string& category) const {
    std::vector<LogEntry> found;
    for (auto& entry : entries()) {
      if (entry.category == category) found.push_back(entry);
    }
    return found;
  }
  void clear() {
    std::lock_guard guard(mutex_);
    entries_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  std::shared_ptr<foundation::LogSender> previous_;
};

}  // namespace lx::utils::testing

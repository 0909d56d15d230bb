#pragma once

// MemoryLogSender: keeps the entries sent to it in memory, in order, so that a caller can read
// back what was logged (tests asserting exact log texts, a diagnostics view). ScopedLogSender
// installs a sender as the process-wide one and puts the previous sender back when it ends.
//
// Guarantees:
// - Entries below the minimum level are not rendered (isEnabled answers false for them).
// - Messages are kept with their private values in full: never install it where the entries
//   could leave the process.
// - Safe to use from any thread.
//
//   auto log = std::make_shared<MemoryLogSender>(LogLevel::error);
//   ScopedLogSender installed(log);
//   ...
//   EXPECT_EQ(log->texts(), std::vector<std::string>{"System: Failed to ..."});

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

class MemoryLogSender final : public LogSender {
 public:
  struct Entry {
    std::string name;
    LogLevel level;
    std::string message;
    std::string file;
    std::uint32_t line = 0;
    std::string function;

    // "<logger name>: <message>".
    [[nodiscard]] std::string text() const { return name + ": " + message; }
  };

  explicit MemoryLogSender(LogLevel minimumLevel = LogLevel::trace) : minimumLevel_(minimumLevel) {}

  [[nodiscard]] bool isEnabled(LogLevel level) const override { return level >= minimumLevel_; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view file, std::uint32_t line, std::string_view function) override {
    Entry entry{name.rawValue, level, message.fullDescription(), std::string(file), line, std::string(function)};
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }

  [[nodiscard]] std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // The entries as "<logger name>: <message>".
  [[nodiscard]] std::vector<std::string> texts() const {
    std::vector<std::string> result;
    std::lock_guard lock(mutex_);
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.text());
    return result;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  const LogLevel minimumLevel_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Installs `sender` as Logger's sender for its lifetime.
class ScopedLogSender {
 public:
  explicit ScopedLogSender(std::shared_ptr<LogSender> sender) : previous_(Logger::logSender()) {
    Logger::setLogSender(std::move(sender));
  }
  ~ScopedLogSender() { Logger::setLogSender(std::move(previous_)); }
  ScopedLogSender(const ScopedLogSender&) = delete;
  ScopedLogSender& operator=(const ScopedLogSender&) = delete;

 private:
  std::shared_ptr<LogSender> previous_;
};

}  // namespace lx::foundation

#pragma once

// Collects what the stand-in reports through its log handler while in scope.

#include <mutex>
#include <string>
#include <vector>

#include "Foundation/FoundationLog.h"

namespace platform::foundation::testing {

class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogHandler([this](LogLevel, std::string_view message) {
      std::lock_guard lock(mutex_);
      messages_.emplace_back(message);
    });
  }
  ~LogCapture() { setLogHandler(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  bool contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& message : messages_) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  LogHandler previous_;
};

}  // namespace platform::foundation::testing

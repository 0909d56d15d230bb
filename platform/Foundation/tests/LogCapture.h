#pragma once

// Collects what the stand-in reports through its log handler while in scope; the previous
// handler comes back after.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/FoundationLog.h"

namespace platform::foundation::testing {

class LogCapture {
 public:
  LogCapture()
      : state_(std::make_shared<State>()),
        previous_(setLogHandler([state = state_](LogLevel level, std::string_view message) {
          std::lock_guard lock(state->mutex);
          state->entries.push_back({level, std::string(message)});
        })) {}
  ~LogCapture() { setLogHandler(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> messages() const { return collect([](LogLevel) { return true; }); }
  std::vector<std::string> errors() const { return collect([](LogLevel level) { return level == LogLevel::error; }); }
  bool contains(std::string_view text) const {
    for (const auto& message : messages()) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  struct Entry {
    LogLevel level;
    std::string message;
  };
  // Shared with the handler, which another thread may still be running when the capture ends.
  struct State {
    std::mutex mutex;
    std::vector<Entry> entries;
  };

  template <class Filter>
  std::vector<std::string> collect(Filter keep) const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> result;
    for (const auto& entry : state_->entries) {
      if (keep(entry.level)) result.push_back(entry.message);
    }
    return result;
  }

  std::shared_ptr<State> state_;
  LogHandler previous_;
};

}  // namespace platform::foundation::testing

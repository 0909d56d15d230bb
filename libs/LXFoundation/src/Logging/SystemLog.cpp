#include "LXFoundation/Logging/SystemLog.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "Foundation/Clock.h"

namespace lx::foundation {
namespace {

class StandardErrorSink final : public SystemLogSink {
 public:
  void write(std::string_view subsystem, std::string_view category, SystemLogType type,
             std::string_view text) override {
    std::string line;
    line.reserve(48 + subsystem.size() + category.size() + text.size());
    appendTimestamp(line);
    char pid[24];
    const int pidLength = std::snprintf(pid, sizeof pid, " [%d] ", static_cast<int>(::getpid()));
    line.append(pid, static_cast<std::size_t>(pidLength > 0 ? pidLength : 0));
    line.append(subsystem);
    line += ':';
    line.append(category);
    line += " <";
    line.append(rawValue(type));
    line += "> ";
    for (char c : text) {
      if (c == '\n') {
        line += "\\n";
      } else if (c == '\r') {
        line += "\\r";
      } else {
        line += c;
      }
    }
    line += '\n';
    writeAll(line);
  }

 private:
  static void appendTimestamp(std::string& line) {
    const auto now = platform::foundation::Clock::current().wallNow();
    const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t time = std::chrono::system_clock::to_time_t(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    char buffer[40];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    line.append(buffer, length);
    char fraction[8];
    const int fractionLength = std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    line.append(fraction, static_cast<std::size_t>(fractionLength > 0 ? fractionLength : 0));
  }

  static void writeAll(const std::string& line) {
    const char* cursor = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      const ssize_t written = ::write(STDERR_FILENO, cursor, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return;  // nowhere to report a broken standard error
      }
      cursor += written;
      left -= static_cast<std::size_t>(written);
    }
  }
};

std::shared_ptr<SystemLogSink>& standardErrorSink() {
  static auto* sink = new std::shared_ptr<SystemLogSink>(std::make_shared<StandardErrorSink>());
  return *sink;
}

// Never destroyed: threads may log while the process exits.
std::atomic<std::shared_ptr<SystemLogSink>>& installedSink() {
  static auto* sink = new std::atomic<std::shared_ptr<SystemLogSink>>(standardErrorSink());
  return *sink;
}

}  // namespace

std::string_view rawValue(SystemLogType type) {
  switch (type) {
    case SystemLogType::default_: return "Default";
    case SystemLogType::error: return "Error";
    case SystemLogType::fault: return "Fault";
  }
  return "Default";
}

void SystemLog::write(std::string_view subsystem, std::string_view category, SystemLogType type,
                      std::string_view text) {
  const auto sink = installedSink().load(std::memory_order_acquire);
  sink->write(subsystem, category, type, text);
}

std::shared_ptr<SystemLogSink> SystemLog::setSink(std::shared_ptr<SystemLogSink> sink) {
  if (!sink) sink = standardErrorSink();
  return installedSink().exchange(std::move(sink), std::memory_order_acq_rel);
}

std::shared_ptr<SystemLogSink> SystemLog::standardError() { return standardErrorSink(); }

class SystemLogCapture::Recorder final : public SystemLogSink {
 public:
  void write(std::string_view subsystem, std::string_view category, SystemLogType type,
             std::string_view text) override {
    std::lock_guard lock(mutex);
    entries.push_back({std::string(subsystem), std::string(category), type, std::string(text)});
  }
  mutable std::mutex mutex;
  std::vector<SystemLogEntry> entries;
};

SystemLogCapture::SystemLogCapture()
    : recorder_(std::make_shared<Recorder>()), previous_(SystemLog::setSink(recorder_)) {}

SystemLogCapture::~SystemLogCapture() { SystemLog::setSink(std::move(previous_)); }

std::vector<SystemLogEntry> SystemLogCapture::entries() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->entries;
}

std::vector<std::string> SystemLogCapture::texts() const {
  std::vector<std::string> texts;
  for (auto& entry : entries()) texts.push_back(std::move(entry.text));
  return texts;
}

}  // namespace lx::foundation

#include "Foundation/FoundationLog.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace platform::foundation {
namespace {

std::mutex& handlerMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

LogHandler& installedHandler() {
  static auto* handler = new LogHandler;
  return *handler;
}

void writeToStandardError(LogLevel level, std::string_view message) {
  std::fprintf(stderr, "Foundation %s: %.*s\n", level == LogLevel::error ? "error" : "warning",
               static_cast<int>(message.size()), message.data());
}

}  // namespace

LogHandler setLogHandler(LogHandler handler) {
  std::lock_guard lock(handlerMutex());
  return std::exchange(installedHandler(), std::move(handler));
}

void logMessage(LogLevel level, std::string_view message) {
  LogHandler handler;
  {
    std::lock_guard lock(handlerMutex());
    handler = installedHandler();
  }
  if (!handler) {
    writeToStandardError(level, message);
    return;
  }
  try {
    handler(level, message);
  } catch (...) {
    writeToStandardError(level, message);
  }
}

void runReportingExceptions(std::string_view context, const std::function<void()>& block) noexcept {
  try {
    block();
  } catch (const std::exception& error) {
    logMessage(LogLevel::error, std::string(context) + " threw: " + error.what());
  } catch (...) {
    logMessage(LogLevel::error, std::string(context) + " threw a non-standard exception");
  }
}

}  // namespace platform::foundation

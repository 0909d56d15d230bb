#pragma once

// NotificationLogSender: posts every entry as the in-process notification
// "com.lexivolta.NotificationLogSender.message" on the default notification centre, so that
// other parts of the program can observe the log stream.
//
// Guarantees:
// - The notification is posted synchronously: observers run on the logging thread before
//   send() returns. An observer that touches the user interface moves to the main thread.
// - Its user information always holds the six keys below: "level" (std::string, "TRACE" ...
//   "ERROR"), "message" (std::string, the redacted rendering: private values never appear),
//   "name" (std::string), "file" (std::string, as the caller passed it), "line"
//   (std::uint32_t) and "function" (std::string). The extra payload is not posted.
// - No sender object is attached. Safe to use from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

class NotificationLogSender final : public LogSender {
 public:
  static constexpr std::string_view notificationName = "com.lexivolta.NotificationLogSender.message";
  static constexpr std::string_view levelKey = "level";
  static constexpr std::string_view messageKey = "message";
  static constexpr std::string_view nameKey = "name";
  static constexpr std::string_view fileKey = "file";
  static constexpr std::string_view lineKey = "line";
  static constexpr std::string_view functionKey = "function";

  explicit NotificationLogSender(LogLevel minLogLevel);

  [[nodiscard]] LogLevel minLogLevel() const { return minLogLevel_; }

  // At or above minLogLevel.
  [[nodiscard]] bool isEnabled(LogLevel level) const override;
  void setUserID(std::optional<std::string> userID) override;
  void setUser(std::optional<LogUser> user) override;
  void setContainerID(std::optional<std::string> containerID) override;
  // Posts one notification. Does not ask isEnabled() again.
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view file, std::uint32_t line, std::string_view function) override;

 private:
  const LogLevel minLogLevel_;
};

}  // namespace lx::foundation
